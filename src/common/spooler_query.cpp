#include "common/spooler_query.h"

namespace kelv {

SpoolerRecords<PRINTER_INFO_2W> ReadPrinterInfo(HANDLE printer)
{
    if (!printer)
        return {};
    return QuerySpooler<PRINTER_INFO_2W>(
        [&](BYTE* buffer, DWORD size, DWORD* needed) { return GetPrinterW(printer, 2, buffer, size, needed); });
}

std::optional<Bytes> ReadPrinterData(HANDLE printer, const wchar_t* name, const wchar_t* key)
{
    if (!printer)
        return std::nullopt;
    Bytes value;
    DWORD size = 0;
    DWORD result = GetPrinterDataExW(printer, key, name, nullptr, nullptr, 0, &size);
    if (result == ERROR_MORE_DATA) {
        value.resize(size);
        result = GetPrinterDataExW(printer, key, name, nullptr, value.data(), size, &size);
    }
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    value.resize(size);
    return value;
}

} // namespace kelv
