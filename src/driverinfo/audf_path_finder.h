#pragma once

#include "platform/cstring.h"

namespace kelv {

// Finds the driver's registry-access module ("AUDF") for a wide (wchar_t) or an ANSI (char) loader. Each operation
// gives the path to try, which need not exist: a bare name when the driver's directory is unknown, empty when there is
// nothing to try.
template <class Char>
struct CAudfPathFinder
{
    static CString ForPrinter(const CString& printerName);
    static CString ForDriver(const CString& driverName);
    static CString ForDataFile(const CString& vifFile);
};

} // namespace kelv
