#include "standins/demo/onlooker.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "standins/state/store.h"
#include "statuswindow/resource_ids.h"
#include "support/screenshot.h"
#include "support/wait.h"

#include <stdexcept>

namespace onlooker {
using kelv::CString;

HWND FindStatusWindow()
{
    HWND window = nullptr;
    do
        window = FindWindowExW(nullptr, window, MAKEINTATOM(0x8002), nullptr); // the class of dialogs
    while (window && !IsWindowVisible(GetDlgItem(window, IDC_STATUS_OUTLINE)));
    return window;
}

CString HeadingOf(HWND window)
{
    wchar_t text[MAX_PATH] = {};
    SendDlgItemMessageW(window, IDC_STATUS_OUTLINE, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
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
    const int button = IsWindowVisible(GetDlgItem(window, IDC_SIMPLE_ACTION_BTN)) ? IDC_SIMPLE_ACTION_BTN : IDOK;
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

void SaveScreenshot(HWND window, const CString& name)
{
    const CString folder = kelv::JoinPath(kelv::FolderOf(standin::BinFolder()), L"demo");
    if (!kelv::CreateFolders(folder) || !rig::SavePng(rig::Capture(window), kelv::JoinPath(folder, name + L".png")))
        throw std::runtime_error("no screenshot could be written");
}

} // namespace onlooker
