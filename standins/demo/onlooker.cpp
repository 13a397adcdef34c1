#include "standins/demo/onlooker.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "standins/state/store.h"
#include "statuswindow/resource_ids.h"
#include "support/screenshot.h"
#include "support/wait.h"
#include "support/window.h"

#include <stdexcept>

namespace onlooker {
using kelv::CString;

// The host's windows and their controls are found as the tests find them, each list by one walk that Wine's server
// makes within one request by its source, and not by GetDlgItem or FindWindowExW after a window. Wine 10's server was
// seen to spin in its walk of a window's siblings from a given window (get_window_list), which by Wine 10's source
// GetDlgItem asks for from the dialog's first child; by the same source FindWindowExW after a window walks from that
// window (get_class_windows), and a window that its thread has unlinked meanwhile on its way to destroying it sends
// such a walk round the parent's list of unlinked windows for ever (docs/testing.md). Microsoft documents for
// EnumChildWindows alone what becomes of a window destroyed meanwhile.
HWND FindStatusWindow()
{
    for (const HWND window : rig::TopLevelWindows()) {
        if (rig::ClassOf(window) == L"#32770" && IsWindowVisible(rig::Control(window, IDC_STATUS_OUTLINE)))
            return window;
    }
    return nullptr;
}

CString HeadingOf(HWND window)
{
    wchar_t text[MAX_PATH] = {};
    SendMessageW(rig::Control(window, IDC_STATUS_OUTLINE), WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

HWND WaitForHeading(const CString& heading)
{
    if (!rig::WaitUntil([&] { return HeadingOf(FindStatusWindow()) == heading; }))
        throw std::runtime_error("the status window should have said \"" + kelv::ToNarrow(heading) + "\"");
    return FindStatusWindow();
}

void WaitUntilClosed()
{
    if (!rig::WaitUntil([] { return !FindStatusWindow(); }))
        throw std::runtime_error("the status window should have closed");
}

void Close(HWND window)
{
    // A window that offers a single action has that button in place of the usual one.
    const int button = IsWindowVisible(rig::Control(window, IDC_SIMPLE_ACTION_BTN)) ? IDC_SIMPLE_ACTION_BTN : IDOK;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(rig::Control(window, button)));
}

void SaveScreenshot(HWND window, const CString& name)
{
    const CString folder = kelv::JoinPath(kelv::FolderOf(standin::BinFolder()), L"demo");
    if (!kelv::CreateFolders(folder) || !rig::SavePng(rig::Capture(window), kelv::JoinPath(folder, name + L".png")))
        throw std::runtime_error("no screenshot could be written");
}

} // namespace onlooker
