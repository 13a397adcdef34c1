/*
 * Starts the monitor program with options that make it offer a promotion or a tray icon for the
 * process's printer. Both offers first test whether they are wanted, then pass a flag and the
 * printer's name on the command line. A program that fails to start is only logged, so the caller
 * learns nothing of it.
 */
#include "statuswindow/first_offers.h"

#include "app/application.h"
#include "common/internet.h"
#include "common/registry.h"
#include "common/startup_entry.h"
#include "common/trace_log.h"
#include "links/promotion_switches.h"
#include "notices/open_notices.h"
#include "ordering/promotion.h"
#include "platform/programs.h"
#include "printer/target_key.h"
#include "statuswindow/monitor_program.h"

namespace kelv {
namespace {

constexpr wchar_t kSetupNavigatorMutex[] = L"Global\\Dorvane.norvo.example";

OptionText OfferOptions(const wchar_t* offer)
{
    return OptionText().Flag(offer).CountedValue(L"/P", GetApp().baseInfo.printerName);
}

bool HasTrayIconRunEntry(const CBaseInfo& printer)
{
    const CRegistry run(HKEY_CURRENT_USER, kStartupKey);
    // An empty name is ruled out first, since the registry would take it for the key's default
    // value.
    const auto hasValue = [&](const CString& name) { return !name.IsEmpty() && run.GetValueSize(name) != 0; };
    return hasValue(RelativeTargetKey(printer.currentUserKey)) || hasValue(printer.printerName);
}

} // namespace

bool IsSetupNavigatorRunning()
{
    // The handle is closed at once, so asking does not keep the mutex alive. A mutex that cannot
    // be opened counts as not running.
    return static_cast<bool>(UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, kSetupNavigatorMutex)));
}

void OfferFirstPromotion(const CString& printerName, int kind, const CNestLog& log)
{
    if (kind == kNoPromotion)
        return;
    if (kind == kNoticePromotion) {
        // If the key does not open, the switches are skipped but the consent is still prepared.
        if (CRegistry key; OpenPromotionKey(key, printerName, log))
            SwitchOffersOnOnce(key);
        PrepareUsageConsent(log);
    }
    if (IsShowPromotionDlg(printerName) == PromotionState::NotDue && IsInternetConnected() &&
        !StartMonitorProgram(OfferOptions(L"/PR")))
        log.Write(L"Kick Error First Promotion dialog\n");
}

void OfferTrayIconEntry(const CNestLog& log)
{
    const CBaseInfo& printer = GetApp().baseInfo;
    // Read from the key opened to read and set values: one that this user may only read switches nothing on.
    const CRegistry key(HKEY_CURRENT_USER, printer.currentUserKey, CRegistry::Mode::Open, KEY_READ | KEY_SET_VALUE);
    const bool wanted = key.QueryDWORDValue(L"TrayIconEnable", 0) != 0;
    if (!wanted || HasTrayIconRunEntry(printer))
        return;
    const CString program = FindMonitorProgram();
    // The program is looked for first, so without one the check for other entry dialogs is not
    // made.
    if (program.IsEmpty() || MultiEntryIconDlgCheck(printer.printerName))
        return;
    const OptionText options = OfferOptions(L"/TD");
    log.Write(L"Entry icon param : %s\n", CommandLine(program).Options(options).Text());
    if (!StartMonitorProgram(options))
        log.Write(L"Kick Error Entry icon dialog\n");
}

} // namespace kelv
