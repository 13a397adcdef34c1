#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "settings/about_box.h"
#include "statuswindow/detail.h"
#include "statuswindow/placement.h"
#include "statuswindow/resource_ids.h"
#include "ui/gdi.h"
#include "ui/monitor_position.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr WPARAM kSystemCommandBits = 0xFFF0;
constexpr wchar_t kPopupX[] = L"PopupPOSX";
constexpr wchar_t kPopupY[] = L"PopupPOSY";

RECT WindowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// Both corners are (0, 0) for the primary monitor.
SIZE WorkAreaBetween(POINT origin, POINT farCorner)
{
    const SIZE size{farCorner.x - origin.x, farCorner.y - origin.y};
    return size.cx > 0 && size.cy > 0 ? size : PrimaryWorkArea();
}

DefaultPlace DefaultPlaceOf(DialogType type)
{
    const bool appearsByItself =
        (type >= KELV_DLGTYPE_POPUP && type <= KELV_DLGTYPE_HIDEPROGRESS) || type == KELV_DLGTYPE_SIMPLEPOPUP;
    return appearsByItself ? DefaultPlace::LowerRight : DefaultPlace::Centre;
}

POINT ReadPosition(const CRegistry& key)
{
    const auto read = [&](const wchar_t* name) { return static_cast<LONG>(key.QueryDWORDValue(name, kNoPosition)); };
    return {read(kPopupX), read(kPopupY)};
}

void WritePosition(CRegistry& key, POINT position)
{
    key.SetDWORDValue(kPopupX, position.x);
    key.SetDWORDValue(kPopupY, position.y);
}

void TraceValues(const CNestLog& log, std::initializer_list<std::pair<const wchar_t*, LONG>> values)
{
    for (const auto& [name, value] : values)
        log.Write(L"%s %d\r\n", name, value);
}

void MoveTo(HWND window, POINT position, UINT flags)
{
    SetWindowPos(window, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | flags);
}

} // namespace

void CDetail::InitFrame()
{
    const HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    if (const CString about = GetLocalizedString(L"IDS_ABOUTBOX"); !about.IsEmpty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about);
    }
    DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
    DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);

    const HICON icon = LoadIconW(GetApp().ImageHandle(), MAKEINTRESOURCEW(IDI_STATUS_WINDOW));
    for (const WPARAM size : {ICON_SMALL, ICON_BIG})
        SendMessageW(m_hWnd, WM_SETICON, size, reinterpret_cast<LPARAM>(icon));
}

bool CDetail::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOVE:
        OnMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return false;
    case WM_SIZE:
        OnSize(wParam);
        return true;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE && m_popups.foreground && !IsWindowVisible(m_hWnd))
            SetForegroundWindow(m_popups.foreground);
        return true;
    case WM_WINDOWPOSCHANGING:
        if (m_DialogView.GetCurrentDialogType() == KELV_DLGTYPE_HIDEPROGRESS) {
            UINT& flags = reinterpret_cast<WINDOWPOS*>(lParam)->flags;
            flags = (flags & ~SWP_SHOWWINDOW) | SWP_HIDEWINDOW;
        }
        return false;
    case WM_MOVING: {
        RECT& rect = *reinterpret_cast<RECT*>(lParam);
        rect.right = rect.left + m_DialogView.WindowSize().cx;
        rect.bottom = rect.top + m_DialogView.WindowSize().cy;
        return true;
    }
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        m_view.m_bSizeMove = message == WM_ENTERSIZEMOVE;
        return true;
    case WM_DRAWITEM:
        m_DialogView.DrawItem(static_cast<UINT>(wParam), *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return true;
    case WM_SYSCOMMAND:
        if ((wParam & kSystemCommandBits) == IDM_ABOUTBOX)
            CAboutBox(m_hWnd).DoModal();
        return false;
    case WM_QUERYNEWPALETTE:
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return true;
    default:
        return false;
    }
}

