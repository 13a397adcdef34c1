#include "printer/status_values.h"

#include "common/registry.h"
#include "printer/target_key.h"

namespace kelv {
namespace {

// Closed when the printer has no key.
CRegistry OpenTargetKey(const CString& printerName, const CString& netPrinterName)
{
    const auto path = FindTargetKey(printerName, netPrinterName);
    return path ? CRegistry(HKEY_CURRENT_USER, *path, CRegistry::Mode::Create) : CRegistry();
}

ComStatus GetFlag(const CString& printerName, const CString& netPrinterName, const wchar_t* name)
{
    const CRegistry key = OpenTargetKey(printerName, netPrinterName);
    if (!key.IsOpen())
        return ComStatus::Fresh;
    return static_cast<ComStatus>(key.QueryDWORDValue(name, static_cast<DWORD>(ComStatus::Taken)));
}

void SetFlag(const CString& printerName, const CString& netPrinterName, const wchar_t* name, ComStatus status)
{
    SetNotifyRegValue(printerName, netPrinterName, name, static_cast<std::uint32_t>(status));
}

} // namespace

std::optional<CString> FindTargetKey(const CString& printerName, const CString& netPrinterName)
{
    if (printerName.IsEmpty() && !netPrinterName.IsEmpty())
        return GetTargetPrnKey(netPrinterName, TargetList::Network);
    return GetTargetPrnKey(printerName, TargetList::Local);
}

bool SetStatusToReg(const CString& printerName, const CString& netPrinterName, std::span<const std::uint8_t> status,
                    std::uint32_t channel)
{
    CRegistry key = OpenTargetKey(printerName, netPrinterName);
    key.SetBinaryValue(L"Status", status);
    key.SetDWORDValue(L"Channel", channel);
    return key.IsOpen();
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
    SetFlag(printerName, netPrinterName, L"ComStatus", status);
}

ComStatus GetComStatus(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, L"ComStatus");
}

void SetComStatus2(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, L"ComStatus2", status);
}

ComStatus GetComStatus2(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, L"ComStatus2");
}

void SetComStatus3(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, L"ComStatus3", status);
}

ComStatus GetComStatus3(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, L"ComStatus3");
}

void SetComStatus5pp(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, L"ComStatus5pp", status);
}

ComStatus GetComStatus5pp(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, L"ComStatus5pp");
}

void SetComStatus4stck(const CString& printerName, const CString& netPrinterName, ComStatus status)
{
    SetFlag(printerName, netPrinterName, L"ComStatus4stck", status);
}

ComStatus GetComStatus4stck(const CString& printerName, const CString& netPrinterName)
{
    return GetFlag(printerName, netPrinterName, L"ComStatus4stck");
}

} // namespace kelv
