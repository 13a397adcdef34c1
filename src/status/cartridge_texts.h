#pragma once

#include "app/ink_names.h"
#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

struct QO_PRINTER_STATUS;

// A cartridge as the ordering and information views show it.
struct CartridgeNames
{
    CString name{};  // Of the ink.
    CString types{}; // The product codes, one to a line unless the model's view shows them side by side.
    CString marks{}; // A column beside `types`, with ">>" on the line of the highlighted code; may be empty.
};

// The display texts of ink cartridges. Each is nothing when the model's table has no row for the slot and code.
class CPrnInkInfoEx : public CPrnInkInfo
{
public:
    // The printer is needed only for the ordering texts. A null module is the application's resource module.
    explicit CPrnInkInfoEx(const CString& printerName = {}, HINSTANCE module = nullptr);

    // Whether the resources are for a language that reads from right to left.
    static bool JudgeResourceRtlReading(HINSTANCE module = nullptr);

    // Ink name and product code in one line: of the cartridge that the status reports, and for the chip checks.
    std::optional<CString> GetStatusCartride(const QO_PRINTER_STATUS& status, int slot) const;
    std::optional<CString> GetCsicCartridge(int slot) const;

    std::optional<CartridgeNames> GetInkCartNames(std::uint16_t cartridgeCode, int slot,
                                                  const CString& highlightCode = {}) const;
    // The same for online ordering, where the registry may replace the texts. If it replaces only the name, `types`
    // is empty.
    std::optional<CartridgeNames> GetTremCartridgeSx(std::uint16_t cartridgeCode, std::uint16_t size, int slot) const;

    // Puts the product codes of `typeText` on lines, and fills `marks`. Nothing when either argument is empty.
    static std::optional<CartridgeNames> FormatCartString(const CString& typeText, const CString& highlightCode);

private:
    std::optional<CString> NameAndType(const tInkCart* row) const;
    std::optional<CString> GetInkCartVertical(std::uint16_t cartridgeCode, int slot, const CString& highlightCode,
                                              CString& marks) const;
    CString Join(const CString& name, const CString& type) const;
    CString GetIoUrlString(const CString& valueName) const;

    bool m_rightToLeft;
    CString m_orderingPrinter;
};

// Ends a left-to-right run inside a right-to-left text.
inline constexpr wchar_t kLeftToRightMark = L'\u200E';

} // namespace kelv
