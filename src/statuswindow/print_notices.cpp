#include "statuswindow/print_notices.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/trace_log.h"
#include "notices/notice_timing.h"
#include "notices/open_notices.h"
#include "platform/programs.h"
#include "printer/suppressed_messages.h"
#include "progress/progress_messages.h"
#include "status/status_record.h"
#include "statuswindow/detail_messages.h"
#include "statuswindow/monitor_program.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr std::chrono::seconds kQuietTime{5};
constexpr std::uint8_t kHighestPercentage = 100;
constexpr std::int16_t kDcInkMediaTypes[] = {325, 275, 352, 396};
constexpr wchar_t kPreviousWaste[] = L"PrintPreviousWasteConsumption";

struct NoticeLaunch
{
    Notice notice;
    const wchar_t* option;
    const wchar_t* traceName;
    // Not every launch traces its command line or its failure.
    bool tracesCommand = true;
    bool tracesFailure = true;
};

constexpr NoticeLaunch kPrintLaunch{Notice::Print, L"/PN", L"Print"};
constexpr NoticeLaunch kQualityLaunch{Notice::Quality, L"/PNQ", L"Print Quality", false};
constexpr NoticeLaunch kWasteLaunch{Notice::Generic, L"/PNW", L"Print Waste", false, false};
constexpr NoticeLaunch kPaperJamLaunch{Notice::PaperJam, L"/PJN", L"Paper Jam"};
constexpr NoticeLaunch kInkEndLaunch{Notice::InkEnd, L"/IEPN", L"InkEnd"};
constexpr NoticeLaunch kDcInkLaunch{Notice::DcInk, L"/PND", L"DCInk"};

// False only when the program was tried and did not start: not when there is none, or the notice is open already.
bool LaunchNoticeProgram(const NoticeLaunch& launch, DWORD flags, const CNestLog& log)
{
    const CString& printerName = GetApp().baseInfo.printerName;
    const CString program = FindMonitorProgram();
    if (program.IsEmpty() || MultiPrintNotifyDlgCheck(launch.notice, printerName, flags))
        return true;

    const OptionText options = OptionText().Flag(launch.option).CountedValue(L"/P", printerName);
    const auto announce = [&](const CString& commandLine) {
        if (launch.tracesCommand)
            log.Write(L"%s Notify param : %s\n", launch.traceName, commandLine);
    };
    if (StartMonitorProgram(options, announce))
        return true;
    if (launch.tracesFailure)
        log.Write(L"Kick Error %s Notify dialog\n", launch.traceName);
    return false;
}

void LaunchUnlessSuppressed(const NoticeLaunch& launch, SuppressibleMessage message, DWORD flags, const CNestLog& log)
{
    if (!IsMessageSuppressed(GetApp().baseInfo.driverName, message))
        LaunchNoticeProgram(launch, flags, log);
}

void OnPrintQualityNotify(DWORD flags)
{
    const CNestLog log(L"CDetail::OnPrintQualityNotify");
    if (GetDependInfoExtPtr().PrintQualityNotify == 0)
        return log.Write(L"CDetail::OnPrintQualityNotify if(0 == m_dwPRINT_QUALITY_NOTIFY)\n");
    if (flags != kQualityNoticeFlags)
        return log.Write(L"Not ordered function \n");

    const auto isDue = InquireDispNecessityPNQ(flags);
    if (!isDue)
        log.Write(L"Don't show PrintQualityNotify() InquireDispNecessityPNQ() error\n");
    else if (!*isDue)
        log.Write(L"Don't show PrintQualityNotify() It's not disp timing.\n");
    else
        LaunchNoticeProgram(kQualityLaunch, flags, log);
}

void OnPrintWasteNotify(DWORD flags, const QO_PRINTER_STATUS& record)
{
    const CNestLog log(L"CDetail::OnPrintWasteNotify");
    if (GetDependInfoExtPtr().WasteInkNotify == 0)
        return log.Write(L"CDetail::OnPrintWasteNotify if(0 == m_dwPRINT_WASTE_NOTIFY)\n");
    if (flags != kGenericNoticeFlags)
        return log.Write(L"Not ordered function \n");
    if (record.wasteInkCounters.empty())
        return log.Write(L"XX waste field not found\n");

    int total = 0;
    for (const std::uint32_t counter : record.wasteInkCounters)
        total += HIBYTE(HIWORD(counter));

    CRegistry key = OpenNoticeKey(KEY_READ | KEY_WRITE);
    const auto stored = static_cast<int>(key.QueryDWORDValue(kPreviousWaste, 0));
    if (!key.IsOpen() || total == stored)
        return;
    if (total < stored) {
        log.Write(L"Update counter because if (nTotalWasteConsumptionCount < nRegValue)\n");
    } else {
        log.Write(L"before try \n");
        LaunchNoticeProgram(kWasteLaunch, flags, log);
    }
    key.SetDWORDValue(kPreviousWaste, total);
}

