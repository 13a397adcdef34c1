#include "statuswindow/first_offers.h"

#include "app/application.h"
#include "common/startup_entry.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "platform/programs.h"
#include "printer/target_key.h"
#include "statuswindow/monitor_program.h"

namespace kelv {
namespace {

constexpr wchar_t kSetupNavigatorMutex[] = L"Global\\Dorvane.norvo.example";
constexpr wchar_t kUsageKey[] = L"SOFTWARE\\NORVO\\UsageInformation";

OptionText OfferOptions(const wchar_t* offer)
{
    return OptionText().Flag(offer).CountedValue(L"/P", GetApp().baseInfo.printerName);
}

bool HasTrayIconRunEntry(const CBaseInfo& printer)
{
    const CRegistry run(HKEY_CURRENT_USER, kStartupKey);
    const auto hasValue = [&](const CString& name) { return !name.IsEmpty() && run.GetValueSize(name) != 0; };
    return hasValue(RelativeTargetKey(printer.currentUserKey)) || hasValue(printer.printerName);
}

} // namespace

bool IsSetupNavigatorRunning()
{
    return static_cast<bool>(UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, kSetupNavigatorMutex)));
}

void NoteFirstStart(const CString& printerName, const CNestLog& log)
{
    if (const auto path = GetTargetPrnKey(printerName)) {
        CRegistry key(HKEY_CURRENT_USER, *path, CRegistry::Mode::Open, KEY_ALL_ACCESS);
        if (!key.IsDWORDValue(L"First_time_start")) {
            key.SetDWORDValue(L"First_time_start", 1);
            key.SetDWORDValue(L"SO_GetBanner", 1);
        }
    } else {
        log.Write(L"ERROR : GetTargetPrnKey Not Found!!\n");
    }

    if (QOAUDFRegistry(HKEY_LOCAL_MACHINE, kUsageKey).IsOpen())
        log.Write(L"UsageInformation IsOpen TRUE : QOAUDF Close\n");
    else
        QOAUDFRegistry(HKEY_LOCAL_MACHINE, kUsageKey, CRegistry::Mode::Create).SetDWORDValue(L"Accept", 0);
}

void OfferFirstPromotion(const CNestLog& log)
{
    if (!StartMonitorProgram(OfferOptions(L"/PR")))
        log.Write(L"Kick Error First Promotion dialog\n");
}

void OfferTrayIconEntry(const CNestLog& log)
{
    const CBaseInfo& printer = GetApp().baseInfo;
    const bool wanted = CRegistry(HKEY_CURRENT_USER, printer.currentUserKey).QueryDWORDValue(L"TrayIconEnable", 0) != 0;
    if (!wanted || HasTrayIconRunEntry(printer))
        return;
    const CString program = FindMonitorProgram();
    if (program.IsEmpty())
        return;
    const OptionText options = OfferOptions(L"/TD");
    log.Write(L"Entry icon param : %s\n", CommandLine(program).Options(options).Text());
    if (!StartMonitorProgram(options))
        log.Write(L"Kick Error Entry icon dialog\n");
}

} // namespace kelv
