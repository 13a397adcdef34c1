// CPrinterStatus: the outline and the detail text of a status.

#include "app/application.h"
#include "app/ink_names.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "modeldata/warning_choice.h"
#include "status/cartridge_texts.h"
#include "status/paper_names.h"
#include "status/printer_status.h"
#include "status/supply_flags.h"
#include "status/text_formats.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr int kReversedSlotsCsicKind = 2;
constexpr int kSecondInkWordingLanguage = 4;
constexpr wchar_t kFatalErrorKey[] = L"IDS_OLER00_FATERRINF_MSG";

constexpr std::wstring_view kKeysWithoutCount[] = {
    L"IDS_ERINKBC_MSG",    L"IDS_IQRE_INKBC_MSG", L"IDS_IQCI_INKBC_MSG", L"IDS_IQNA_INKBC_MSG",
    L"IDS_IQNG_INKBC_MSG", L"IDS_ER47_MSG",       L"IDS_WR1X_MSG",       L"IDS_WR3X_MSG",
    L"IDS_WR44_MSG",       L"IDS_WR7X_MSG",       L"IDS_ST_COMERR2",     L"IDS_ST08_MSG",
};

// The value is only worked out for a text that needs it: some load the driver's modules.
template <typename Value>
void Fill(CString& text, const wchar_t* placeholder, Value value)
{
    if (text.Contains(placeholder))
        text.Replace(placeholder, value());
}

CString DetailKey(const CString& key)
{
    const CK_RTxxxxApp& app = GetApp();
    const CString& rid = app.m_strRID;
    if (key == L"IDS_ERINKC2_MSG" && app.profile.Language == kSecondInkWordingLanguage)
        return L"IDS_ERINKC2_2_MSG";
    if (key == L"IDS_IQIF_INKBC_MSG" && rid != L"40" && rid != L"41" && rid != L"42")
        return L"IDS_IQIF_INKBC_MSG2";
    return AlternateMessageKey(key, app.profile.LoadingLanguage);
}

CString WrongPrinterQueueName()
{
    const CString& queue = GetApp().wrongPrinterQueue;
    return CPrnInkInfoEx::JudgeResourceRtlReading() ? queue + kLeftToRightMark : queue;
}

CString CartridgeList(const QO_PRINTER_STATUS& record, ConcernedInks inks, const CNestLog& log)
{
    const CK_RTxxxxApp& app = GetApp();
    const CLoadDependXml* xml = app.XmlData();
    if (inks.areEmpty && xml && xml->commonInfo.InkWarningType == kPairedInkWarnings)
        FilterRelatedInks(inks.marks, xml->GetRelatedInkInfo(PrinterRid(log)));

    const int count = std::min(GetInkNumAlt5(), kFlaggedSlots);
    const CPrnInkInfoEx texts(app.baseInfo.printerName);
    CString list;
    for (int step = 0; step < count; ++step) {
        const int slot = app.profile.CsicKind == kReversedSlotsCsicKind ? count - 1 - step : step;
        const auto cartridge = inks.marks[slot] ? texts.GetStatusCartride(record, slot) : std::nullopt;
        if (cartridge && !cartridge->IsEmpty())
            list += *cartridge + L"\r\n";
    }
    return list;
}

// The cartridges that the status is about, or the queue that the job probably should have gone to.
CString SubMessage(const QO_PRINTER_STATUS& record, const TroubleInfo& trouble, const CNestLog& log)
{
    if (const auto inks = FindConcernedInks(record, trouble))
        return CartridgeList(record, *inks, log);
    const bool namesQueue = trouble.statusNo == StatusNumber::CommunicationError2 ||
                            trouble.textBKey == L"IDS_ST_COMERR2" || trouble.textBKey == L"COM_TEXTB_004";
    return namesQueue ? WrongPrinterQueueName() : CString();
}

// Not FormatText, which would take the "%S" of "%SubcriptionErrorInfo%" for a directive.
CString FormatKeepingPlaceholders(std::wstring_view format, CString argument)
{
    CString text;
    while (!format.empty()) {
        std::size_t used = 2;
        if (const std::size_t length = PlaceholderLength(format)) {
            used = length;
            text += CString(format.substr(0, length));
        } else if (format.starts_with(L"%s")) {
            text += std::exchange(argument, {});
        } else if (format.starts_with(L"%%")) {
            text += L'%';
        } else {
            used = 1;
            text += format.front();
        }
        format.remove_prefix(used);
    }
    return text;
}

CString WithSubMessage(CString text, const CString& subMessage, const CNestLog& log)
{
    const bool alwaysFormats = GetApp().profile.CsicKind == kReversedSlotsCsicKind;
    if (!alwaysFormats)
        log.Write(L"csSubMsg = %s\n", subMessage);
    if (text.Replace(L"%ink%", subMessage) || text.Replace(L"%queuename%", subMessage))
        return text;
    return alwaysFormats || !subMessage.IsEmpty() ? FormatKeepingPlaceholders(text.View(), subMessage) : text;
}

