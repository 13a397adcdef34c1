// A copy of a module whose only resource is one string, for texts that no sample module has.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace rig {

// Copies `module` to a scratch file called `name` and gives it a string table that holds `text` as string `id` and
// nothing else. Gives the copy's path.
kelv::CString ModuleWithString(const kelv::CString& module, const kelv::CString& name, UINT id,
                               const kelv::CString& text);

} // namespace rig
