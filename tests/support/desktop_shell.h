#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <vector>

namespace rig {

// What the played desktop shell was asked to open.
struct DesktopOpening
{
    kelv::CString file;
    kelv::CString arguments; // Empty: none given.
    kelv::CString folder;    // Empty: none given.
    kelv::CString verb;      // Empty: none given, the type's default.
    int show = -1;           // -1: none given.

    bool operator==(const DesktopOpening&) const = default;
};

// The steps by which a program reaches the desktop's shell, the user's own, and has it open a file.
enum class DesktopShellStep {
    None,
    CreateShellWindows,
    FindDesktop,
    QueryBrowser,
    ActiveView,
    Background,
    Application,
    ShellExecute,
};

// Plays the desktop's shell for a module's CoCreateInstance of the shell's windows until the end of the scope; every
// other class reaches the real function. Wine's own desktop may or may not offer that chain, and a test should not
// depend on it either way. The step named in `failing` fails, and those after it are not reached. With
// `opensFiles`, the played shell then opens what it is asked with the real ShellExecuteW, as the user's would. One at
// a time.
class PlayedDesktopShell
{
public:
    explicit PlayedDesktopShell(HMODULE module, DesktopShellStep failing = DesktopShellStep::None,
                                bool opensFiles = false);
    ~PlayedDesktopShell();
    PlayedDesktopShell(const PlayedDesktopShell&) = delete;
    PlayedDesktopShell& operator=(const PlayedDesktopShell&) = delete;

    // False when the module does not import CoCreateInstance.
    bool IsPlayed() const { return m_former != nullptr; }
    // Oldest first.
    static std::vector<DesktopOpening> Openings();
    // Each step that was reached, in order.
    static std::vector<DesktopShellStep> StepsReached();

private:
    HMODULE m_module;
    void* m_former;
};

} // namespace rig
