#pragma once

#include "driverinfo/install_paths.h"
#include "platform/cstring.h"

#include <windows.h>

#include <functional>

namespace kelv {

// Makes an installer's parameters from its package's pattern: ' stands for ", and %DRV%, %QUE% and %MDL% for the
// names. Nothing in a name is taken for one of these, or can end the quotes around it.
[[nodiscard]] CString ExpandInstallerParameters(const CString& pattern, const PrinterNames& names);

// Who must have signed a downloaded installer: the subject of the signer's certificate as an X.500 text, from
// HKLM kPublisherKey, value kPublisherValue, which only an administrator can set; else what the deployment's build
// names (PublisherOfThisBuild). Empty when neither names one: then no installer runs, whoever signed it.
inline constexpr wchar_t kPublisherKey[] = L"Software\\Norvo\\KELV3";
inline constexpr wchar_t kPublisherValue[] = L"UnclogToolPublisher";
[[nodiscard]] CString InstallerPublisher();
// What the CMake variable KELV_UNCLOG_TOOL_PUBLISHER says: empty unless a maker sets it.
[[nodiscard]] CString PublisherOfThisBuild();

// Runs an installer and waits for it, but only if it is a program inside `folder`, its signature leads to a root that
// Windows trusts through certificates that are not revoked, and the publisher signed it. What runs is a copy of the
// bytes that were checked, alone in a new folder that is also its current folder, and closed to the user's other
// programs (PrivateFolder): in the user's temporary folder, or for an elevated process in the Windows folder's, which
// the user's environment does not choose. The copy is checked again there, and its path must open that very copy,
// before it starts, with the command of the machine's class for programs, not the user's. For an elevated process the
// signature's time stamp counts only under a root of the machine's, and the installer's TMP and TEMP name a folder
// of its own, made as its folder is. It runs in a job, which a process that it starts may leave by asking to.
// The wait ends once the installer's own process has ended and either no process of its job is left or `isInstalled`
// says that what it installs is in place, which it is asked again and again until then. The copy and the folders are
// removed once no process of the job is left: by a worker of their own when some still run, which nobody waits for.
// False when it was not run. Its exit code is traced, and does not decide.
bool RunDownloadedInstaller(HWND owner, const CString& installer, const CString& parameters, const CString& folder,
                            const std::function<bool()>& isInstalled);

} // namespace kelv
