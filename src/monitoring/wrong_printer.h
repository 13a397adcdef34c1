#pragma once

#include "platform/cstring.h"

namespace kelv {

// The first other queue of the same driver whose printer gives a status; empty when there is none.
CString SelectWrongPrinter(const CString& printerName, const CString& driverName);

} // namespace kelv