void CDetail::InitDialogPosition()
{
    const CNestLog log(L"CDetail::InitDialogPosition");
    const ScopeExit placed([this] { m_view.isPlaced = true; });
    const POINT origin = GetForegroundMonitorWorkSize();
    const RECT rect = WindowRect(m_hWnd);
    const SIZE size{Width(rect), Height(rect)};

    if (!m_view.usesPopupPosition) {
        MoveTo(m_hWnd,
               {origin.x + (GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2,
                origin.y + std::max<LONG>(GetSystemMetrics(SM_CYSCREEN) - size.cy, 0) / 2},
               0);
        return;
    }

    CRegistry key;
    if (m_printer.key.IsEmpty() || !key.Open(HKEY_CURRENT_USER, m_printer.key, KEY_ALL_ACCESS))
        return;
    const POINT farCorner = GetForegroundMonitorWorkFarCorner();
    const SIZE area = WorkAreaBetween(origin, farCorner);
    const POINT remembered = ReadPosition(key);
    const auto [wanted, position, isNew] =
        PlaceWindow(size, area, remembered, DefaultPlaceOf(m_DialogView.GetCurrentDialogType()));
    TraceValues(log, {{L"nMoniPosX", origin.x},
                      {L"nMoniPosY", origin.y},
                      {L"nMoniPosRight", farCorner.x},
                      {L"nMoniPosBottom", farCorner.y},
                      {L"x", wanted.x},
                      {L"y", wanted.y},
                      {L"width", size.cx},
                      {L"height", size.cy},
                      {L"sys_width", area.cx},
                      {L"sys_height", area.cy},
                      {L"PosX", remembered.x},
                      {L"PosY", remembered.y},
                      {L"nHoseiX", wanted.x - position.x},
                      {L"nHoseiY", wanted.y - position.y}});

    MoveTo(m_hWnd, {origin.x + position.x, origin.y + position.y}, SWP_NOACTIVATE);
    if (isNew)
        WritePosition(key, position);
}

// After the window has grown.
void CDetail::KeepOnScreen()
{
    const LONG lowestTop = PrimaryWorkArea().cy - m_DialogView.WindowSize().cy;
    if (const RECT rect = WindowRect(m_hWnd); lowestTop < 0 || rect.top > lowestTop)
        MoveTo(m_hWnd, {rect.left, std::max<LONG>(lowestTop, 0)}, SWP_NOACTIVATE);
}

void CDetail::OnMove(int x, int y)
{
    const CNestLog log(L"OnMove");
    // Neither the first layout nor minimising is the user's choice of a place.
    if (!m_view.usesPopupPosition || !m_view.isPlaced || IsIconic(m_hWnd))
        return;
    CRegistry key;
    if (m_printer.key.IsEmpty() || !key.Open(HKEY_CURRENT_USER, m_printer.key, KEY_ALL_ACCESS))
        return;

    const RECT rect = WindowRect(m_hWnd);
    const POINT origin = GetForegroundMonitorWorkSize();
    const POINT position{rect.left - origin.x, rect.top - origin.y};
    TraceValues(log, {{L"x", x},
                      {L"y", y},
                      {L"PosX", rect.left},
                      {L"PosY", rect.top},
                      {L"nMoniPosX", origin.x},
                      {L"nMoniPosY", origin.y}});
    if (origin.x != 0 || origin.y != 0)
        TraceValues(log, {{L"nHoseiX", position.x}, {L"nHoseiY", position.y}});
    WritePosition(key, position);
}

void CDetail::OnSize(WPARAM type)
{
    if (type == SIZE_MINIMIZED || type == SIZE_RESTORED) {
        const bool canMinimise = type == SIZE_RESTORED && m_DialogView.GetCurrentDialogType() == KELV_DLGTYPE_PROGRESS;
        const HMENU menu = GetSystemMenu(m_hWnd, FALSE);
        EnableMenuItem(menu, SC_RESTORE, type == SIZE_MINIMIZED ? MF_ENABLED : MF_GRAYED);
        EnableMenuItem(menu, SC_MINIMIZE, canMinimise ? MF_ENABLED : MF_GRAYED);
    }
    m_DialogView.UpdateTitle(static_cast<UINT>(type));
}

} // namespace kelv
