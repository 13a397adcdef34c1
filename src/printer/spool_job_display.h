#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// The shell's window that lists a printer's jobs.
class CSpoolJobDisplay
{
public:
    // False only for an empty name: the shell itself reports a printer that it cannot open.
    static bool Open(const CString& printerName, HWND owner);
};

} // namespace kelv
