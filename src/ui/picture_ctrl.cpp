#include "ui/picture_ctrl.h"

#include "app/application.h"
#include "ui/gdi.h"
#include "ui/png_loader.h"
#include "ui/resources.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr COLORREF kTransparentColor = RGB(255, 0, 255);
// A logo must stay readable in a right-to-left dialog.
constexpr DWORD kCopyUnmirrored = SRCCOPY | NOMIRRORBITMAP;

// The palette of a 256-colour picture, on a display that needs one.
UniquePalette PaletteFor(HDC display, HDC picture)
{
    const int depth = GetDeviceCaps(display, BITSPIXEL) * GetDeviceCaps(display, PLANES);
    if (depth < 5 || depth > 8 || !(GetDeviceCaps(display, RASTERCAPS) & RC_PALETTE))
        return {};
    std::vector<RGBQUAD> colors(256);
    if (GetDIBColorTable(picture, 0, static_cast<UINT>(colors.size()), colors.data()) != colors.size())
        return {};
    return CreatePaletteOf(colors);
}

void DrawIconAt(HDC dc, POINT position, HICON icon)
{
    if (icon)
        DrawIconEx(dc, position.x, position.y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

} // namespace

void CPictureCtrl::Subclass(HWND window, bool transparent)
{
    if (window)
        m_hWnd = window;
    m_transparent = transparent;
    m_subclass.Attach(m_hWnd, std::bind_front(&CPictureCtrl::SubclassProc, this));
}

void CPictureCtrl::SetBitmap(UINT id)
{
    if (std::exchange(m_bitmapId, id) != id)
        Repaint(m_hWnd, true);
}

bool CPictureCtrl::SetFrames(std::span<const UINT> ids)
{
    if (ids.empty())
        return false;
    m_timer.Stop();
    m_frameIds.clear();
    m_frameIdIndex = 0;
    SetBitmap(ids.front());
    if (ids.size() > 1) {
        m_frameIds.assign(ids.begin(), ids.end());
        m_timer.Start(m_hWnd, m_timerInterval);
    }
    return true;
}

bool CPictureCtrl::SetImagePath(const CString& name)
{
    if (m_folder.IsEmpty())
        return false;
    if (name != m_imageName) {
        m_imageName = name;
        m_imagePath = m_folder + name;
        Repaint(m_hWnd, true);
    }
    return true;
}

bool CPictureCtrl::SetAnimation(std::span<const CString> names)
{
    if (names.empty())
        return false;
    m_timer.Stop();
    m_frameNames.clear();
    m_animationStarted = true;
    SetImagePath(names.front());
    if (names.size() > 1) {
        names = names.first(std::min(names.size(), kMaxFrameNames));
        m_frameNames.assign(names.begin(), names.end());
        m_frameNames.resize(kMaxFrameNames);
        m_timer.Start(m_hWnd, m_timerInterval);
    }
    return true;
}

CString CPictureCtrl::NextFrameName(std::span<const CString> names, const CString& current, bool animationStarted)
{
    if (names.empty())
        return {};
    // A tick before any frame was chosen shows the first name again, so the first frame stands for two ticks.
    if (current.IsEmpty() || !animationStarted)
        return names.front();
    for (size_t frame = 0; frame + 1 < names.size(); ++frame) {
        if (current == names[frame])
            return names[frame + 1].IsEmpty() ? names.front() : names[frame + 1];
    }
    return names.front();
}

void CPictureCtrl::SetStatusIcon(UINT id, bool restart)
{
    const bool changed = std::exchange(m_statusIconId, id) != id;
    if (!changed && !restart)
        return;

    m_timer.Stop();
    m_statusIconVisible = id != 0;
    if (id != 0)
        m_timer.Start(m_hWnd, m_timerInterval);
    if (changed) {
        m_statusIcon = LoadIconResource(Module(), id, m_imageSize);
        Repaint(m_hWnd, true);
    }
}

void CPictureCtrl::SetOverlayIcon(const OverlayIcon& overlay)
{
    m_overlay = overlay;
    if (overlay.blinks) {
        if (!m_timer.IsRunning())
            m_timer.Start(m_hWnd, m_timerInterval);
        return;
    }
    // A file animation needs the timer as much as a list of bitmaps does: stopped here, it would freeze on its
    // frame whenever a steady overlay came or went.
    if (m_frameIds.empty() && m_frameNames.empty())
        m_timer.Stop();
    m_overlayVisible = !overlay.fileName.IsEmpty();
    Repaint(m_hWnd, true);
}

void CPictureCtrl::StopTimer()
{
    m_timer.Stop();
    m_frameIds.clear();
    m_frameNames.clear();
}

LRESULT CPictureCtrl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && m_bitmapId != 0)
        PaintBitmap();
    else if (message == WM_PAINT && !m_imagePath.IsEmpty())
        PaintFile();
    else if (m_timer.IsTick(message, wParam))
        OnTick();
    else if (message == WM_DESTROY)
        m_timer.Stop();
    return m_subclass.CallPrevious(window, message, wParam, lParam);
}

