/*
 * Keeps the process's monitoring run and opens the status channel that polls read from. The run is
 * one MonitorBuffer held by the application object: StartRun makes it, OpenStatusChannel fills in
 * its channel, and EndRun takes it away and closes that channel. CheckMonitoredModel and
 * GetPollingPeriod work on an existing run and have no answer without one. The run and the
 * reference count are touched without a lock, which holds only while the callers stay on one
 * thread.
 */
#include "monitoring/monitoring_run.h"

#include "app/application.h"
#include "app/texts.h"
#include "comm/device_id.h"
#include "comm/qb_api_base.h"
#include "comm/qb_channel.h"
#include "comm/status_channels.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "platform/module.h"
#include "platform/numbers.h"
#include "printer/notify_settings.h"
#include "printer/status_values.h"

#include <algorithm>

namespace kelv {
namespace {

// One reference on the communication layer is held for each start that has not had its end. They are not handles,
// whose destructors would take the layer's lock while the process ends.
int g_runReferences = 0;

// `name` refers into the application's base info, so an address must be used up before the printer
// there changes.
struct PrinterAddress
{
    NameMode mode;
    const CString& name;
};

PrinterAddress MonitoredAddress()
{
    const CBaseInfo& info = GetApp().baseInfo;
    if (info.printerName.IsEmpty())
        return {NameMode::Port, info.portName};
    return {NameMode::Printer, info.printerName};
}

bool SelectStatusChannel(CQbApiChannel& channel, std::uint32_t number)
{
    return channel.SelectChannel(number, QBMODE_STATUS) == ChannelResult::Yes;
}

bool SelectBestStatusChannel(CQbApiChannel& channel)
{
    // The search stops at the first row that can be selected, so the order of kStatusChannels is
    // the order of preference. The selection stays in `channel`, where OpenStatusChannel picks it
    // up.
    return std::ranges::any_of(kStatusChannels,
                               [&](const StatusChannel& row) { return SelectStatusChannel(channel, row.number); });
}

void CloseRunChannel(CQbApi& layer, const MonitorBuffer& run)
{
    // The handle in the run is not reset here: the caller must overwrite it or drop the run, or it
    // would be closed twice.
    if (run.dwStatusChannelHandle > 0)
        layer.QBCloseChannel(run.dwStatusChannelHandle);
}

std::optional<std::uint32_t> DefaultPeriod(std::uint32_t factor)
{
    const UniqueModule resources = LoadModule(GetApp().baseInfo.resourceName);
    if (!resources)
        return std::nullopt;
    // A resource text of "10" and a factor of 3 give 30.
    return ParseInt(LoadResModuleString(kDefaultPeriodString, resources.Get())) * factor;
}

} // namespace

MonitorBuffer* CurrentRun(const CNestLog& log, const wchar_t* caller)
{
    const CK_RTxxxxApp& app = GetApp();
    if (!app.pMonitorBuffer) {
        log.Write(L"%s : error : NULL == pMonitorBuffer\n", caller);
        return nullptr;
    }
    if (!app.baseInfo.IsEnablePrnInfo()) {
        log.Write(L"%s : error : 0 > pBaseInfo->IsEnablePrnInfo()\n", caller);
        return nullptr;
    }
    // The application object keeps ownership. Don't hold the pointer across calls, since EndRun
    // may destroy the run.
    return app.pMonitorBuffer.get();
}

bool StartRun(const CNestLog& log, HWND monitorWindow)
{
    const CQbApi layer;
    if (!layer.IsEnabled())
        return false;
    // Taken before the printer is looked at, and kept even if the result is false for an unknown
    // printer: such a start needs its EndRun too.
    CQbApiBase::Instance()->AddReference();
    ++g_runReferences;

    CK_RTxxxxApp& app = GetApp();
    const bool isPrinterKnown = app.baseInfo.IsEnablePrnInfo();
    // A second start leaves the existing run alone, with its channel and its first window.
    if (isPrinterKnown && !app.pMonitorBuffer)
        app.pMonitorBuffer = std::make_shared<MonitorBuffer>(MonitorBuffer{.hMonWnd = monitorWindow});
    log.Write(L"PrMonitoringStart() Exit\n");
    return isPrinterKnown;
}

bool EndRun()
{
    CQbApi layer;
    if (!layer.IsEnabled())
        return false;
    // An end without a start must not drop a reference that was never taken here.
    if (g_runReferences > 0) {
        --g_runReferences;
        CQbApiBase::Instance()->DropReference();
    }
    // The first end takes the run away, however many starts there were; after two starts, the
    // second end only drops its reference.
    if (const auto run = std::exchange(GetApp().pMonitorBuffer, nullptr))
        CloseRunChannel(layer, *run);
    return true;
}

OpenedStatusChannel OpenStatusChannel(const CNestLog& log)
{
    const auto failure = [&](const wchar_t* reason, std::uint32_t number = QBCH_NONE) {
        log.Write(L"PrGetChannel : error : %s\n", reason);
        return OpenedStatusChannel{.number = number};
    };
    MonitorBuffer* const run = GetApp().pMonitorBuffer.get();
    if (!run)
        return failure(L"NULL == pMonitorBuffer");
    if (!GetApp().baseInfo.IsEnablePrnInfo())
        return failure(L"printerinfo is disable");

    const PrinterAddress address = MonitoredAddress();
    CQbApiChannel channel(address.mode, address.name);
    if (!channel.IsEnabled())
        return failure(L"channel is disable");
    if (!SelectBestStatusChannel(channel))
        return failure(L"0 == dwStatusChannelNo");

    const QbChannelEntry selected = channel.SelectedChannel();
    // The new channel is opened before the old one is closed, so a failure leaves the old one in
    // use. If the layer gives the same handle again, nothing is closed, as that would shut the
    // channel just opened.
    const int handle = channel.QBOpenChannel(address.mode, address.name, selected.number);
    if (handle <= 0)
        return failure(L"0 >= (int)dwStatusChannelHandle", selected.number);

    // A run keeps one channel: the one that a second call replaces would stay open, unreachable, until the process
    // ends.
    if (handle != run->dwStatusChannelHandle)
        CloseRunChannel(channel, *run);
    run->dwStatusChannelNo = selected.number;
    run->wChannelMode = selected.mode;
    run->dwStatusChannelHandle = handle;
    return {.number = selected.number, .isOpen = true};
}

ModelMatch CheckMonitoredModel(const CNestLog& log)
{
    if (!CurrentRun(log, L"PrCheckModelID"))
        return ModelMatch::Unknown;
    CQbApi layer;
    if (!layer.IsEnabled())
        return ModelMatch::Unknown;

    const CBaseInfo& info = GetApp().baseInfo;
    const PrinterAddress address = MonitoredAddress();
    const CString deviceId = layer.QBGetDeviceID(address.mode, address.name);
    const CString model = DeviceIdModel(deviceId);
    ModelMatch match = ModelMatch::Unknown;
    if (!model.IsEmpty())
        match = model.EqualsNoCase(info.modelId) ? ModelMatch::Same : ModelMatch::Other;

    // Written on every check that gets this far: a model that differs or cannot be read sets the
    // value to false, whatever an earlier check left there.
    const bool hasGenQo = match == ModelMatch::Same && HasGenQo(DeviceIdCommandSet(deviceId));
    SetNotifyRegValue(info.printerName, info.portName, L"GenQo", hasGenQo);
    return match;
}

std::optional<PollingPeriod> GetPollingPeriod(const CNestLog& log, std::uint32_t channel)
{
    constexpr std::uint32_t kNetworkSlowdown = 3;

    const MonitorBuffer* const run = CurrentRun(log, L"PrGetTimerValue");
    if (!run)
        return std::nullopt;
    const CBaseInfo& info = GetApp().baseInfo;
    std::uint16_t mode = run->wChannelMode;
    // Mode 0 means that the run has no mode from an opened channel yet. The caller's channel is
    // then selected, not opened, to learn its mode. With QBCH_NONE the mode stays 0 and the
    // connection counts as local.
    if (mode == 0 && channel != QBCH_NONE) {
        CQbApiChannel probe(NameMode::Printer, info.printerName);
        if (!probe.IsEnabled() || !SelectStatusChannel(probe, channel))
            return std::nullopt;
        mode = probe.SelectedChannel().mode;
    }

    const bool isNetwork = (mode & QBMODE_NETWORK) != 0;
    const CString setting = ReadDriverRegString(info.printerName, KelvDriverKey(info.driverName),
                                                isNetwork ? L"NetworkMonitoringTimer" : L"LocalMonitoringTimer");
    // Without a setting the default applies, tripled for a network connection if the caller named
    // a channel. A setting is taken as it stands, and one that reads as 0 leaves the period empty.
    if (setting.IsEmpty())
        return PollingPeriod{isNetwork, DefaultPeriod(isNetwork && channel != QBCH_NONE ? kNetworkSlowdown : 1)};
    if (const int period = ParseInt(setting)) // The first of a list with commas.
        return PollingPeriod{isNetwork, period};
    return PollingPeriod{isNetwork};
}

} // namespace kelv
