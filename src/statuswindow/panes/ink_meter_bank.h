#pragma once

#include "app/model_manager.h"
#include "status/status_record.h"
#include "statuswindow/panes/meter_styles.h"

#include <array>
#include <optional>
#include <vector>

namespace kelv {

using InkCodes = std::array<std::uint16_t, kMaxInkSlots>;

// A model's count of inks or cartridges, as far as a status has room for them.
constexpr std::size_t ClampSlots(int count)
{
    return std::clamp<int>(count, 0, kMaxInkSlots);
}

// The ink meters of the status window, one for each slot: turns colours, levels and conditions into the commands of
// the model's style of meter.
class InkMeterBank
{
public:
    // `tables` are those of the view type, without their end rows.
    InkMeterBank(HWND dialog, HINSTANCE module, int viewType, const InkMeterTables& tables);

    // Whether the model has two inks of which only one is in use at a time.
    bool IsSelectionMode() const { return m_selectionMode; }
    // Whether a status must bring as many levels as the model profile says.
    bool NeedsEveryLevel() const { return !HasPackedCartridges(); }

    // Sets every meter up, empty, in the colour of its slot's cartridge.
    void SetInkColor(const InkCodes& codes);
    // Takes the levels and the selected ink from a status, for the next drawing.
    void TakeLevels(const QO_PRINTER_STATUS& record);
    // Draws the levels that were taken last.
    void DrawLevels() const;
    // Adds the marks for low, empty and faulty cartridges.
    void DrawConditions(const QO_PRINTER_STATUS& record) const;
    void GrayOut() const;
    void Show(bool show) const;

    // The meters and the cartridge texts that go with them.
    std::vector<HWND> Controls() const;

private:
    // Cartridge codes that say how a cartridge is built.
    enum InkKind : std::uint16_t { ANOTHER_SINGLE_INK = 1, PACKED_INK = 64 };

    struct InkSlotKind
    {
        std::size_t slot;
        std::uint16_t colorCode;
    };

    bool HasPackedCartridges() const;
    bool HasOneBarEach() const;
    bool HasWells() const { return !HasPackedCartridges() && !HasOneBarEach(); }
    void ListCartridgeKinds();
    // ANOTHER_SINGLE_INK also accepts a packed slot.
    bool IsInkKind(InkKind kind, std::size_t slot) const;
    bool HasMeter(std::size_t slot) const;
    bool IsUnused(std::size_t slot) const;
    HWND Meter(std::size_t slot) const;
    std::size_t SlotOfRow(std::size_t row) const { return row % m_tables.conditions.size(); }

    void SetUp(std::size_t slot) const;
    void SetUpPackedCartridge(std::size_t slot) const;
    void SetUpWell(std::size_t slot, std::uint32_t color) const;
    InkMeterTankData TankRecord() const;
    void SendLevels(std::size_t slot, std::uint64_t command) const;
    void GrayOut(std::size_t slot, InkMeterGrayMark mark) const;
    void DisableUnUsedTank(std::size_t slot) const;
    void DrawWarnings(const QO_PRINTER_STATUS& record) const;
    void DrawErrors(const QO_PRINTER_STATUS& record) const;
    void DrawSecondErrors(const QO_PRINTER_STATUS& record) const;
    void Report(const InkReportIDRow& row, std::size_t slot, const QO_PRINTER_STATUS& record) const;

    HWND m_dialog;
    HINSTANCE m_module;
    int m_viewType;
    InkMeterTables m_tables;
    BarCommands m_bars;
    std::size_t m_expectedInks;
    std::vector<InkSlotKind> m_separateInks;
    std::vector<InkSlotKind> m_packedInks;

    bool m_selectionMode;
    std::optional<std::size_t> m_nSelFirst;
    std::optional<std::size_t> m_nSelSecond;
    std::uint8_t m_inkSet = 0;

    InkCodes m_codes{};
    std::array<std::uint8_t, kMaxInkSlots> m_levels{}; // As reported: see ink_level.
};

} // namespace kelv
