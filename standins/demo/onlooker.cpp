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

// The controls of the host's windows are found as the tests find them, by one walk of a window's children, and not by
// GetDlgItem: under Wine 10 that lists a window's children in two requests, its first child and then that child's
// siblings, and a first child that the window's thread unlinks between the two, as it does when it destroys the window
// with its controls, sends Wine's server round its list of unlinked windows for ever (docs/testing.md).
HWND FindStatusWindow()
{
    HWND window = nullptr;
    do
        window = FindWindowExW(nullptr, window, MAKEINTATOM(0x8002), nullptr); // the class of dialogs
    while (window && !IsWindowVisible(rig::Control(window, IDC_STATUS_OUTLINE)));
    return window;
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
