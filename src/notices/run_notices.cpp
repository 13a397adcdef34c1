#include "notices/run_notices.h"

#include "app/application.h"
#include "app/window_scope.h"
#include "common/trace_log.h"
#include "notices/condition_notices.h"
#include "notices/entry_icon_dlg.h"
#include "notices/notice_timing.h"
#include "notices/quality_notice.h"
#include "platform/sync.h"
#include "settings/tray_launch.h"
#include "settings/user_setup.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

constexpr REGSAM kKeyAccess = KEY_READ | KEY_SET_VALUE;

template <typename Body>
int WithResources(const CNestLog& log, Body body)
{
    WindowScope scope(log);
    if (!scope)
        return scope.Result();
    return scope.LoadImageModule(log) ? body() : kWindowFailed;
}

template <typename Body>
int AsOnlyInstance(const CString& mutexName, const CNestLog& log, Body body)
{
    const InstanceMarker marker(mutexName);
    if (!marker.IsFirst()) {
        log.Write(L"Error CreateMutex(muiti execute error)\n");
        return kWindowFailed;
    }
    body();
    return kWindowShown;
}

int ShowNotice(Notice notice, const CString& printerName, DWORD flags, const CNestLog& log)
{
    const auto show = [&](CPrintNotifyDlg&& dialog, DWORD mutexFlags, const wchar_t* traceName) {
        return AsOnlyInstance(NoticeMutexName(notice, printerName, mutexFlags), log, [&] {
            const bool closed = dialog.DoModal(printerName) == IDCLOSE;
            log.Write(L"%s ID = %s\n", traceName, closed ? L"IDCLOSE" : L"Cancel");
        });
    };
    switch (notice) {
    case Notice::Quality:
        return show(CPrintQualityNotifyDlg(flags), flags, L"PrintQualityNotifyDlg");
    case Notice::PaperJam:
        return show(CPrintPaperJamNotifyDlg(), kPaperJamNoticeFlags, L"PrintPaperJamNotifyDlg");
    case Notice::DcInk:
        return show(CPrintDCInkNotifyDlg(), kDcInkNoticeFlags, L"PrintDCInkNotifyDlg");
    case Notice::InkEnd: {
        const CNestLog scope(L"CResetInkLevelDlg::DoModal");
        return show(CPrintInkEndNotifyDlg(), kInkEndNoticeFlags, L"PrintInkEndNotifyDlg");
    }
    default:
        return show(CPrintNotifyDlg(), kGenericNoticeFlags, L"PrintNotifyDlg");
    }
}

// Whether the user answered. A dialog that did not open is taken as a No, but it is no answer to count.
bool AskAboutTrayIcon(const CString& printerName, CRegistry& key, const CNestLog& log)
{
    const INT_PTR answer = CEntryIconDlg().DoModal(printerName);
    const bool wanted = answer == IDOK;
    if (wanted) {
        const CBaseInfo& printer = GetApp().baseInfo;
        UpdateTrayIconRunEntry(true, printer.Names(), printer.portName);
        StartTrayIconProgram(true, printer.Names(), printer.portName);
    } else {
        log.Write(L"EntryDlg ID = Cancel\n");
        key.SetDWORDValue(L"TrayIconEnable", 0);
    }
    if (answer != IDOK && answer != IDCANCEL)
        return false;
    PreferenceCounters().Increment(wanted ? PreferenceCounter::EntryIconOk : PreferenceCounter::EntryIconCancel);
    return true;
}

} // namespace

int RunPrintNotice(const CString& printerName, const CNestLog& log)
{
    return WithResources(log, [&] {
        return OpenNoticeKey(kKeyAccess).IsOpen() ? ShowNotice(Notice::Print, printerName, 0, log) : kWindowFailed;
    });
}

int RunGenericNotice(std::optional<Notice> notice, const CString& printerName, DWORD flags, const CNestLog& log)
{
    return WithResources(log, [&] { return notice ? ShowNotice(*notice, printerName, flags, log) : kWindowShown; });
}

int RunEntryIconQuestion(const CString& printerName, const CNestLog& log)
{
    bool answered = false;
    const int result = WithResources(log, [&] {
        CRegistry key = OpenNoticeKey(kKeyAccess);
        if (!key.IsOpen())
            return kWindowFailed;
        return AsOnlyInstance(NoticeMutexName(Notice::EntryIcon, printerName), log,
                              [&] { answered = AskAboutTrayIcon(printerName, key, log); });
    });
    // The usage file is written after an answer, and on the way out of a failure, as the other exits of the window
    // exports release what they loaded. A question that could not be shown was no answer, and a missing strings file
    // ends the call before anything is asked: neither writes it.
    if (answered || result == kWindowFailed)
        PreferenceCounters().WriteKelvLogFile();
    return result;
}

} // namespace kelv
