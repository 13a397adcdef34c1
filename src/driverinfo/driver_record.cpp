#include "driverinfo/driver_record.h"

#include "common/spooler_query.h"

namespace kelv {
namespace {

// Both levels begin with the members of level 2.
DriverRecord RecordAt(const SpoolerRecords<BYTE>& records, DriverInfoLevel level, size_t index)
{
    const size_t size = level == DriverInfoLevel::Two ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
    const auto& info = reinterpret_cast<const DRIVER_INFO_2W&>(records.Get()[index * size]);
    const wchar_t* helpFile =
        level == DriverInfoLevel::Three ? reinterpret_cast<const DRIVER_INFO_3W&>(info).pHelpFile : nullptr;
    return {info.pName, info.pDriverPath, info.pDataFile, helpFile};
}

} // namespace

std::optional<DriverRecord> ReadDriverRecord(HANDLE printer, DriverInfoLevel level)
{
    if (!printer)
        return std::nullopt;
    const auto record = QuerySpooler<BYTE>([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return GetPrinterDriverW(printer, nullptr, static_cast<DWORD>(level), buffer, size, needed);
    });
    if (!record)
        return std::nullopt;
    return RecordAt(record, level, 0);
}

std::vector<DriverRecord> InstalledDrivers(DriverInfoLevel level)
{
    DWORD count = 0;
    const auto records = QuerySpooler<BYTE>([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return EnumPrinterDriversW(nullptr, nullptr, static_cast<DWORD>(level), buffer, size, needed, &count);
    });
    std::vector<DriverRecord> drivers;
    for (DWORD index = 0; index < count && records; ++index)
        drivers.push_back(RecordAt(records, level, index));
    return drivers;
}

CString InDirectory(const CString& directory, const CString& name)
{
    return directory.IsEmpty() ? name : directory + L"\\" + name;
}

} // namespace kelv
