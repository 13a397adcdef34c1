#pragma once

#include "platform/cstring.h"

namespace kelv {

inline constexpr int kExpectedModel = 1;
inline constexpr int kNotExpectedModel = -1;

// Whether the printer's device ID names `expectedModel`, in any case; a device ID that cannot be read gives the
// communication layer's negative code. Notes in the application object whether the printer has the genuine-ink
// commands.
int CheckModelID(const CString& printerName, const CString& expectedModel);

} // namespace kelv
