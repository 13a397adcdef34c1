/*
 * Builds the display texts of a cartridge from the model's tables. FindRow picks a row by slot,
 * and by code where one is given; the row supplies a name id and, through TypeOf, the product
 * codes, and Join puts both together. GetInkCartVertical makes a text of several lines, which
 * GetInkCartNames cuts apart again at the first line break. GetTremCartridgeSx starts from those
 * names and lets registry values replace them. The reading direction found in the constructor
 * decides where left-to-right marks go.
 */
#include "status/cartridge_texts.h"

#include "app/application.h"
#include "app/resource_module.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/redirected_registry.h"
#include "modeldata/load_depend_xml.h"
#include "status/status_record.h"

namespace kelv {
namespace {

constexpr wchar_t kLineBreak[] = L"\r\n";
constexpr int kLineBreakLength = 2;
constexpr int kSideBySideView = 7;
constexpr int kSlotsWithOverrides = 9;

// Without a code, the slot's first row.
const tInkCart* FindRow(std::span<const tInkCart> table, int slot, std::optional<std::uint16_t> code)
{
    for (const tInkCart& row : table) {
        // The end row is tested before its slot number is compared, so it can't match. A negative
        // slot finds nothing, which callers without a range check of their own rely on.
        if (row.IsEndRow() || slot < 0)
            break;
        if (row.iSlotNum == slot && (!code || row.wCartCode == *code))
            return &row;
    }
    return nullptr;
}

// A failed lookup is traced and gives an empty text, so callers then show the ink name alone
// instead of reporting a missing cartridge.
CString TypeOf(const tInkCart& row)
{
    const CNestLog log(L"CPrnInkInfoEx::TypeOf");
    const auto type = CPrnInkInfo::GetXmlInkInfoVertical(static_cast<int>(row.VifID));
    if (!type)
        log.Write(L"GetXmlInkInfoVertical() error\n");
    return type.value_or(CString());
}

CString WithSeparator(CString typeText, const CString& separator)
{
    // Both separators are first made "/", so that "A, B/C" with a line break as separator becomes
    // three lines with no stray comma or blank.
    typeText.Replace(L", ", L"/");
    typeText.Replace(L"/", separator);
    return typeText;
}

} // namespace

CPrnInkInfoEx::CPrnInkInfoEx(const CString& printerName, HINSTANCE module)
    : CPrnInkInfo(module), m_rightToLeft(JudgeResourceRtlReading(module)), m_orderingPrinter(printerName)
{
}

bool CPrnInkInfoEx::JudgeResourceRtlReading(HINSTANCE module)
{
    constexpr int kTemplateId = 102;
    // The reading order of this dialog template stands for that of all the resources. If it can't
    // be determined, left to right is assumed.
    return DialogReadsRightToLeft(module, kTemplateId).value_or(false);
}

CString CPrnInkInfoEx::Join(const CString& name, const CString& type) const
{
    // Only the right-to-left form is cut, to 259 characters with its marks counted, so a long text
    // can lose its closing mark.
    return m_rightToLeft ? (name + kLeftToRightMark + type + kLeftToRightMark).Left(MAX_PATH - 1) : name + type;
}

std::optional<CString> CPrnInkInfoEx::NameAndType(const tInkCart* row) const
{
    if (!row)
        return std::nullopt;
    return Join(GetLocalizedString(row->uiNameID), TypeOf(*row));
}

std::optional<CString> CPrnInkInfoEx::GetStatusCartride(const QO_PRINTER_STATUS& status, int slot) const
{
    // The upper bound matters here because `inks[slot]` is read before FindRow gets to look at the
    // slot.
    if (slot < 0 || slot >= std::ssize(status.inks))
        return std::nullopt;
    return NameAndType(FindRow(GetpInkCartTable(), slot, status.inks[slot].cartridgeCode));
}

std::optional<CString> CPrnInkInfoEx::GetCsicCartridge(int slot) const
{
    return NameAndType(FindRow(GetpInkCsicCartTable(), slot, std::nullopt));
}

std::optional<CartridgeNames> CPrnInkInfoEx::FormatCartString(const CString& typeText, const CString& highlightCode)
{
    if (typeText.IsEmpty() || highlightCode.IsEmpty())
        return std::nullopt;

    CartridgeNames result{.types = WithSeparator(typeText, kLineBreak)};
    const std::vector<CString> codes = WithSeparator(typeText, L"/").Split(L'/');
    // A single code needs no highlighting, so `marks` stays empty even if that code is the
    // highlighted one.
    if (codes.size() == 1)
        return result;
    for (const CString& code : codes) {
        if (code == highlightCode)
            result.marks += L">>";
        // The breaks keep `marks` level with `types`: for "A/B/C", highlighting B gives a break,
        // ">>" and two breaks, while highlighting C gives two breaks and then ">>". The last code
        // is recognised by its address, not its text, so an equal code earlier in the list still
        // gets its break. The loop must therefore go by reference.
        if (code != highlightCode || &code != &codes.back())
            result.marks += kLineBreak;
    }
    return result;
}

std::optional<CString> CPrnInkInfoEx::GetInkCartVertical(std::uint16_t cartridgeCode, int slot,
                                                         const CString& highlightCode, CString& marks) const
{
    const CNestLog log(L"CPrnInkInfoEx::GetInkCartVertical");
    const tInkCart* const row = FindRow(GetpInkIOCartSxTable(), slot, cartridgeCode);
    if (!row) {
        log.Write(L"No cartridge %#x for slot %d\n", cartridgeCode, slot);
        return std::nullopt;
    }

    const CLoadDependXml* const xml = GetApp().XmlData();
    CString type = TypeOf(*row);
    // Without XML data the codes go one to a line. In the side-by-side view they stay as the table
    // spells them, and `marks` is left untouched.
    if (!xml || xml->commonInfo.ICViewType != kSideBySideView) {
        const bool highlighting = xml && xml->GetHighlightInkCode() == 1;
        // This must come before `type` is rewritten below, since FormatCartString splits at the
        // original separators.
        if (const auto marked = highlighting ? FormatCartString(type, highlightCode) : std::nullopt)
            marks = marked->marks;
        // Join puts a mark before the first code and after the last. The marks around each break
        // close one line and open the next, so that every code is enclosed by itself. With
        // highlighting on but no code to highlight, the breaks stay bare.
        const bool markEachLine = m_rightToLeft && !(highlighting && highlightCode.IsEmpty());
        const CString mark(kLeftToRightMark, markEachLine ? 1 : 0);
        type = WithSeparator(type, mark + kLineBreak + mark);
    }

    const CString text = Join(GetLocalizedString(row->uiNameID) + kLineBreak, type);
    log.Write(L"%s\n", text);
    return text;
}

std::optional<CartridgeNames> CPrnInkInfoEx::GetInkCartNames(std::uint16_t cartridgeCode, int slot,
                                                             const CString& highlightCode) const
{
    CartridgeNames names;
    const auto text = GetInkCartVertical(cartridgeCode, slot, highlightCode, names.marks);
    if (!text)
        return std::nullopt;
    // This is the break that GetInkCartVertical puts after the ink name. What follows it,
    // including any direction marks, becomes `types`.
    const int lineEnd = text->Find(kLineBreak);
    names.name = lineEnd < 0 ? *text : text->Left(lineEnd);
    if (lineEnd >= 0)
        names.types = text->Mid(lineEnd + kLineBreakLength);
    return names;
}

std::optional<CartridgeNames> CPrnInkInfoEx::GetTremCartridgeSx(std::uint16_t cartridgeCode, std::uint16_t size,
                                                                int slot) const
{
    const CNestLog log(L"CPrnInkInfoEx::GetTremCartridgeSx");
    log.Write(L"slot = %d, code = %#x, size = %#x\n", slot, cartridgeCode, size);
    const auto names = GetInkCartNames(cartridgeCode, slot);
    // A cartridge that the table lacks is not looked up in the registry. The slot limit keeps the
    // number in the value names to one digit: slot 0 reads "011" and "111", slot 8 "019" and
    // "119".
    if (!names || slot >= kSlotsWithOverrides)
        return names;

    const CString name = GetIoUrlString(FormatText(L"01%d", slot + 1));
    if (name.IsEmpty())
        return names;
    return CartridgeNames{.name = name, .types = GetIoUrlString(FormatText(L"11%d", slot + 1))};
}

CString CPrnInkInfoEx::GetIoUrlString(const CString& valueName) const
{
    constexpr DWORD kLongestValueBytes = 260;

    // Without a printer or driver name the result is empty, which makes GetTremCartridgeSx keep
    // the table's texts.
    const CString driver = m_orderingPrinter.IsEmpty() ? CString() : GetPrinterDriverName(m_orderingPrinter);
    if (driver.IsEmpty())
        return {};
    const CString path = OrderingLinksKey(driver);
    // The redirected registry is asked only when the key can't be opened directly and redirection
    // is in force.
    if (const CRegistry key(HKEY_LOCAL_MACHINE, path); key.IsOpen() || !QOAUDFRegistry::IsRedirecting())
        return key.QueryStringValue(valueName, {}, kLongestValueBytes);
    return QOAUDFRegistry(HKEY_LOCAL_MACHINE, path).QueryStringValue(valueName, {}, kLongestValueBytes);
}

} // namespace kelv
