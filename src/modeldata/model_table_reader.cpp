#include "modeldata/info_readers.h"

#include "common/trace_log.h"
#include "modeldata/common_info.h"
#include "modeldata/element_table.h"
#include "modeldata/status_keywords.h"

namespace kelv {
namespace {

using namespace element;

constexpr int kMaxNameKeyLength = 31;
constexpr int kMaxItemKeyLength = 32;
constexpr int kMaxColorNameLength = 3;

std::uint8_t InkCode(const CString& text)
{
    return ConvertStringToByte(text).value;
}

CString NameKey(const CString& text)
{
    return text.Left(kMaxNameKeyLength);
}

constexpr ElementRule<tInkCart> kCartridgeRow[] = {
    {L"uiNameID", Converted<&tInkCart::uiNameID, NameKey, NullText::ReadsEmpty>},
    {L"VifID", Converted<&tInkCart::VifID, ConvertCartridgeNum, NullText::ReadsEmpty>},
    {L"wCartCode", Converted<&tInkCart::wCartCode, InkCode, NullText::ReadsEmpty>},
    {L"iSlotNum", Decimal<&tInkCart::iSlotNum, NullText::ReadsEmpty>},
};

std::uint8_t TracedInkCode(const CString& text)
{
    const ConvertedByte code = ConvertStringToByte(text);
    if (!code.valid)
        CNestLog log(L"ConvertStringToByte() Error\r\n");
    return code.value;
}

CString ColorName(const CString& text)
{
    if (text == L"NULL")
        return {};
    if (text.GetLength() > kMaxColorNameLength)
        CNestLog log(L"SetInkStatusInfo() StringCchCopy()  error \r\n");
    return text.Left(kMaxColorNameLength);
}

constexpr ElementRule<tInkStatusInfo> kInkStatusRow[] = {
    {L"dwCartCode", Converted<&tInkStatusInfo::dwCartCode, TracedInkCode, NullText::ReadsEmpty>},
    {L"cColor", Converted<&tInkStatusInfo::cColor, ColorName, NullText::ReadsEmpty>},
};

constexpr ElementRule<tCartColorCode> kColorCodeRow[] = {
    {L"byCartCodeInfo", Converted<&tCartColorCode::byCartCodeInfo, InkCode, NullText::ReadsEmpty>},
    {L"byColorCodeInfo", Converted<&tCartColorCode::byColorCodeInfo, InkCode, NullText::ReadsEmpty>},
};

constexpr ElementRule<tNotifyCd> kInkColorRow[] = {
    {L"iSlotNum", Decimal<&tNotifyCd::iSlotNum, NullText::ReadsEmpty>},
    {L"nPicInkNameId", Converted<&tNotifyCd::nPicInkNameId, ConvertPicBit, NullText::ReadsEmpty>},
    {L"wInkCart", Converted<&tNotifyCd::wInkCart, InkCode, NullText::ReadsEmpty>},
    {L"wInkColor", Converted<&tNotifyCd::wInkColor, InkCode, NullText::ReadsEmpty>},
    {L"iColorNum", Decimal<&tNotifyCd::iColorNum, NullText::ReadsEmpty>},
};

NotifyItem MonitoringItem(const CString& keyword)
{
    return ConvertMonitorNum(keyword.View());
}

bool ReadItemName(const XmlNode& element, tMonitorSettingInfo& item)
{
    const CString key = element.Text();
    item.uiStringID = ConvertMonitorStringID(key);
    item.szStringID = key.GetLength() <= kMaxItemKeyLength ? key : CString();
    return true;
}

constexpr ElementRule<tMonitorSettingInfo> kMonitoringItemRow[] = {
    {L"uiStringID", ReadItemName},
    {L"iItemNum", Converted<&tMonitorSettingInfo::iItemNum, MonitoringItem>},
};

constexpr ElementRule<tCsicCheck> kChipCheckRow[] = {
    {L"RCode", Hexadecimal<&tCsicCheck::RCode, NullText::ReadsEmpty>},
    {L"Block", Decimal<&tCsicCheck::Block, NullText::ReadsEmpty>},
    {L"CommandNo", Decimal<&tCsicCheck::CommandNo, NullText::ReadsEmpty>},
};

struct TableTrace
{
    const wchar_t* title; // Null for a table that is read silently.
    const wchar_t* error;
};

constexpr TableTrace kChipCheckTrace{L"SetCsicCheckStruct() start\r\n", L"SetCsicCheckStruct() Error\r\n"};
constexpr TableTrace kInkColorTrace{L"SetNotyfyCdStruct() start\r\n", L"SetNotyfyCsStruct() Error\r\n"};
constexpr TableTrace kMonitoringTrace{L"SetMonitoringSettingStruct() start\r\n",
                                      L"SetMonitoringSettingStruct() Error\r\n"};
constexpr TableTrace kInkStatusTrace{L"SetInkStatusInfo() start\r\n", L"SetInkStatusInfo()  Error\r\n"};
constexpr TableTrace kColorCodeTrace{nullptr, L"SetCartColorCode()  Error\r\n"};
constexpr TableTrace kCartTrace{nullptr, L"SetInkInkCartTable() (LOAD_CARTINFO) Error\r\n"};
constexpr TableTrace kCsicCartTrace{nullptr, L"SetInkInkCartTable() (LOAD_CARTINFO_CSIC) Error\r\n"};
constexpr TableTrace kSxCartTrace{nullptr, L"SetInkInkCartTable() (LOAD_CARTINFO_IOSX) Error\r\n"};
constexpr TableTrace kOrderCartTrace{nullptr, L"SetInkInkCartTable() (LOAD_CARTINFO_IO) Error\r\n"};

// Replaces a table. Every child node is a row, even a comment, and a table without rows is a fault.
template <auto Member, const auto& RowRules, const TableTrace& Trace>
bool Table(const XmlNode& element, cCommonInfo& info)
{
    std::optional<CNestLog> log;
    if (Trace.title)
        log.emplace(Trace.title);

    const XmlNodeList rows = element.Children();
    if (rows.empty()) {
        if (log)
            log->Write(L"get_length() Error\r\n");
        CNestLog failure(Trace.error);
        return false;
    }
    auto& table = info.*Member;
    table.clear();
    return std::ranges::all_of(
        rows, [&](const XmlNode& row) { return ReadElements(row.Children(), RowRules, table.emplace_back()); });
}

constexpr ElementRule<tCompileSw> kSwitches[] = {
    {L"m_SEPARATE", Decimal<&tCompileSw::m_SEPARATE>},
    {L"m_CLINKSTATUS", Decimal<&tCompileSw::m_CLINKSTATUS>},
    {L"m_SINGLE_TANK", Decimal<&tCompileSw::m_SINGLE_TANK>},
    {L"m_INK_SELECT", Decimal<&tCompileSw::m_INK_SELECT>},
};

bool SetCompileSw(const XmlNode& element, cCommonInfo& info)
{
    CNestLog log(L"SetCompileSw() start\r\n");
    return ReadElements(element.Children(), kSwitches, info.CompileSW);
}

constexpr ElementRule<cCommonInfo> kModelConstants[] = {
    {L"PRINTER_ID", Decimal<&cCommonInfo::PRINTER_ID>},
    {L"MAX_INKCARTNUM", Decimal<&cCommonInfo::MAX_INKCARTNUM>},
    {L"MAX_INKREMAINNUM", Decimal<&cCommonInfo::MAX_INKREMAINNUM>},
    {L"CSIC_INK_NUM", Decimal<&cCommonInfo::CSIC_INK_NUM>},
    {L"RC_ALLCOLOR", Hexadecimal<&cCommonInfo::RC_ALLCOLOR, NullText::ReadsEmpty>},
    {L"RC_ALLMB", Hexadecimal<&cCommonInfo::RC_ALLMB, NullText::ReadsEmpty>},
    {L"PRINTER_MODEL", Converted<&cCommonInfo::PRINTER_MODEL, ConvertPrinterModel, NullText::ReadsEmpty>},
    {L"m_CountryType", Converted<&cCommonInfo::m_CountryType, ConvertCountryType, NullText::ReadsEmpty>},
    {L"m_PaperPathInfoType",
     Converted<&cCommonInfo::m_PaperPathInfoType, ConvertPaperPathInfoType, NullText::ReadsEmpty>},
    {L"CompileSW", SetCompileSw},
    {L"CsicCheck", Table<&cCommonInfo::CsicCheck, kChipCheckRow, kChipCheckTrace>},
    {L"m_tNotifyCd", Table<&cCommonInfo::m_tNotifyCd, kInkColorRow, kInkColorTrace>},
    {L"m_MonitorSettingInfo", Table<&cCommonInfo::m_MonitorSettingInfo, kMonitoringItemRow, kMonitoringTrace>},
    {L"m_InkCartTable", Table<&cCommonInfo::m_InkCartTable, kCartridgeRow, kCartTrace>},
    {L"m_InkCsicCartTable", Table<&cCommonInfo::m_InkCsicCartTable, kCartridgeRow, kCsicCartTrace>},
    {L"m_InkIOCartSxTable", Table<&cCommonInfo::m_InkIOCartSxTable, kCartridgeRow, kSxCartTrace>},
    {L"m_InkIOCartTable", Table<&cCommonInfo::m_InkIOCartTable, kCartridgeRow, kOrderCartTrace>},
    {L"m_InkStatusInfo", Table<&cCommonInfo::m_InkStatusInfo, kInkStatusRow, kInkStatusTrace>},
    {L"m_CartColorCode", Table<&cCommonInfo::m_CartColorCode, kColorCodeRow, kColorCodeTrace>},
};

} // namespace

bool SetData_DisplayConditionWin(const XmlNode& win, cCommonInfo& info)
{
    CNestLog log(L"SetCommonInfoToMember() start\r\n");
    return ReadElements(win.Children(), kModelConstants, info);
}

} // namespace kelv
