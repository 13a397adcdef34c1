// The records through which the answer to an ordering pop-up is stored.
#pragma once

#include "driverinfo/install_paths.h"
#include "ordering/order_settings.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kelv {

// The names that a host gives with a request for a pop-up.
struct OrderPrinter
{
    CString printerName{};
    CString driverName{};
    CString portName{};
    CString modelId{};

    PrinterNames Names() const { return {.driverName = driverName, .modelId = modelId, .printerName = printerName}; }
};

enum class NotifyType { None = 0, Menu = 3, Auto20 = 4, Auto10 = 5, Auto05 = 6, Auto00 = 7 };

// Nothing unless the mode is exactly "MENU" or one of kAutomaticModes.
[[nodiscard]] std::optional<NotifyType> NotifyTypeOf(const CString& mode);

// The content of a pop-up. The last three lists have two characters for each slot.
struct OrderInfoParam
{
    OrderPrinter printer{};
    NotifyType orderFlag = NotifyType::None;
    CString orderUrl{};
    CString inkTankType{};
    CString inkRemain{};
    CString notifyCodes{};
    CString inkCodes{};
};

struct CartridgeNumbers
{
    CString first{};
    CString second{};
};

struct OrderSlotInfo
{
    CartridgeNumbers numbers{};
    DWORD notifyCode = 0;
};

// One ink pop-up. Its writes do nothing for a printer without a target key.
class CInkOrderInfo
{
public:
    static constexpr int kSlots = 20;
    static constexpr DWORD kNoNotifyCode = 0xFFFFFFFF;
    // Which slots a position counts: all, those of the notify codes 1, 8 and 12, or the others.
    enum class SlotKind { Any = 0, First = 1, Second = 2 };
    enum class Number { First = 1, Second = 2 };

    explicit CInkOrderInfo(const OrderPrinter& printer = {}) : m_content{.printer = printer} {}

    // A mode that is not known counts as the menu.
    void SetNotifyType(const CString& mode);
    void GetBorderLine();
    // Lowers the order level of every slot to the threshold after the pop-up's own. False when there is none.
    bool SaveOrderLevel();
    void SetInkOrderDisable() const;
    void SetAlreadyPurchased(DWORD value) const;
    void ClearInkReplaced() const;
    DWORD GetInkReplaced() const;
    // These two are about the process's printer.
    bool IsEnablePopup() const;
    static void WriteIoEnablePopup(DWORD value);

    // order_info_content.cpp: all that a pop-up shows. No export needs it, since the module draws the pop-ups.
    void ReBuildOrderInfo(const OrderInfoParam& content);
    void LoadCustomTexts();
    void SetInkCode(const CString& pairs);
    void SetInkCodes(std::span<const std::uint16_t> codes);
    void SetInkRemain();
    void SetNotifyCodes();
    void SetCartridgeNumbers();
    // The driver's own numbers for a slot, in place of `defaults`. Nothing without a first default.
    std::optional<CartridgeNumbers> GetCartridgeNumber(int slot, const CartridgeNumbers& defaults) const;

    DWORD GetNotifyCode(int slot) const;
    std::optional<int> FindSlotByKind(SlotKind kind, int position) const;
    CString GetCartridgeText(SlotKind kind, int position, Number which) const;
    std::optional<DWORD> GetInkQuantity(int position, SlotKind kind) const;
    static constexpr int GetMainMessage() { return 0; }
    // The three buttons, then the messages of the menu and of each threshold.
    const std::array<CString, 8>& CustomTexts() const { return m_customTexts; }
    std::span<const std::uint16_t> InkCodes() const { return m_inkCodes; }
    int RemainingCount() const { return m_remainingCount; }
    bool HasRemain() const { return m_hasRemain; }

private:
    CString TargetKey() const;
    CString ReadModelKeyString(const CString& name) const;

    OrderInfoParam m_content;
    BorderLines m_thresholds = kDefaultBorderLines;
    std::array<CString, 8> m_customTexts;
    std::array<OrderSlotInfo, kSlots> m_slots;
    std::array<std::uint16_t, kSlots> m_inkCodes{};
    std::array<DWORD, kSlots> m_remaining{};
    int m_remainingCount = 0;
    bool m_hasRemain = false;
};

// One pop-up for a maintenance box.
class CMaintePopupInfo
{
public:
    explicit CMaintePopupInfo(const OrderPrinter& printer) : m_printer(printer) {}

    void SetMainteOrderDisable(DWORD value) const;

private:
    OrderPrinter m_printer;
};

} // namespace kelv
