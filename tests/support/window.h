#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <functional>
#include <vector>

// Finding, reading and working windows as a user does. They may belong to any thread or process of the case.
namespace rig {

// The visible top-level windows, the topmost first.
std::vector<HWND> TopLevelWindows();
std::vector<HWND> Descendants(HWND window);

// Each gives a visible top-level window; null when there is none.
HWND FindTopLevel(const std::function<bool(HWND)>& matches);
HWND FindWindowWithControl(int id);
// One whose title, or a visible control's text, contains `text`.
HWND FindWindowShowing(const kelv::CString& text);

// Each ends the case when no such window appears.
HWND WaitForWindow(const std::function<bool(HWND)>& matches);
HWND WaitForWindowWithControl(int id);
HWND WaitForWindowShowing(const kelv::CString& text);
[[nodiscard]] bool WaitUntilClosed(HWND window);

// A control at any depth, a visible one if there is a choice; null when there is none.
HWND Control(HWND window, int id);
kelv::CString TextOf(HWND window);
kelv::CString TextOf(HWND window, int id);
kelv::CString ClassOf(HWND window);
// The title and the texts of all visible controls, one a line.
kelv::CString VisibleText(HWND window);
bool IsShown(HWND window, int id);
bool IsChecked(HWND window, int id);

// Clicks a control, once it is visible and enabled. It does not wait for what the click starts, except that a check box
// or a radio button has changed when it returns.
void Press(HWND window, int id);
// As the close box does.
void Close(HWND window);

// Every visible window and its controls, for a failure's message.
kelv::CString DescribeWindows();

// Notes the class of each window, shown or hidden, that the thread which makes it makes while it lives: for a call
// that must make none. A dialog's class is "#32770".
class WindowsMadeHere
{
public:
    WindowsMadeHere();
    ~WindowsMadeHere();
    WindowsMadeHere(const WindowsMadeHere&) = delete;
    WindowsMadeHere& operator=(const WindowsMadeHere&) = delete;

    const std::vector<kelv::CString>& Classes() const { return m_classes; }

private:
    HHOOK m_hook;
    std::vector<kelv::CString> m_classes;
};

} // namespace rig
