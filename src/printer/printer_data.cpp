#include "printer/printer_data.h"

#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "driverinfo/install_paths.h"
#include "platform/ini_file.h"

#include <cstring>

namespace kelv {
namespace {

// A GUID in braces with its terminator.
constexpr size_t kTaskGuidBytes = 39 * sizeof(wchar_t);

struct PrinterValue
{
    OpenPrinterResult opened = OpenPrinterResult::BadName;
    std::optional<Bytes> data;
};

// Falls back to the default rights when `access` is refused.
PrinterValue ReadValue(const CString& printerName, const wchar_t* name, ACCESS_MASK access = PRINTER_ALL_ACCESS)
{
    PrinterValue value;
    if (printerName.IsEmpty())
        return value;
    for (const ACCESS_MASK attempt : {access, ACCESS_MASK{0}}) {
        const OpenedPrinter printer(printerName, attempt);
        value = {printer.Result(), ReadPrinterData(printer.Get(), name)};
        if (printer)
            break;
    }
    return value;
}

std::optional<DWORD> AsNumber(const std::optional<Bytes>& data)
{
    DWORD number = 0;
    if (!data || data->size() > sizeof number)
        return std::nullopt;
    if (!data->empty())
        std::memcpy(&number, data->data(), data->size());
    return number;
}

} // namespace

std::optional<bool> IsUpdaterTaskGUID(const CString& printerName)
{
    const PrinterValue value = ReadValue(printerName, L"TaskGUID", READ_CONTROL | PRINTER_ACCESS_USE);
    if (value.opened != OpenPrinterResult::Opened)
        return std::nullopt;
    return value.data && value.data->size() >= kTaskGuidBytes;
}

DWORD GetKelvSettingData(const CString& printerName)
{
    const PrinterValue value = ReadValue(printerName, L"KELVSetting");
    if (value.opened == OpenPrinterResult::SpoolerRefused || value.opened == OpenPrinterResult::NoMutex)
        return 1;
    return AsNumber(value.data).value_or(0);
}

std::optional<std::vector<std::uint8_t>> ReadDisableKelvFunc(const CString& printerName)
{
    return ReadValue(printerName, L"QO_DISABLE_KELVFUNC").data;
}

std::optional<DWORD> ReadDisableUpdate(const CString& printerName)
{
    return AsNumber(ReadValue(printerName, L"QO_DISABLE_UPDATE").data);
}

bool IsGroupingTrayIcon(const CString& driverName, const CString& printerName, const CString& modelId)
{
    if (driverName.IsEmpty() || printerName.IsEmpty() || modelId.IsEmpty())
        return false;
    return ReadIniInt(GetProfileValue({driverName, modelId, printerName}), modelId, L"GroupingTrayIcon") == 1;
}

} // namespace kelv
