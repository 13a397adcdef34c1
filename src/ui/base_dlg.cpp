#include "ui/base_dlg.h"

#include "app/application.h"
#include "ui/gdi.h"

#include <string_view>

namespace kelv {
namespace {

constexpr INT_PTR kSwallowed = -1;
constexpr int kStockFontPoints = 8;

void SendFont(HWND window, HFONT font)
{
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

BOOL CALLBACK SendFontToChild(HWND child, LPARAM font)
{
    SendFont(child, reinterpret_cast<HFONT>(font));
    return TRUE;
}

// GetMessage hands out a WM_QUIT only once no posted message is waiting, and the status window's readers can post
// their results faster than a busy thread handles them: a loop that waited for it could go on long after its dialog
// had ended. So the end also posts this, behind what is queued already, and the loop stops when it comes.
UINT EndOfQueueMessage()
{
    static const UINT message = RegisterWindowMessageW(L"KelvLoopDialogEnded");
    return message;
}

void TakeQuitMessage()
{
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

int PointSize(HWND window, const LOGFONTW& font)
{
    if (font.lfHeight >= 0)
        return font.lfHeight;
    return -MulDiv(font.lfHeight, kPointsPerInch, GetDeviceCaps(ClientDC(window).Get(), LOGPIXELSY));
}

// Where the work area of the foreground window's monitor begins, unless that is the primary monitor.
POINT ActiveMonitorOrigin()
{
    const HWND foreground = GetForegroundWindow();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!foreground || !GetMonitorInfoW(MonitorFromWindow(foreground, MONITOR_DEFAULTTONEAREST), &monitor) ||
        monitor.dwFlags == MONITORINFOF_PRIMARY)
        return {0, 0};
    return {monitor.rcWork.left, monitor.rcWork.top};
}

void Centre(HWND window, UINT flags)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    const POINT origin = ActiveMonitorOrigin();
    SetWindowPos(window, nullptr, origin.x + (GetSystemMetrics(SM_CXSCREEN) - Width(rect)) / 2,
                 origin.y + (GetSystemMetrics(SM_CYSCREEN) - Height(rect)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | flags);
}

} // namespace

UniqueFont ReplaceDbcsDialogFont(HWND dialog)
{
    LOGFONTW current{};
    if (!GetObjectW(FontOf(dialog), sizeof current, &current))
        return {};
    const std::wstring_view face = current.lfFaceName;
    if (face != L"MS Sans Serif" && face != L"Helv")
        return {};

    LOGFONTW replacement{};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof replacement, &replacement) &&
        !GetObjectW(GetStockObject(SYSTEM_FONT), sizeof replacement, &replacement))
        return {};
    if (const int points = PointSize(dialog, current); points != kStockFontPoints)
        replacement.lfHeight = FontHeightForPoints(dialog, points);

    UniqueFont font(CreateFontIndirectW(&replacement));
    if (font)
        SendFont(dialog, font.Get());
    return font;
}

DialogBase::DialogBase(UINT templateId, HWND owner, UINT centringFlags)
    : m_hOwner(owner), m_templateId(templateId), m_centringFlags(centringFlags)
{
}

INT_PTR DialogBase::WindowProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

void DialogBase::InitControls(HWND) {}

bool DialogBase::FindTemplate()
{
    if (m_templateId == 0)
        return false;
    if (!m_hInstance)
        m_hInstance = GetApp().ResourceHandle();
    return m_hInstance != nullptr;
}

void DialogBase::Attach(HWND dialog)
{
    m_hWnd = dialog;
    InitControls(dialog);
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    if (GetSystemMetrics(SM_DBCSENABLED))
        m_replacementFont = ReplaceDbcsDialogFont(dialog);
    if (m_replacementFont)
        EnumChildWindows(dialog, SendFontToChild, reinterpret_cast<LPARAM>(m_replacementFont.Get()));
    Centre(dialog, m_centringFlags);
}

INT_PTR CALLBACK DialogBase::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        reinterpret_cast<DialogBase*>(lParam)->Attach(dialog);

    auto* const self = reinterpret_cast<DialogBase*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!self)
        return message == WM_DESTROY ? FALSE : kSwallowed;
    if (message == WM_DESTROY)
        self->m_replacementFont.Reset();
    return self->WindowProc(dialog, message, wParam, lParam);
}

CBaseDlg::CBaseDlg(UINT templateId, HWND owner) : DialogBase(templateId, owner, 0) {}

INT_PTR CBaseDlg::DoModal()
{
    if (!FindTemplate())
        return kDialogFailed;
    return DialogBoxParamW(m_hInstance, MAKEINTRESOURCEW(m_templateId), m_hOwner, DialogProc,
                           reinterpret_cast<LPARAM>(static_cast<DialogBase*>(this)));
}

CBaseLoopDlg::CBaseLoopDlg(UINT templateId, HWND owner) : DialogBase(templateId, owner, SWP_NOACTIVATE) {}

INT_PTR CBaseLoopDlg::DoModal()
{
    if (!FindTemplate())
        return kDialogFailed;

    m_endCode.reset();
    m_disabledOwner = m_hOwner && IsWindowEnabled(m_hOwner);
    if (m_disabledOwner)
        EnableWindow(m_hOwner, FALSE);

    INT_PTR result = kDialogFailed;
    if (const HWND dialog = CreateDialogParamW(m_hInstance, MAKEINTRESOURCEW(m_templateId), m_hOwner, DialogProc,
                                               reinterpret_cast<LPARAM>(static_cast<DialogBase*>(this)))) {
        result = RunLoop(dialog);
        DestroyWindow(dialog);
    }

    if (m_disabledOwner)
        EnableWindow(m_hOwner, TRUE);
    return result;
}

INT_PTR CBaseLoopDlg::RunLoop(HWND dialog)
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == EndOfQueueMessage() && message.hwnd == dialog) {
            // Taken out, its WM_QUIT ends no loop around this one.
            TakeQuitMessage();
            return m_endCode.value_or(static_cast<int>(message.wParam));
        }
        if (message.message == EndOfQueueMessage() && IsWindow(message.hwnd)) {
            // The dialog around this one has ended, and what was queued before has been handled: its WM_QUIT would end
            // this loop too. Its own loop still needs the notice.
            PostMessageW(message.hwnd, message.message, message.wParam, message.lParam);
            return static_cast<int>(message.wParam);
        }
        if (!PreTranslateMessage(message) && !IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // A loop nested in that message may have taken the WM_QUIT that was meant for this one.
        if (m_endCode)
            PostQuitMessage(*m_endCode);
    }
    return static_cast<int>(message.wParam);
}

void CBaseLoopDlg::EndDialog(int code)
{
    // Once the window is gone, a WM_QUIT would end somebody else's loop.
    if (!IsWindow(m_hWnd))
        return;

    // The system's EndDialog enables the owner, whoever had disabled it.
    const bool ownerStaysDisabled = m_hOwner && !m_disabledOwner && !IsWindowEnabled(m_hOwner);
    ::EndDialog(m_hWnd, code);
    if (ownerStaysDisabled)
        EnableWindow(m_hOwner, FALSE);

    // What is queued already is still handled here; a later end only changes the code.
    if (!std::exchange(m_endCode, code))
        PostMessageW(m_hWnd, EndOfQueueMessage(), static_cast<WPARAM>(code), 0);
    PostQuitMessage(code);
}

bool CBaseLoopDlg::PreTranslateMessage(MSG&)
{
    return false;
}

} // namespace kelv
