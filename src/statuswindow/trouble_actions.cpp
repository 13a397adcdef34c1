/*
 * Carries out the help that the status window offers for the process's printer, whose names come
 * from GetApp().baseInfo. Guides are looked up by kind in a table, and their functions are called
 * in the driver's utility module, which stays loaded just for that call. The ink change program is
 * started with a command line instead. The unclog tool is started if it exists, and otherwise its
 * download is offered and handed to the monitor program. Most failures on these paths end up in
 * the log at most, so the caller learns little of them.
 */
#include "statuswindow/trouble_actions.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "common/user_account.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "status/job_clog_tool.h"
#include "status/trouble_info.h"
#include "statuswindow/monitor_program.h"
#include "support/unclog_offer_dlg.h"
#include "usage/usage_counters.h"

#include <algorithm>

namespace kelv {
namespace {

using Kind = TroubleDialogKind;
using Text = const wchar_t*;

// One kind of help and the module function that shows it. The function's name is a narrow string,
// as Windows keeps the names of exports.
struct UtilityGuide
{
    Kind kind;
    Text traceName;
    const char* function;
    std::optional<DetailCounter> counter{};
};

// A new kind needs only a row here if its function takes just the four printer names; one with
// further parameters also needs a branch in RunUtilityGuide. A row without a counter, such as
// PaperJam, is not counted.
constexpr UtilityGuide kUtilityGuides[] = {
    {Kind::InkReplacementUtility, L"TROUBLESHOOT_TYPE_UTILITY", "UtInkReplacementW",
     DetailCounter::TroubleUtilityOrWindow},
    {Kind::InkReplacementWindow, L"TROUBLESHOOT_TYPE_WINDOW", "WndInkReplacementW",
     DetailCounter::TroubleUtilityOrWindow},
    {Kind::SetupUtility, L"TROUBLESHOOT_TYPE_SETUP", "UtSetupfromKelvW"},
    {Kind::PaperJam, L"TROUBLESHOOT_TYPE_PAPERJAM", "WndMethodPaperJamW"},
    {Kind::GeneralError, L"TROUBLESHOOT_TYPE_GENERAL", "WndMethodRescueFatalW"},
    {Kind::MaintenanceTankWindow, L"TROUBLESHOOT_TYPE_TANKWINDOW", "WndMaintenanceTankReplacementW",
     DetailCounter::TroubleTankWindow},
    {Kind::IdCardSetting, L"TROUBLESHOOT_TYPE_IDCARDSETTING", "WndIDCardSettingW", DetailCounter::TroubleIdCardSetting},
    {Kind::IdCardSettingRecognized, L"TROUBLESHOOT_TYPE_IDCARDSETTINGRECOGNIZED", "WndIDCardSettingRecognizedW",
     DetailCounter::TroubleIdCardRecognised},
    {Kind::DiscSetting, L"TROUBLESHOOT_TYPE_DISCSETTING", "WndDiscSettingW", DetailCounter::TroubleDiscSetting},
    {Kind::DiscSettingRecognized, L"TROUBLESHOOT_TYPE_DISCSETTINGRECOGNIZED", "WndDiscSettingRecognizedW",
     DetailCounter::TroubleDiscRecognised},
    {Kind::UnlockTransportationLock, L"TROUBLESHOOT_TYPE_UNLOCKTRANSPORTATIONLOCK", "WndUnlockTransportationLockW",
     DetailCounter::TroubleTransportLock},
};

// Every guide takes the printer's names first.
template <typename... More>
void CallGuide(HMODULE module, const UtilityGuide& guide, const CNestLog& log, More... more)
{
    // The function's type is made from the extra arguments passed, and the compiler cannot compare
    // it with the module's function. Changing the type of an argument in RunUtilityGuide therefore
    // changes the call itself.
    void (*entry)(Text printer, Text driver, Text port, Text model, More...) = nullptr;
    if (!FindEntry(module, guide.function, entry))
        return;
    const CBaseInfo& info = GetApp().baseInfo;
    if (guide.kind == Kind::SetupUtility)
        log.Write(L"Enter : UtSetupfromKelv(%s, %s, %s, %s)\n", info.printerName, info.driverName, info.portName,
                  info.modelId);
    TryForeignCall([&] { entry(info.printerName, info.driverName, info.portName, info.modelId, more...); });
    if (guide.kind == Kind::SetupUtility)
        log.Write(L"Exit : UtSetupfromKelv()\n");
}

int ShowUnclogMessage(HWND owner, Text key, UINT style)
{
    return ShowMessageBox(owner, GetLocalizedString(key), GetLocalizedString(L"IDS_TITLE"), style);
}

void StartUnclogTool(HWND owner, bool isUnasked, const CNestLog& log)
{
    const CString& printerName = GetApp().baseInfo.printerName;
    log.Write(isUnasked ? L"if (FALSE != bUnclogToolAutoPopup) \n" : L"if (FALSE != bUnclogToolAutoPopup)...else \n");
    // The dialog is reached only when the window acts unasked. A user who pressed the button has
    // already chosen, so the tool starts without another question.
    if (!isUnasked || SupportAutoExecDlg(owner, SupportAutoExecDlg::Mode::Start).DoModal(printerName) == IDOK)
        CJobClogUtyTool::ExecUnclogTool(owner, printerName, CJobClogUtyTool::FailureNotice::MessageBox);
    else
        log.Write(L"Don't exec by user \n");
}

void OfferUnclogDownload(HWND owner, bool isUnasked, const CNestLog& log)
{
    const CString& printerName = GetApp().baseInfo.printerName;
    // The two questions report consent differently: the dialog with IDOK, the Yes/No box with
    // IDYES. The test below accepts either, and any other result, IDCANCEL for example, counts as
    // a refusal.
    const INT_PTR answer = isUnasked
                               ? SupportAutoExecDlg(owner, SupportAutoExecDlg::Mode::Download).DoModal(printerName)
                               : ShowUnclogMessage(owner, L"IDS_QQB_DOWNLOAD", MB_YESNO);
    if (answer != IDOK && answer != IDYES) {
        log.Write(answer == IDNO ? L"TROUBLESHOOT_UNCLOG_TOOL click NO \n" : L"TROUBLESHOOT_UNCLOG_TOOL not reach \n");
        return;
    }
    log.Write(L"TROUBLESHOOT_UNCLOG_TOOL click YES \n");
    const CommandLine command =
        CommandLine(FindMonitorProgram()).Options(OptionText().Flag(L"/UCDL").Value(L"/P", printerName));
    // The command is checked first, so an invalid one is never started. Both failures give the
    // same log line.
    if (!command.IsValid() || !CJobClogUtyTool::QoShellExecuteEx(owner, command.Program(), command.Arguments(), true))
        log.Write(L"QoShellExecuteEx() error \n");
}

} // namespace

bool RunUtilityGuide(const TroubleDialogInfo& help, const CNestLog& log)
{
    const auto guide = std::ranges::find(kUtilityGuides, help.kind, &UtilityGuide::kind);
    // False leaves the kind to the caller. Once a row is found the result is true, even if the
    // module cannot be loaded, because the kind still belongs here.
    if (guide == std::end(kUtilityGuides))
        return false;
    const UniqueModule module = LoadModule(GetApp().baseInfo.utilityDllName);
    if (!module)
        return true;
    log.Write(L"%s\n", guide->traceName);
    // Only this guide takes a fifth argument, the window code.
    if (help.kind == Kind::InkReplacementWindow)
        CallGuide(module.Get(), *guide, log, help.windowCode);
    else
        CallGuide(module.Get(), *guide, log);
    // Reached whenever the module was loaded, even if it lacks the function, since CallGuide
    // reports nothing back.
    if (guide->counter)
        DetailCounters().Increment(*guide->counter);
    return true;
}

void StartInkChangeProgram()
{
    const CK_RTxxxxApp& app = GetApp();
    // The printer's name is quoted because it may contain spaces, which would otherwise split it
    // into several arguments.
    ExecCommandLine(CommandLine(app.inkChangeProgram).Literal(L"/P").Quoted(app.baseInfo.printerName).Literal(L"/M 2"));
}

// Takes one of three ways: before Windows 6.0, a user who fails ChkUserGroup gets only a message;
// otherwise an existing tool is started, and a missing one is offered for download.
void RunUnclogTool(HWND owner, bool bUnclogToolAutoPopup, const CNestLog& log)
{
    log.Write(L"TROUBLESHOOT_UNCLOG_TOOL\n");
    // Counted before the checks, so refused and declined requests are included.
    DetailCounters().Increment(DetailCounter::TroubleUnclogTool);
    // Since Vista anybody can be asked for an administrator's consent.
    if (!IsWindowsVersionAtLeast(6, 0) && !ChkUserGroup())
        ShowUnclogMessage(owner, L"IDS_QQB_INSTALL_FAIL2", MB_OK);
    else if (CJobClogUtyTool::CheckUnclogToolExist())
        StartUnclogTool(owner, bUnclogToolAutoPopup, log);
    else
        OfferUnclogDownload(owner, bUnclogToolAutoPopup, log);
}

} // namespace kelv
