/*
 * Turns a colour index, or a cartridge code with its slot, into an ink's product code. The static
 * methods read the application's XML data and the model manager's tables. The others ask the
 * driver's language module and fall back on the driver's data file. An object keeps the data file
 * and the language control after their first use, because making the control loads a module. The
 * ink variant, or RID, decides which list of inks applies in the XML data and which section in the
 * data file.
 */
#include "app/ink_names.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/open_printer.h"
#include "common/trace_log.h"
#include "driverinfo/driver_record.h"
#include "driverinfo/vif_file.h"
#include "links/subscription.h"
#include "modeldata/load_depend_xml.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <iterator>

namespace kelv {
namespace {

// By colour index.
constexpr const wchar_t* kColourTexts[] = {L"BK", L"CL", L"CY", L"MA", L"YE", L"LC",  L"LM", L"DY", L"PK",
                                           L"PB", L"LK", L"MK", L"RD", L"BL", L"LLK", L"CB", L"OR", L"GR"};

constexpr wchar_t kSubscriptionInkSet[] = L"101";
// Room for an ink code, and for the string of a label, with the terminator.
constexpr int kInkCodeSize = 127;

// The position in the table is the index, so reordering the rows would rename colours. Index 0
// gives "BK" and 17 gives "GR"; -1 and 18 give nothing.
std::optional<CString> ColourText(int index)
{
    if (index < 0 || index >= std::ssize(kColourTexts))
        return std::nullopt;
    return kColourTexts[index];
}

// An empty variant is good enough when the list has a single entry. With several entries it
// matches only one whose own RID is empty. The pointer leads into the list, so it must not outlive
// it.
const cOneInkInfo* InksOfVariant(const std::vector<cOneInkInfo>& variants, const CString& rid)
{
    if (rid.IsEmpty() && variants.size() == 1)
        return &variants.front();
    const auto found = std::ranges::find(variants, rid, &cOneInkInfo::RID);
    return found == variants.end() ? nullptr : &*found;
}

// Names and codes are two lists paired by position, and they may differ in length. With the names
// BK and CL but a single code, CL is found at position 1 and gives nothing, since only position 0
// has a code.
std::optional<CString> CodeOfColour(const cOneRecommendedInkSet& set, const CString& colour)
{
    const auto name = std::ranges::find(set.clColorName, colour, &cOneColorName::Name);
    const auto position = static_cast<std::size_t>(name - set.clColorName.begin());
    if (name == set.clColorName.end() || position >= set.clCartridgeCode.size())
        return std::nullopt;
    return set.clCartridgeCode[position].Code;
}

// The pointer to member picks the table, so the four getters share one body; the getter's name
// serves the trace alone. The result is a view of the manager's table, not a copy.
std::span<const tInkCart> TracedTable(const wchar_t* getter,
                                      std::span<const tInkCart> CPrinterDependInfoManager::* table)
{
    CNestLog log(getter);
    return GetPrinterDependInfoManager().*table;
}

} // namespace

std::span<const tNotifyCd> GetInkColorTable()
{
    return GetPrinterDependInfoManager().inkColorTable;
}

CString PrinterRid(const CNestLog& log)
{
    const CK_RTxxxxApp& app = GetApp();
    if (!app.m_strRID.IsEmpty())
        return app.m_strRID;
    // Asked only when the application has no variant, since making the control loads the language
    // module. The control is gone again when this statement ends.
    const auto rid = CMultiLangCtrl(app.baseInfo.Names()).GetRID();
    if (!rid)
        log.Write(L"GetRID()  error \r\n");
    return rid.value_or(CString());
}

std::optional<CString> RecommendedCartridge(const CNestLog& log, const cOneInkInfo& inks, const CString& colour,
                                            bool subscription)
{
    const auto& sets = inks.clRecommendedInkSet;
    if (sets.empty())
        return std::nullopt;

    const cOneRecommendedInkSet* chosen = &sets.front();
    // A subscriber's set is looked for only when there is a choice. When no set has the number,
    // the first one stays chosen; when several have it, the last one wins, because the loop runs
    // to the end.
    if (subscription && sets.size() > 1) {
        for (const cOneRecommendedInkSet& set : sets) {
            if (set.Number == kSubscriptionInkSet) {
                log.Write(L"GetXmlInkInfoVertical::Subscription Recommended InkSet\r\n");
                chosen = &set;
            }
        }
    } else {
        log.Write(L"GetXmlInkInfoVertical::Normal Recommended InkSet\r\n");
    }
    return CodeOfColour(*chosen, colour);
}

CString CPrnInkInfo::GetCartridgeTypeName(const CString& printerName, std::uint16_t cartridgeCode, int slot)
{
    if (printerName.IsEmpty())
        return {};
    for (const tInkCart& row : GetpInkCartTable()) {
        // A row without a name ID marks the end of the table, and rows after it are not looked at.
        if (row.uiNameID.IsEmpty())
            break;
        // Slot and cartridge code must both match. The row's VifID then serves as the colour
        // index, and any failure of the lookup becomes an empty string.
        if (row.iSlotNum == slot && row.wCartCode == cartridgeCode)
            return GetXmlInkInfoVertical(static_cast<int>(row.VifID)).value_or(CString());
    }
    return {};
}

std::optional<CString> CPrnInkInfo::GetXmlInkInfoVertical(int colourIndex, const std::optional<CString>& rid,
                                                          const std::optional<CString>& colour)
{
    CNestLog log(L"CPrnInkInfo::GetXmlInkInfoVertical()\r\n");
    // A given colour takes precedence and the index is then not checked, so index -1 together with
    // "BK" still works.
    const auto colourText = colour ? colour : ColourText(colourIndex);
    if (!colourText)
        return std::nullopt;
    // Colour, variant and code may each have at most MAX_PATH - 1 characters, which is 259. A
    // longer one makes the whole lookup fail instead of being cut.
    if (colourText->GetLength() >= MAX_PATH) {
        log.Write(L"StringCchCopy()  error lpszInBuffer \r\n");
        return std::nullopt;
    }
    const CString variant = rid ? *rid : PrinterRid(log);
    if (variant.GetLength() >= MAX_PATH) {
        log.Write(L"StringCchCopy()  error csRID \r\n");
        return std::nullopt;
    }
    log.Write(L"csRID=[%s]\r\n", variant);

    const CLoadDependXml* xml = GetApp().XmlData();
    if (!xml || !xml->GetXmlEachListSize(L"InkInfo")) {
        log.Write(L"GetXmlInkInfoVertical::GetXmlEachListSize() Err \r\n");
        return std::nullopt;
    }
    const cOneInkInfo* inks = InksOfVariant(xml->inkInfo.clInkInfo, variant);
    if (!inks)
        return CString();

    const auto code = RecommendedCartridge(log, *inks, *colourText, GetSubscContractState() == 1);
    // A missing code is only traced here; the empty optional itself is then returned at the end.
    if (!code) {
        log.Write(L"GetXmlInkInfoVertical::nTargetNumber not found  error \r\n");
    } else if (code->GetLength() >= MAX_PATH) {
        log.Write(L"GetXmlInkInfoVertical::StringCchCopy()  error lpCardridgeType \r\n");
        return std::nullopt;
    }
    return code;
}

std::optional<CString> CPrnInkInfo::GetInkCode(const CString& dataFile, int colourIndex)
{
    const auto colour = ColourText(colourIndex);
    if (!colour)
        return std::nullopt;

    // A control without a usable module is made anew on each call. An initialised one is kept with
    // the names read from the data file of that time, so a different file passed later affects
    // only the fallback below.
    if (!m_language || !m_language->IsInitialized()) {
        const CString model =
            ReadFirstIniString(dataFile, {{kVifCommonSection, L"ModelName"}, {kVifCommonSection, L"ModelNameI"}});
        m_language.emplace(PrinterNames{.driverName = ReadIniString(dataFile, kVifVersionSection, L"DriverName"),
                                        .modelId = model,
                                        .printerName = m_printerName});
    }
    // Any successful answer ends the search, even an empty text; the data file is read only when
    // the module gives nothing.
    if (auto code = m_language->GetInkCode(*colour))
        return code;

    const CString& rid = GetApp().m_strRID;
    // With the variant "03" the section is "InkInfo:03". Only the application's own variant counts
    // here; the language module is not asked for one.
    const CString section = rid.IsEmpty() ? CString(L"InkInfo") : L"InkInfo:" + rid;
    const CString code = ReadIniString(dataFile, section, *colour, {}, kInkCodeSize);
    return code.IsEmpty() ? std::nullopt : std::optional(code);
}

bool CPrnInkInfo::FindDataFile(const CString& printerName)
{
    m_printerName = printerName;
    // The data file is looked up once and then kept, even if another printer is named later, so
    // use one object for each printer. A failed lookup is not remembered, and the next call tries
    // again.
    if (m_dataFile.IsEmpty()) {
        const auto driver = ReadDriverRecord(OpenedPrinter(printerName).Get(), DriverInfoLevel::Two);
        if (!driver)
            return false;
        m_dataFile = driver->dataFile;
    }
    return true;
}

std::optional<CString> CPrnInkInfo::GetInkCodeForPrinter(const CString& printerName, int colourIndex)
{
    return FindDataFile(printerName) ? GetInkCode(m_dataFile, colourIndex) : std::nullopt;
}

std::optional<CString> CPrnInkInfo::GetInkCodeTwoLines(const CString& printerName, int colourIndex)
{
    auto code = GetInkCodeForPrinter(printerName, colourIndex);
    // Only the first slash is replaced: "AB/CD/EF" becomes "AB", a line break and "CD/EF". The -1
    // stands for both no code and no slash.
    if (const int slash = code ? code->Find(L'/') : -1; slash >= 0)
        // A slash is found only in a code.
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
        return code->Left(slash) + L"\r\n" + code->Mid(slash + 1);
    return code;
}

std::optional<CString> CPrnInkInfo::GetInkLabel(const CString& printerName, UINT stringId, int colourIndex)
{
    const CString label = LoadResString(stringId);
    // The label is required and the code is not: without a driver record or a string there is no
    // result, but without a code the label is returned alone.
    if (!FindDataFile(printerName) || label.IsEmpty())
        return std::nullopt;
    return label + GetInkCode(m_dataFile, colourIndex).value_or(CString());
}

CString CPrnInkInfo::LoadResString(UINT stringId) const
{
    return LoadResModuleStringCut(stringId, m_module, kInkCodeSize);
}

std::span<const tInkCart> CPrnInkInfo::GetpInkCartTable()
{
    return TracedTable(L"CPrnInkInfo::GetpInkCartTable", &CPrinterDependInfoManager::m_InkCartTable);
}

std::span<const tInkCart> CPrnInkInfo::GetpInkCsicCartTable()
{
    return TracedTable(L"CPrnInkInfo::GetpInkCsicCartTable", &CPrinterDependInfoManager::m_InkCsicCartTable);
}

std::span<const tInkCart> CPrnInkInfo::GetpInkIOCartSxTable()
{
    return TracedTable(L"CPrnInkInfo::GetpInkIOCartSxTable", &CPrinterDependInfoManager::m_InkIOCartSxTable);
}

std::span<const tInkCart> CPrnInkInfo::GetpInkIOCartTable()
{
    return TracedTable(L"CPrnInkInfo::GetpInkIOCartTable", &CPrinterDependInfoManager::m_InkIOCartTable);
}

} // namespace kelv