std::optional<CString> MaintenanceBoxCode(const CString& place)
{
    struct Box
    {
        int boxCount;
        const wchar_t* place;
        int index;
    };
    constexpr Box kBoxes[] = {{1, L"Center", 0}, {2, L"Left", 0},   {2, L"Right", 1},
                              {3, L"Left", 0},   {3, L"Center", 1}, {3, L"Right", 2}};
    const CK_RTxxxxApp& app = GetApp();
    for (const Box& box : kBoxes) {
        if (box.boxCount == app.profile.MaintenanceTankNum && place == box.place)
            return app.maintenanceBoxCodes[box.index];
    }
    return std::nullopt;
}

void FillPaperSource(CString& text, const QO_PRINTER_STATUS& record, const CString& sourceKey)
{
    Fill(text, L"%paperpath%", [&] { return GetLocalizedString(sourceKey); });
    Fill(text, L"%papersource%",
         [&] { return sourceKey.IsEmpty() ? PaperPathName(record.paperPath) : GetLocalizedString(sourceKey); });
}

bool NeedsResetNotice(const QO_PRINTER_STATUS& record)
{
    constexpr std::uint32_t kThirdByte = 0x00FF0000;
    return (GetDependInfoExtPtr().WasteInkNotify & 1) &&
           std::ranges::any_of(record.wasteInkCounters,
                               [](std::uint32_t counter) { return (counter & kThirdByte) != 0; });
}

} // namespace

CString CPrinterStatus::LoadStatusString() const
{
    const CNestLog log(L"CPrinterStatus::LoadStatusString()");
    const TroubleInfo& trouble = m_TroubleInfo;
    CString text = GetLocalizedString(DetailKey(trouble.textBKey));
    if (text.IsEmpty())
        return text;
    if (std::ranges::count(kKeysWithoutCount, trouble.textBKey.View()) == 0)
        ReplaceCountPlaceholder(text);
    text = WithSubMessage(text, SubMessage(m_Status, trouble, log), log);

    if (const auto code = MaintenanceBoxCode(trouble.maintenanceBoxKey))
        text.Replace(L"%mnt%", *code);
    Fill(text, L"%btn%", [&] { return GetLocalizedString(trouble.printerButtonKey); });
    Fill(text, L"%queuename%", WrongPrinterQueueName);
    FillPaperSource(text, m_Status, trouble.paperSourceKey);
    Fill(text, L"%papersize%", [&] { return PaperSizeName(m_Status.paperMismatch.sizeCode); });
    Fill(text, L"%papersetting%", [&] { return PaperSettingLines(m_Status.paperMismatch); });
    Fill(text, L"%SubcriptionErrorInfo%", [&] { return FormatSubscriptionErrorCode(); });
    if (NeedsResetNotice(m_Status))
        text += GetLocalizedString(L"WIP_RESET_MSG");
    return text;
}

CString CPrinterStatus::LoadOutlineString2() const
{
    const CNestLog log(L"LoadOutlineString2\n");
    const bool isFatal = m_TroubleInfo.textAKey == kFatalErrorKey;
    if (isFatal && m_Status.fatalErrorLength == 0)
        return GetLocalizedString(L"IDS_OLER99_MSG");

    CString text = GetLocalizedString(m_TroubleInfo.textAKey);
    Fill(text, L"%FatalErrorInfo%", [&] {
        const auto code = FormatFatalErrorCode();
        if (!code)
            log.Write(isFatal ? L"ConvertFatalString error \n" : L"ConvertFatalString error (2)\n");
        return code.value_or(CString());
    });
    if (!isFatal) {
        FillPaperSource(text, m_Status, m_TroubleInfo.paperSourceKey);
        Fill(text, L"%SubcriptionErrorInfo%", [&] { return FormatSubscriptionErrorCode(); });
    }
    return text;
}

std::optional<CString> CPrinterStatus::FormatFatalErrorCode() const
{
    ByteReader reader(m_Status.fatalError);
    const std::uint8_t first = reader.Byte().value_or(0);
    if (m_Status.fatalErrorLength == 1)
        return FormatText(L"%02X", first);
    if (m_Status.fatalErrorLength != kMaxFatalErrorSize)
        return std::nullopt;
    const std::uint32_t number = reader.LittleEndian32().value_or(0);
    return first <= 9 && number <= 99'999 ? FormatText(L"%1d%05d", first, number) : CString();
}

CString CPrinterStatus::FormatSubscriptionErrorCode() const
{
    const std::int32_t number = m_Status.subscription.errorNumber;
    return number >= 0 && number <= 999'999 ? FormatText(L"%06d", number) : CString();
}

int CPrinterStatus::ReplaceCountPlaceholder(CString& text) const
{
    return text.Contains(L"%cnt%") ? text.Replace(L"%cnt%", GetPaperRemainAmountText()) : 0;
}

} // namespace kelv
