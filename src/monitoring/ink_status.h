// The work of the ink exports that read a status; kelv/ink.h describes their arguments and results.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

int GetInkStatus1(const CString& printerName, void* data, DWORD& size);
int GetInkStatusEx1(const CString& printerName, void* data, DWORD& size);

} // namespace kelv
