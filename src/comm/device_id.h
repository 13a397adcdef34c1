// Items of an IEEE 1284 device ID, such as
// "MFG:NORVO;CMD:D4,GENQO;MDL:NV-100;".
#pragma once

#include "platform/cstring.h"

namespace kelv {

/// The text between the first "MDL:" and the next ";". Empty when either is
/// missing.
CString DeviceIdModel(const CString& deviceId);

/// The same for "CMD:".
CString DeviceIdCommandSet(const CString& deviceId);

/// Whether a command set has the genuine-ink commands, "GENQO".
bool HasGenQo(const CString& commandSet);

} // namespace kelv
