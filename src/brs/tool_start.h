#pragma once

#include "platform/cstring.h"

namespace kelv {

// Starts a tool with the option /P and the printer's name. A name that is longer than the path of an option file is
// handed over in such a file, which the tool deletes.
bool RunToolWithOptionFile(const CString& toolPath, const CString& printerName);

} // namespace kelv
