/*
 * Finds, reads and clicks windows through handles and messages. The Find functions take a single
 * look, and the WaitFor functions repeat it through Await, which polls with WaitUntil and ends the
 * case when time runs out; Press waits the same way before it clicks. WindowsMadeHere works apart
 * from these: its hook on the current thread writes class names into the vector that t_classesMade
 * points to.
 */
#include "support/window.h"

#include "platform/format.h"
#include "support/diagnostics.h"
#include "support/wait.h"

#include <algorithm>

namespace rig {
namespace {

using kelv::CString;
using kelv::FormatText;

constexpr int kTextCapacity = 8192;

bool IsToggle(HWND control)
{
    // The button types are numbers in the low bits, not flags, so they are masked out and compared
    // whole. Other classes use the same bits for other things, hence the test of the class as
    // well.
    const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    return ClassOf(control).EqualsNoCase(L"Button") &&
           (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON);
}

HWND Await(const CString& what, const std::function<HWND()>& find)
{
    HWND found = nullptr;
    // The handle is kept from the very look that succeeded, so no second search can give a
    // different answer.
    if (!WaitUntil([&] { return (found = find()) != nullptr; }))
        AbortCase(L"waited in vain for " + what);
    return found;
}

} // namespace

HWND FindTopLevel(const std::function<bool(HWND)>& matches)
{
    const std::vector<HWND> windows = TopLevelWindows();
    const auto found = std::ranges::find_if(windows, matches);
    return found == windows.end() ? nullptr : *found;
}

HWND FindWindowWithControl(int id)
{
    return FindTopLevel([id](HWND window) { return IsShown(window, id); });
}

HWND FindWindowShowing(const CString& text)
{
    return FindTopLevel([&](HWND window) { return VisibleText(window).Contains(text); });
}

HWND WaitForWindow(const std::function<bool(HWND)>& matches)
{
    return Await(L"a window", [&] { return FindTopLevel(matches); });
}

HWND WaitForWindowWithControl(int id)
{
    return Await(FormatText(L"a window with control %d", id), [id] { return FindWindowWithControl(id); });
}

HWND WaitForWindowShowing(const CString& text)
{
    return Await(FormatText(L"a window showing \"%s\"", text), [&] { return FindWindowShowing(text); });
}

bool WaitUntilClosed(HWND window)
{
    return WaitUntil([window] { return !IsWindow(window); });
}

CString TextOf(HWND window)
{
    CString text;
    // WM_GETTEXT is sent because GetWindowText does not fetch the text of a control in another
    // process. The result is built anew from the buffer up to its terminator, at most 8191
    // characters.
    DWORD_PTR length = 0;
    // A busy window answers late; only a hung one is given up on.
    SendMessageTimeoutW(window, WM_GETTEXT, kTextCapacity, reinterpret_cast<LPARAM>(text.GetBuffer(kTextCapacity)), 0,
                        static_cast<UINT>(TimeBound(kDeadline).count()), &length);
    // A picture control answers with a marker and a resource number.
    return text.GetAt(0) == 0xFFFF ? CString() : CString(text.GetString());
}

CString TextOf(HWND window, int id)
{
    return TextOf(Control(window, id));
}

CString VisibleText(HWND window)
{
    CString all = TextOf(window) + L'\n';
    for (const HWND control : Descendants(window)) {
        const CString text = IsWindowVisible(control) ? TextOf(control) : CString();
        if (!text.IsEmpty())
            all += text + L'\n';
    }
    return all;
}

bool IsShown(HWND window, int id)
{
    // IsWindowVisible also asks for visible parents, so a control in a hidden window does not
    // count as shown.
    return IsWindowVisible(Control(window, id));
}

bool IsChecked(HWND window, int id)
{
    return SendMessageW(Control(window, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Press(HWND window, int id)
{
    // The control is looked up afresh each time, as it may be made late or made again. The window
    // must be enabled too: a modal dialog disables its owner but not the owner's controls.
    const HWND control = Await(FormatText(L"control %d to be visible and enabled", id), [&] {
        const HWND found = Control(window, id);
        return IsWindowVisible(found) && IsWindowEnabled(found) && IsWindowEnabled(window) ? found : nullptr;
    });
    if (IsToggle(control)) {
        // Sent, not posted, so that the click has been handled when Press returns.
        SendMessageW(control, BM_CLICK, 0, 0);
    } else if (ClassOf(control).EqualsNoCase(L"Button")) {
        // Posted, because the handler may open a modal dialog, and a sent message would return
        // only after that closes.
        PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
    } else {
        // Clicks near the top left corner but inside the control: at (8, 8) for one of 100 by 20
        // pixels, at (5, 3) for one of 10 by 6.
        RECT area{};
        GetClientRect(control, &area);
        const LPARAM point = MAKELPARAM(std::min<LONG>(area.right / 2, 8), std::min<LONG>(area.bottom / 2, 8));
        PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(control, WM_LBUTTONUP, 0, point);
    }
}

void Close(HWND window)
{
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

namespace {

// A hook procedure gets no pointer of its caller's, so the vector is reached through this. It
// holds one vector a thread, so only one WindowsMadeHere may live in a thread at a time.
thread_local std::vector<CString>* t_classesMade = nullptr;

LRESULT CALLBACK NoteWindowMade(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_classesMade) {
        // The class may be given as an atom in place of a string; it is then written as its
        // number, such as "#32770".
        const LPCWSTR name = reinterpret_cast<const CBT_CREATEWNDW*>(lParam)->lpcs->lpszClass;
        t_classesMade->push_back(IS_INTRESOURCE(name) ? FormatText(L"#%u", LOWORD(reinterpret_cast<ULONG_PTR>(name)))
                                                      : CString(name));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

WindowsMadeHere::WindowsMadeHere() : m_hook(SetWindowsHookExW(WH_CBT, &NoteWindowMade, nullptr, GetCurrentThreadId()))
{
    if (!m_hook)
        AbortCase(FormatText(L"no hook of the thread's windows: error %u", GetLastError()));
    t_classesMade = &m_classes;
}

WindowsMadeHere::~WindowsMadeHere()
{
    // Cleared before the members go, so that the hook cannot write to a vector that is gone.
    t_classesMade = nullptr;
    UnhookWindowsHookEx(m_hook);
}

} // namespace rig
