/*
 * Lists windows and their controls, and describes them. Collect gathers the handles from both
 * system enumerations; the other functions search, filter or print those lists.
 */
#include "support/window.h"

#include "platform/format.h"

namespace rig {
namespace {

using kelv::CString;
using kelv::FormatText;

BOOL CALLBACK Collect(HWND window, LPARAM windows)
{
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    // TRUE asks for the next window; FALSE would end the enumeration.
    return TRUE;
}

} // namespace

std::vector<HWND> TopLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
    std::erase_if(windows, [](HWND window) { return !IsWindowVisible(window); });
    return windows;
}

std::vector<HWND> Descendants(HWND window)
{
    std::vector<HWND> windows;
    // With a null parent EnumChildWindows lists the top-level windows, so null must give an empty
    // list here.
    if (window)
        EnumChildWindows(window, Collect, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND Control(HWND window, int id)
{
    HWND found = nullptr;
    for (const HWND control : Descendants(window)) {
        // The first match is kept unless it is hidden and a later one is visible. Of a hidden, a
        // visible and another visible control with the same number, the second is given.
        if (GetDlgCtrlID(control) == id && (!found || (!IsWindowVisible(found) && IsWindowVisible(control))))
            found = control;
    }
    return found;
}

CString ClassOf(HWND window)
{
    // Class names have at most 256 characters, so none is cut.
    wchar_t name[MAX_PATH] = {};
    GetClassNameW(window, name, MAX_PATH);
    return name;
}

CString DescribeWindows()
{
    const auto describe = [](const wchar_t* indent, HWND window) {
        wchar_t text[MAX_PATH] = {};
        // Unlike WM_GETTEXT this cannot wait for a thread that hangs.
        InternalGetWindowText(window, text, MAX_PATH);
        return FormatText(L"%s%s %d \"%s\"%s\n", indent, ClassOf(window), GetDlgCtrlID(window), text,
                          IsWindowEnabled(window) ? L"" : L" (disabled)");
    };
    CString all;
    for (const HWND window : TopLevelWindows()) {
        all += describe(L"  window ", window);
        for (const HWND control : Descendants(window)) {
            // Hidden controls are left out, as in VisibleText.
            if (IsWindowVisible(control))
                all += describe(L"    ", control);
        }
    }
    return all.IsEmpty() ? CString(L"  no window is open") : all;
}

} // namespace rig
