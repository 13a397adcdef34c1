#include "scenarios/host.h"

#include "support/diagnostics.h"

namespace rig {

ReachablePrinter::ReachablePrinter(const standin::InstallOptions& options)
    : DriverPackage(standin::InstallDriver(options))
{
    if (options.connection == standin::Connection::Shared)
        service.emplace();
}

void ReachablePrinter::Report(standin::printer::Condition condition) const
{
    standin::printer::SetStatus(standin::printer::SampleStatus(model, condition).Binary());
}

int SetDefaults(const standin::DriverPackage& driver)
{
    return KELV(PrSetRegDefaultValue)(driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                                      driver.modelId.c_str(), nullptr);
}

int StartMonitoring(const standin::DriverPackage& driver, const JobInfoBlob* job)
{
    return KELV(PrMonitoringStart)(nullptr, driver.printerName.c_str(), driver.driverName.c_str(),
                                   driver.portName.c_str(), driver.modelId.c_str(), nullptr, nullptr, job);
}

void StartRun(const standin::DriverPackage& driver)
{
    if (StartMonitoring(driver) != KELV_MONITOR_OK || KELV(PrGetChannel)(nullptr) != KELV_MONITOR_OK)
        AbortCase(L"the monitoring run does not start");
}

void PrintTo(const Polled& polled, std::ostream* out)
{
    *out << "result " << polled.result << ", pop-up " << polled.popUp << ", sound " << polled.playSound << ", printing "
         << polled.printing << ", real " << polled.real << ", simple " << polled.simple;
}

Polled Poll(int quietErrors)
{
    Polled polled;
    polled.result = KELV(PrGetStatus)(quietErrors, &polled.popUp, &polled.playSound, &polled.printing, &polled.real,
                                      &polled.simple);
    return polled;
}

std::optional<DWORD> UserNumber(const CString& key, const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS result = RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return result == ERROR_SUCCESS ? std::optional(value) : std::nullopt;
}

kelv::Bytes UserBytes(const CString& key, const wchar_t* name)
{
    DWORD size = 0;
    RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, nullptr, nullptr, &size);
    kelv::Bytes bytes(size);
    RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY, nullptr, bytes.data(), &size);
    bytes.resize(size);
    return bytes;
}

void SetUserNumber(const CString& key, const wchar_t* name, DWORD value)
{
    EXPECT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, sizeof(value)), ERROR_SUCCESS);
}

void SetUserBytes(const CString& key, const wchar_t* name, kelv::ByteSpan value)
{
    EXPECT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_BINARY, value.data(), static_cast<DWORD>(value.size())),
              ERROR_SUCCESS);
}

} // namespace rig
