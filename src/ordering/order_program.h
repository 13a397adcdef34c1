// Hands an order to the driver's order program, in an option file.
#pragma once

#include "platform/options.h"

namespace kelv {

// Adds the names of the process's printer.
void AddPrinterOptions(OptionText& options);

// The program is not waited for, and deletes the file.
bool StartOrderProgram(const CString& program, const OptionText& options);

} // namespace kelv
