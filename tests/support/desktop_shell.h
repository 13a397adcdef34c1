#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <utility>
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

// The step at which the played desktop shell's process or token fails to give an elevated process the user's rights.
enum class ShellTokenStep {
    None,
    ShellWindow,      // GetShellWindow finds none.
    OpenProcess,      // OpenProcess of the shell's process is refused.
    OpenProcessToken, // OpenProcessToken of that process is refused.
    Duplicate,        // DuplicateTokenEx of the shell's token is refused.
    Impersonate,      // SetThreadToken with a duplicate of it is refused.
};

struct ShellToken
{
    bool isOtherUser = false; // Its TokenUser is another user's.
    bool isElevated = false;  // Its TokenElevation.
    ShellTokenStep failing = ShellTokenStep::None;
};

// Plays the desktop shell's process and its token for a module's GetShellWindow, GetWindowThreadProcessId,
// OpenProcess, OpenProcessToken, GetTokenInformation, DuplicateTokenEx and SetThreadToken until the end of the scope.
// The shell's token is a new duplicate of this process's own, which answers TokenUser and TokenElevation as played;
// every other window, process and token reaches the real functions. What the module does with a duplicate of it,
// impersonating it and reverting, is Wine's own, so a case can ask what the thread's token is at any call: Wine checks
// no file's access list, and Windows' rule that whoever impersonates the user opens files with the user's rights
// ("Client Impersonation") is taken on trust. A PlayedElevation of the same module plays the module's own token, in
// either order of the two. One at a time.
class PlayedShellToken
{
public:
    explicit PlayedShellToken(HMODULE module, ShellToken played = {});
    ~PlayedShellToken();
    PlayedShellToken(const PlayedShellToken&) = delete;
    PlayedShellToken& operator=(const PlayedShellToken&) = delete;

    // False when the module lacks one of those imports.
    bool IsPlayed() const { return m_isPlayed; }

    // Whether this thread now impersonates a duplicate of the played shell's token; and any token at all.
    static bool ActsAsShellsUser();
    static bool HasThreadToken();
    // Whether the token is the played shell's, or a duplicate of it.
    static bool IsShells(HANDLE token);
    // How many times the module looked for the shell's window.
    static int Lookups();
    // What each duplicate of the shell's token was asked to be, oldest first.
    static std::vector<std::pair<SECURITY_IMPERSONATION_LEVEL, TOKEN_TYPE>> Duplicates();

private:
    std::vector<std::pair<const char*, void*>> m_patches;
    HMODULE m_module;
    bool m_isPlayed = true;
};

} // namespace rig
