// The work of the ink exports that read no status; kelv/ink.h describes their arguments and results.
#pragma once

#include "common/trace_log.h"
#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

int GetKelvSpec1(const CString& printerName, void* data, DWORD& size);
int GetStaticInkInfo1(const CString& printerName, void* data, DWORD& size);
// These two trace into the scope of their export, which has no worker of its own.
int GetKelvMonitorTimer(const CNestLog& log, const CString& printerName, DWORD& network, DWORD& period);
int GetInkName(const CNestLog& log, const CString& printerName, DWORD colorCode, wchar_t* name, DWORD& size);

} // namespace kelv
