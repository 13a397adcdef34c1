// The keys of a driver under HKEY_LOCAL_MACHINE, which are opened with QOAUDFRegistry.
#pragma once

#include "platform/format.h"

namespace kelv {

inline CString MachineKey(const CString& driverName)
{
    return FormatText(L"SOFTWARE\\NORVO\\PRINTER\\%s", driverName);
}

// The subkey for one printer or one device.
inline CString MachineKey(const CString& driverName, const CString& name)
{
    return MachineKey(driverName) + L'\\' + name;
}

// The links that the driver's installation registers for ordering supplies, and its texts for the cartridges.
inline CString OrderingLinksKey(const CString& driverName)
{
    return FormatText(L"software\\NORVO\\%s IO_URL", driverName);
}

} // namespace kelv
