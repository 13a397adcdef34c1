#pragma once

#include "platform/cstring.h"

namespace kelv {

// The name of a kernel object that belongs to one printer: `prefix`, then the name with "_" for each backslash.
inline CString PrinterObjectName(const wchar_t* prefix, const CString& printerName)
{
    CString name = prefix + printerName;
    name.Replace(L'\\', L'_');
    return name;
}

} // namespace kelv