void OnPaperJamNotify(DWORD flags)
{
    const CNestLog log(L"CDetail::OnPaperJamNotify");
    if (GetDependInfoExtPtr().PaperJamNotify == 0)
        return log.Write(L"CDetail::OnPaperJamNotify if(0 == m_dwPAPERJAM_NOTIFY)\n");
    LaunchUnlessSuppressed(kPaperJamLaunch, SuppressibleMessage::PaperJam, flags, log);
}

void OnInkEndNotify(DWORD flags)
{
    const CNestLog log(L"CDetail::OnInkEndNotify");
    LaunchUnlessSuppressed(kInkEndLaunch, SuppressibleMessage::InkEnd, flags, log);
}

void OnDCInkNotify(DWORD flags, std::int16_t mediaType)
{
    const CNestLog log(L"CDetail::OnDCInkNotify");
    if (GetDependInfoExtPtr().DCInkNotify == 0)
        return log.Write(L"CDetail::OnDCInkNotify if(0 == m_dwDCINK_NOTIFY)\n");
    if (std::ranges::count(kDcInkMediaTypes, mediaType) != 0)
        LaunchUnlessSuppressed(kDcInkLaunch, SuppressibleMessage::DcInk, flags, log);
}

} // namespace

bool PrintNotices::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, const QO_PRINTER_STATUS& record)
{
    const auto flags = static_cast<DWORD>(wParam);
    switch (message) {
    case WM_PRINT_NOTIFY:
        OnPrintNotify(record);
        break;
    case WM_PRINT_QUALITY_NOTIFY:
        OnPrintQualityNotify(flags);
        break;
    case WM_PRINT_WASTE_NOTIFY:
        OnPrintWasteNotify(flags, record);
        break;
    case WM_PAPERJAM_NOTIFY:
        OnPaperJamNotify(flags);
        break;
    case WM_INKEND_NOTIFY:
        OnInkEndNotify(flags);
        break;
    case WM_DCINK_NOTIFY:
        OnDCInkNotify(flags, static_cast<std::int16_t>(lParam));
        break;
    default:
        return false;
    }
    return true;
}

void PrintNotices::OnPrintNotify(const QO_PRINTER_STATUS& record)
{
    const CNestLog log(L"CDetail::OnPrintNotify");
    switch (GetDependInfoExtPtr().PrintNotify) {
    case PRINT_NOTIFY_ON:
        log.Write(L"PRINT_NOTIFY_ON Mode! \n");
        if (CheckDispTiming(kPrintNoticePeriod, FirstPass::StartsInterval))
            LaunchNoticeProgram(kPrintLaunch, 0, log);
        else
            log.Write(L"Don't show PrintNotify() in PreviousSpec\n");
        break;
    case PRINT_NOTIFY_DEPENDON_INKLEVEL:
        log.Write(L"PRINT_NOTIFY_DEPENDON_INKLEVEL Mode! \n");
        NotifyByInkLevel(record, log);
        break;
    case PRINT_NOTIFY_DEPENDON_STATUSREPLY:
        log.Write(L"PRINT_NOTIFY_DEPENDON_STATUSREPLY Mode! \n");
        NotifyByCounter(record, log);
        break;
    default:
        log.Write(L"CDetail::OnPrintNotifyp CompileSw->m_PRINT_NOTIFY != PRINT_NOTIFY_ON\n");
    }
}

// The program needs a moment before its notice counts as open.
bool PrintNotices::HasJustNotified() const
{
    return m_tLastPrintNotify && std::chrono::steady_clock::now() - *m_tLastPrintNotify < kQuietTime;
}

void PrintNotices::NotifyByInkLevel(const QO_PRINTER_STATUS& record, const CNestLog& log)
{
    if (HasJustNotified())
        return log.Write(L"within 5sec from last exec,so no exec and no reg save\n");
    Bytes levels;
    for (const InkSlot& ink : record.ReportedInks()) {
        if (ink.level > kHighestPercentage)
            return log.Write(L"s or i exist, no disp PrintNotify, no reg save\n");
        levels.push_back(ink.level);
    }

    auto [isDue, store] = CheckDispTiming_InkLevel(levels, record);
    if (isDue) {
        m_tLastPrintNotify = std::chrono::steady_clock::now();
        store = LaunchNoticeProgram(kPrintLaunch, 0, log);
    } else {
        log.Write(L"Don't show PrintNotify() in InkLevel bSetRegistry=[%d]\n", store);
    }
    if (store && !levels.empty())
        SetLatestInkRemain(levels);
}

void PrintNotices::NotifyByCounter(const QO_PRINTER_STATUS& record, const CNestLog& log)
{
    if (HasJustNotified())
        return log.Write(L"within 5sec from last exec,so no exec and no reg save(3)\n");
    const auto [isDue, store] = CheckDispTiming_ReplyField(record);
    if (isDue) {
        m_tLastPrintNotify = std::chrono::steady_clock::now();
        LaunchNoticeProgram(kPrintLaunch, 0, log);
    } else {
        log.Write(L"Don't show PrintNotify() in ReplyFiels bSetRegistryReplyField=[%d]\n", store);
    }
    if (store)
        SetLatestReplyField(record.inkConsumptionCounter, record.inkConsumptionCounterLength);
}

} // namespace kelv
