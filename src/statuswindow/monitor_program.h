#pragma once

#include "platform/cstring.h"
#include "platform/options.h"

#include <functional>

// The separate monitor program, which shows what must outlast the status window: the print queue, notices, offers.
namespace kelv {

// The program of the process's printer; empty when it is not installed.
[[nodiscard]] CString FindMonitorProgram();

// Starts it with an option file, which is then the program's to delete. On failure no file is left.
bool StartMonitorProgram(const OptionText& options,
                         const std::function<void(const CString& commandLine)>& announce = {});

} // namespace kelv
