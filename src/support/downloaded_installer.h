#pragma once

#include "driverinfo/install_paths.h"
#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Makes an installer's parameters from its package's pattern: ' stands for ", and %DRV%, %QUE% and %MDL% for the
// names. Nothing in a name is taken for one of these, or can end the quotes around it.
[[nodiscard]] CString ExpandInstallerParameters(const CString& pattern, const PrinterNames& names);

// Who must have signed a downloaded installer: the subject of the signer's certificate as an X.500 text, from
// HKLM kPublisherKey, value kPublisherValue. Only an administrator can name another publisher.
inline constexpr wchar_t kPublisherKey[] = L"Software\\Norvo\\KELV3";
inline constexpr wchar_t kPublisherValue[] = L"UnclogToolPublisher";
// The publisher of the sample package.
inline constexpr wchar_t kSamplePublisher[] = L"CN=Kelv test publisher";
[[nodiscard]] CString InstallerPublisher();

// Runs an installer and waits for it, but only if it is a program inside `folder`, its signature leads to a root that
// Windows trusts through certificates that are not revoked, and the publisher signed it. What runs is a copy of the
// bytes that were checked, alone in a new folder of the temporary folder that is also its current folder, and closed
// to the user's other programs; the copy is checked again there before it starts. The copy and the folder are removed
// when it has ended. False when it was not run. Its exit code is ignored.
bool RunDownloadedInstaller(HWND owner, const CString& installer, const CString& parameters, const CString& folder);

} // namespace kelv
