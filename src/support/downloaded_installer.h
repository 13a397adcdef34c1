#pragma once

#include "driverinfo/install_paths.h"
#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Makes an installer's parameters from its package's pattern: ' stands for ", and %DRV%, %QUE% and %MDL% for the
// names. Nothing in a name is taken for one of these, or can end the quotes around it.
[[nodiscard]] CString ExpandInstallerParameters(const CString& pattern, const PrinterNames& names);

// Runs an installer and waits for it, but only if it lies inside `folder` and Windows trusts its signature. False when
// it was not run. Its exit code is ignored.
bool RunDownloadedInstaller(HWND owner, const CString& installer, const CString& parameters, const CString& folder);

} // namespace kelv
