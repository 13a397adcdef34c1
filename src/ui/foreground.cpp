#include "ui/foreground.h"

#include "app/texts.h"
#include "common/system.h"
#include "common/trace_log.h"

namespace kelv {
namespace {

struct PromotionKind
{
    UINT title;
    const wchar_t* property;
};

constexpr PromotionKind kPromotionKinds[] = {{17617, kNoticePromotionProperty}, {17677, kOptInPromotionProperty}};

// Puts a window above the others without the right to take the foreground.
bool RaiseWindow(HWND window)
{
    constexpr UINT kFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
    const bool raised = SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
    return raised;
}

void ForceForeground(HWND window, const CNestLog& log)
{
    const HWND current = GetForegroundWindow();
    if (current == window) {
        log.Write(L"MinimizeToShowForeground() if (m_hWnd != hCurrentWnd) ... else\n");
        return;
    }
    log.Write(L"MinimizeToShowForeground() if (m_hWnd != hCurrentWnd)\n");
    log.Write(L"MinimizeToShowForeground() m_hWnd=[%d]\n", HandleToLong(window));
    log.Write(L"MinimizeToShowForeground() hCurrentWnd=[%d]\n", HandleToLong(current));
    if (AllowSetForegroundWindow(GetCurrentProcessId()))
        return;
    const DWORD error = GetLastError();
    log.Write(L"AllowSetForegroundWindow()error GetLastError()(%d)\n", error);
    if (error != ERROR_ACCESS_DENIED)
        return;
    constexpr DWORD kMinimizedMs = 200;
    ShowWindow(window, SW_MINIMIZE);
    Sleep(kMinimizedMs);
    log.Write(L"MinimizeToShowForeground() minimizing!\n");
    ShowWindow(window, SW_RESTORE);
}

} // namespace

bool MinimizeToShowForeground(HWND window)
{
    CNestLog log(L"MinimizeToShowForeground() start\r\n");
    if (!window) {
        log.Write(L"MinimizeToShowForeground() assumption error\n");
        return false;
    }
    if (SetForegroundWindow(window))
        return true;
    const bool raised = RaiseWindow(window);
    const DWORD error = GetLastError();
    log.Write(L"CInvalidICWrDlg::OnInitDialog bRetWin=[%d]\n", raised);
    if (!raised) {
        log.Write(L"SetWindowPos GetLastError()=[%d]\n", error);
        ForceForeground(window, log);
    }
    return true;
}

void BringToFront(HWND window)
{
    if (!SetForegroundWindow(window))
        RaiseWindow(window);
}

void ShowInFront(HWND window)
{
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    BringToFront(window);
}

void FindPromoDialogWindow(const CString& printerName)
{
    for (const PromotionKind& kind : kPromotionKinds) {
        if (const HWND dialog =
                FindWindowByProp(kind.property, LoadResModuleString(kind.title) + L" : " + printerName)) {
            BringToFront(dialog);
            return;
        }
    }
}

} // namespace kelv
