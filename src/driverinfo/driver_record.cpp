#include "driverinfo/driver_record.h"

#include <winspool.h>

namespace kelv {
namespace {

// Asks for the size, then for the data. Empty on failure.
template <class Query>
std::vector<BYTE> AskSpooler(Query query)
{
    DWORD needed = 0;
    query(nullptr, 0, &needed);
    std::vector<BYTE> records(needed);
    if (records.empty() || !query(records.data(), needed, &needed))
        return {};
    return records;
}

// Both levels begin with the members of level 2.
DriverRecord RecordAt(const std::vector<BYTE>& records, DriverInfoLevel level, size_t index)
{
    const size_t size = level == DriverInfoLevel::Two ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
    const auto& info = reinterpret_cast<const DRIVER_INFO_2W&>(records[index * size]);
    return {info.pName, info.pDriverPath, info.pDataFile};
}

} // namespace

std::optional<DriverRecord> ReadDriverRecord(HANDLE printer, DriverInfoLevel level)
{
    if (!printer)
        return std::nullopt;
    const auto record = AskSpooler([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return GetPrinterDriverW(printer, nullptr, static_cast<DWORD>(level), buffer, size, needed);
    });
    if (record.empty())
        return std::nullopt;
    return RecordAt(record, level, 0);
}

std::vector<DriverRecord> InstalledDrivers(DriverInfoLevel level)
{
    DWORD count = 0;
    const auto records = AskSpooler([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return EnumPrinterDriversW(nullptr, nullptr, static_cast<DWORD>(level), buffer, size, needed, &count);
    });
    std::vector<DriverRecord> drivers;
    for (DWORD index = 0; index < count && !records.empty(); ++index)
        drivers.push_back(RecordAt(records, level, index));
    return drivers;
}

CString InDirectory(const CString& directory, const CString& name)
{
    return directory.IsEmpty() ? name : directory + L"\\" + name;
}

} // namespace kelv
