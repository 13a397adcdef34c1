#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <optional>
#include <vector>

namespace kelv {

// What the spooler says of a printer driver.
struct DriverRecord
{
    CString name;
    CString driverPath; // the driver's main file
    CString dataFile;
    CString helpFile; // at level three only
};

enum class DriverInfoLevel : DWORD { Two = 2, Three = 3 };

std::optional<DriverRecord> ReadDriverRecord(HANDLE printer, DriverInfoLevel level = DriverInfoLevel::Three);
// The drivers of this machine, for its own processor.
std::vector<DriverRecord> InstalledDrivers(DriverInfoLevel level = DriverInfoLevel::Three);

// The name alone when the directory is empty.
CString InDirectory(const CString& directory, const CString& name);

} // namespace kelv