void CPictureCtrl::OnTick()
{
    const bool overlayBlinks = m_overlay.blinks && !m_overlay.fileName.IsEmpty();
    if (overlayBlinks)
        m_overlayVisible = !m_overlayVisible;
    if (!m_frameIds.empty())
        m_bitmapId = m_frameIds[++m_frameIdIndex % m_frameIds.size()];
    if (m_statusIconId != 0)
        m_statusIconVisible = !m_statusIconVisible;
    if (!m_frameNames.empty()) {
        m_currentFrameName = NextFrameName(m_frameNames, m_currentFrameName, m_animationStarted);
        SetImagePath(m_currentFrameName);
    }

    if (overlayBlinks || !m_frameIds.empty() || m_statusIconId != 0 || !m_frameNames.empty())
        Repaint(m_hWnd, true);
}

void CPictureCtrl::PaintBitmap()
{
    const UniqueBitmap bitmap = LoadBitmapResource(Module(), m_bitmapId);
    if (bitmap)
        ResizeClient(BitmapSize(bitmap.Get()));
    const PaintDC paint(m_hWnd);
    const HDC dc = paint.Get();
    if (!bitmap)
        return;

    const BitmapDc picture(dc, bitmap.Get());
    const UniquePalette palette = PaletteFor(dc, picture);
    const ScopedDcState state(dc);
    if (palette) {
        SelectPalette(dc, palette.Get(), FALSE);
        RealizePalette(dc);
    }

    const SIZE whole = BitmapSize(bitmap.Get());
    const SIZE size{std::min(m_imageSize.cx, whole.cx), std::min(m_imageSize.cy, whole.cy)};
    if (m_transparent) {
        const RECT client = ClientRect(m_hWnd);
        FillRect(dc, &client, m_backgroundBrush ? m_backgroundBrush : GetSysColorBrush(COLOR_BTNFACE));
        GdiTransparentBlt(dc, 0, 0, size.cx, size.cy, picture, 0, 0, size.cx, size.cy, kTransparentColor);
    } else {
        BitBlt(dc, 0, 0, size.cx, size.cy, picture, 0, 0, kCopyUnmirrored);
    }
    DrawIcons(dc);
}

void CPictureCtrl::PaintFile()
{
    const UniqueBitmap bitmap = LoadPngBitmap(m_imagePath);
    const bool stretched = m_stretchSize.cx != 0 && m_stretchSize.cy != 0;
    // A stretched picture's control takes the stretched size: at the file's own size it would cut the picture off, or
    // leave a margin beside it.
    if (bitmap)
        ResizeClient(stretched ? m_stretchSize : BitmapSize(bitmap.Get()));

    const PaintDC paint(m_hWnd);
    const HDC dc = paint.Get();
    if (bitmap) {
        const BitmapDc picture(dc, bitmap.Get());
        const SIZE shown = stretched ? m_stretchSize : m_imageSize;
        StretchBlt(dc, 0, 0, shown.cx, shown.cy, picture, 0, 0, m_imageSize.cx, m_imageSize.cy, kCopyUnmirrored);
    }
    DrawIcons(dc);
}

void CPictureCtrl::DrawIcons(HDC dc) const
{
    if (m_statusIconVisible)
        DrawIconAt(dc, {0, 0}, m_statusIcon.Get());
    // Over a resource bitmap too the icon comes from the image folder: the picture has no file path then, and a bare
    // name would be looked for in the current directory.
    if (m_overlayVisible)
        DrawIconAt(dc, m_overlay.position, LoadIconFile(m_folder + m_overlay.fileName, m_overlay.size).Get());
}

// Comes before BeginPaint, so that what the control gains is painted in the same pass.
void CPictureCtrl::ResizeClient(SIZE size)
{
    const RECT window = RectInParent(m_hWnd);
    const RECT client = ClientRect(m_hWnd);
    if (Width(client) == size.cx && Height(client) == size.cy)
        return;
    SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx + Width(window) - Width(client),
                 size.cy + Height(window) - Height(client), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Repaint(m_hWnd, false);
}

HINSTANCE CPictureCtrl::Module() const
{
    return m_module ? m_module : GetApp().ImageHandle();
}

} // namespace kelv
