#include "printer/status_values.h"

#include "common/registry.h"
#include "printer/target_key.h"

namespace kelv {
namespace {

// Closed when the printer has no key.
CRegistry OpenTargetKey(const std::optional<CString>& path)
{
    return path ? CRegistry(HKEY_CURRENT_USER, *path, CRegistry::Mode::Create) : CRegistry();
}

CRegistry OpenTargetKey(const CString& printerName, const CString& netPrinterName)
{
    return OpenTargetKey(FindTargetKey(printerName, netPrinterName));
}

const wchar_t* FlagName(ComFlag flag)
{
    switch (flag) {
    case ComFlag::StatusWindow:
        return L"ComStatus";
    case ComFlag::WaitAlerts:
        return L"ComStatus2";
    case ComFlag::InkZMode:
        return L"ComStatus3";
    case ComFlag::PPMode:
        return L"ComStatus5pp";
    case ComFlag::StackerMode:
        return L"ComStatus4stck";
    }
    return L"ComStatus";
}

ComStatus GetFlag(const CString& printerName, const CString& netPrinterName, ComFlag flag)
{
    const CRegistry key = OpenTargetKey(printerName, netPrinterName);
    if (!key.IsOpen())
        return ComStatus::Fresh;
    return static_cast<ComStatus>(key.QueryDWORDValue(FlagName(flag), static_cast<DWORD>(ComStatus::Taken)));
}

void SetFlag(const CString& printerName, const CString& netPrinterName, ComFlag flag, ComStatus status)
{
    StatusValueWriter(printerName, netPrinterName).SetFlag(flag, status);
}

} // namespace

std::optional<CString> FindTargetKey(const CString& printerName, const CString& netPrinterName)
{
    if (printerName.IsEmpty() && !netPrinterName.IsEmpty())
        return GetTargetPrnKey(netPrinterName, TargetList::Network);
    return GetTargetPrnKey(printerName, TargetList::Local);
}

StatusValueWriter::StatusValueWriter(const CString& printerName, const CString& netPrinterName)
    : m_key(OpenTargetKey(printerName, netPrinterName))
{
}

StatusValueWriter::StatusValueWriter(const std::optional<CString>& targetKey) : m_key(OpenTargetKey(targetKey)) {}

bool StatusValueWriter::SetStatus(std::span<const std::uint8_t> status, std::uint32_t channel)
{
    m_key.SetBinaryValue(L"Status", status);
    m_key.SetDWORDValue(L"Channel", channel);
    return m_key.IsOpen();
}

void StatusValueWriter::SetFlag(ComFlag flag, ComStatus status)
{
    m_key.SetDWORDValue(FlagName(flag), static_cast<std::uint32_t>(status));
}

bool SetStatusToReg(const CString& printerName, const CString& netPrinterName, std::span<const std::uint8_t> status,
                    std::uint32_t channel)
{
    return StatusValueWriter(printerName, netPrinterName).SetStatus(status, channel);
}

bool SetNotifyRegValue(const CString& printerName, const CString& netPrinterName, const wchar_t* valueName,
                       std::uint32_t value)
{
    return OpenTargetKey(printerName, netPrinterName).SetDWORDValue(valueName, value);
}

bool SetPrintNotifyInkRemain(const CString& printerName, const CString& netPrinterName,
                             std::span<const std::uint8_t> levels)
{
    return OpenTargetKey(printerName, netPrinterName).SetBinaryValue(L"PrintNotifyInkRemain", levels);
}

std::optional<StoredStatus> GetStatusFromReg(const CString& targetKey)
{
    const CRegistry key(HKEY_CURRENT_USER, targetKey);
    auto reply = key.QueryBinaryValue(L"Status");
    if (!reply)
        return std::nullopt;
    return StoredStatus{.reply = std::move(*reply), .channel = key.QueryDWORDValue(L"Channel", 0)};
}

void SetComStatus(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, ComFlag::StatusWindow, status);
}

ComStatus GetComStatus(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, ComFlag::StatusWindow);
}

void SetComStatus2(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, ComFlag::WaitAlerts, status);
}

ComStatus GetComStatus2(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, ComFlag::WaitAlerts);
}

void SetComStatus3(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, ComFlag::InkZMode, status);
}

ComStatus GetComStatus3(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, ComFlag::InkZMode);
}

void SetComStatus5pp(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, ComFlag::PPMode, status);
}

ComStatus GetComStatus5pp(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, ComFlag::PPMode);
}

void SetComStatus4stck(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, ComFlag::StackerMode, status);
}

ComStatus GetComStatus4stck(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, ComFlag::StackerMode);
}

} // namespace kelv
