// The notices as a host asks for them, for the process's printer. The results are those of app/window_scope.h;
// kWindowFailed also when the same notice is open for the printer.
#pragma once

#include "notices/open_notices.h"

#include <optional>

namespace kelv {

class CNestLog;

int RunPrintNotice(const CString& printerName, const CNestLog& log);
// Without a kind, only the set-up is made. `flags` are the quality notice's.
int RunGenericNotice(std::optional<Notice> notice, const CString& printerName, DWORD flags, const CNestLog& log);

// Also acts on the answer.
int RunEntryIconQuestion(const CString& printerName, const CNestLog& log);

} // namespace kelv
