#include "kelv/monitoring.h"

#include "app/application.h"
#include "common/trace_log.h"
#include "exports/host_memory.h"
#include "monitoring/file_job.h"
#include "monitoring/monitoring_run.h"
#include "monitoring/registry_defaults.h"
#include "monitoring/status_poll.h"
#include "platform/guard.h"

#include <cstring>

using namespace kelv;

namespace {

int ResultOf(bool succeeded)
{
    return succeeded ? KELV_MONITOR_OK : KELV_MONITOR_FAILED;
}

void TraceNames(const CNestLog& log, const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                const wchar_t* model)
{
    log.Write(L"PrinterName = %s, DriverName = %s, PortName = %s, ModelID = %s\n", printer, driver, port, model);
}

// A host may keep the record in a byte buffer, at any alignment.
ByteSpan BytesOfJob(const void* job)
{
    DWORD totalSize = 0;
    if (job)
        std::memcpy(&totalSize, job, sizeof(totalSize));
    return {static_cast<const std::uint8_t*>(job), totalSize};
}

} // namespace

int PrSetRegDefaultValue(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                         const wchar_t* modelId, const wchar_t* modelDataFile)
{
    return GuardExport(KELV_MONITOR_FAILED, [&] {
        const CNestLog log(L"PrSetRegDefaultValue()");
        TraceNames(log, printerName, driverName, portName, modelId);
        log.Write(L"DatFileName = %s\n", modelDataFile);
        return static_cast<int>(WriteRegistryDefaults(log, printerName, driverName, portName, modelId, modelDataFile));
    });
}

int PrReleaseRegistry(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                      const wchar_t* modelId)
{
    return GuardExport(KELV_MONITOR_FAILED, [&] {
        const CNestLog log(L"PrReleaseRegistry()");
        TraceNames(log, printerName, driverName, portName, modelId);
        return ResultOf(GetApp().baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId) !=
                        PrinterInfoState::Unset);
    });
}

int PrMonitoringStart(HWND monitorWindow, const wchar_t* printerName, const wchar_t* driverName,
                      const wchar_t* portName, const wchar_t* modelId, const wchar_t* modelDataFile,
                      const wchar_t* resourceModule, const JobInfoBlob* job)
{
    return GuardExport(KELV_MONITOR_FAILED, [&] {
        const CNestLog log(L"PrMonitoringStart()");
        TraceNames(log, printerName, driverName, portName, modelId);
        log.Write(L"hMonWnd = %p, DatFileName = %s, ResourceName = %s, pJobInfo = %p\n", monitorWindow, modelDataFile,
                  resourceModule, job);
        GetApp().baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId, modelDataFile,
                                                resourceModule);
        if (const auto fileJob = IsPrintingPortFile(BytesOfJob(job))) {
            WaitForPrintingCompletion(printerName, driverName, *fileJob);
            return KELV_MONITOR_FAILED;
        }
        return ResultOf(StartRun(log, monitorWindow));
    });
}

int PrGetChannel(DWORD* channel)
{
    SetOut(channel, 0);
    return GuardExport(KELV_MONITOR_FAILED, [&] {
        const CNestLog log(L"PrGetChannel()");
        const OpenedStatusChannel opened = OpenStatusChannel(log);
        SetOut(channel, opened.number);
        return ResultOf(opened.isOpen);
    });
}

int PrCheckModelID()
{
    return GuardExport(KELV_MODEL_UNKNOWN, [] {
        const CNestLog log(L"PrCheckModelID()");
        return static_cast<int>(CheckMonitoredModel(log));
    });
}

DWORD PrGetTimerValue(DWORD channel, BOOL* isNetwork)
{
    return GuardExport(KELV_NO_PERIOD, [&] {
        const CNestLog log(L"PrGetTimerValue()");
        const auto polling = GetPollingPeriod(log, channel);
        if (!polling)
            return KELV_NO_PERIOD;
        SetOut(isNetwork, polling->isNetwork);
        return polling->period.value_or(KELV_NO_PERIOD);
    });
}

int PrGetStatus(int quietErrors, BOOL* popUp, BOOL* playSound, DWORD* printing, DWORD* realStatus, DWORD* simpleStatus)
{
    return GuardExport(KELV_POLL_FAILED, [&] {
        const CNestLog log(L"PrGetStatus()");
        const auto poll = PollStatus(log, quietErrors);
        if (!poll)
            return KELV_POLL_DELIVERED; // What hosts get, and may rely on, outside a run.
        SetOut(popUp, poll->popUp);
        SetOut(playSound, poll->playSound);
        SetOut(printing, poll->printing);
        SetOut(realStatus, poll->realStatus);
        if (poll->simpleStatus)
            SetOut(simpleStatus, *poll->simpleStatus);
        return static_cast<int>(poll->result);
    });
}

int PrMonitoringEnd()
{
    return GuardExport(KELV_MONITOR_FAILED, [] {
        const CNestLog log(L"PrMonitoringEnd()");
        return ResultOf(EndRun());
    });
}
