#include "alerts/alert_periods.h"

#include "app/application.h"
#include "app/texts.h"
#include "comm/detail_qb_status.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"

#include <optional>

namespace kelv {
namespace {

constexpr wchar_t kLocalSetting[] = L"LocalMonitoringTimer";
constexpr wchar_t kNetworkSetting[] = L"NetworkMonitoringTimer";
constexpr UINT kDefaultLocalPeriodString = 1340;
constexpr int kDefaultNetworkPeriod = 30;

AlertPeriods FromRegistryImage(const CBaseInfo& printer, const AlertPeriods& defaults)
{
    const auto read = [&](const wchar_t* setting, int fallback) {
        const CString text = ReadDriverRegString(printer.printerName, KelvDriverKey(printer.driverName), setting);
        return text.IsEmpty() ? fallback : ParseInt(text);
    };
    return {read(kLocalSetting, defaults.local), read(kNetworkSetting, defaults.network)};
}

AlertPeriods FromRegistry(const CBaseInfo& printer, const AlertPeriods& defaults)
{
    const CRegistry key(HKEY_LOCAL_MACHINE, KelvDriverKey(printer.driverName));
    if (!key.IsOpen())
        return {GetApp().TIMERDEF, kDefaultNetworkPeriod};
    const auto read = [&](const wchar_t* setting, int fallback) {
        return ParseInt(key.QueryStringValue(setting, FormatText(L"%d", fallback), MAX_PATH * sizeof(wchar_t)));
    };
    return {read(kLocalSetting, defaults.local), read(kNetworkSetting, defaults.network)};
}

AlertPeriods DefaultPeriods()
{
    return {ParseInt(LoadResModuleString(kDefaultLocalPeriodString)), kDefaultNetworkPeriod};
}

} // namespace

AlertPeriods ReadAlertPeriods(const wchar_t* alertName, PeriodTrace trace)
{
    std::optional<CNestLog> log;
    if (trace != PeriodTrace::None)
        log.emplace(L"ReadAlertPeriods");
    const auto write = [&](const wchar_t* format, const auto&... arguments) {
        if (log)
            log->Write(format, arguments...);
    };
    const bool named = trace == PeriodTrace::Named;
    const CBaseInfo& printer = GetApp().baseInfo;
    const bool inRegistry = ReadIniInt(GetProfileValue(printer.Names()), printer.modelId, L"RegistryBaseKELV") == 1;
    if (named)
        write(L"%s::OnInitDialog() %s\n", alertName, inRegistry ? L"レジストリベース" : L"SorvinDAT方式");

    const AlertPeriods defaults = DefaultPeriods();
    const AlertPeriods periods = inRegistry ? FromRegistry(printer, defaults) : FromRegistryImage(printer, defaults);
    if (named)
        write(L"%s::OnInitDialog() dwLocal=%d, dwNetWk=%d\n", alertName, periods.local, periods.network);
    write(L"LocalTimer = %d, NetWorkTimer = %d\n", periods.local, periods.network);
    return periods;
}

AlertPeriods ReadDriverImagePeriods()
{
    const CNestLog log(L"ReadDriverImagePeriods");
    const AlertPeriods periods = FromRegistryImage(GetApp().baseInfo, DefaultPeriods());
    log.Write(L"LocalTimer = %d, NetWorkTimer = %d\n", periods.local, periods.network);
    return periods;
}

void GivePeriods(CDetailQbStatus& reader, const AlertPeriods& periods)
{
    // A negative period is the driver's too and is handed on: the reader waits at least a second between polls, so it
    // then polls every second.
    if (periods.local != 0)
        reader.SetLocalPeriod(std::chrono::seconds(periods.local));
    if (periods.network != 0)
        reader.SetNetworkPeriod(std::chrono::seconds(periods.network));
}

} // namespace kelv
