/*
 * Draws a button in a flat or a classic look and keeps the state that the look depends on. The
 * subclass procedure follows the mouse, the focus and the blink timer, but only records changes
 * and asks for a repaint; the drawing itself happens in DrawItem, from the item state passed in.
 * Text, icons and font are set beforehand and reused on every drawing.
 */
#include "ui/owner_draw_btn.h"

#include "app/application.h"
#include "app/texts.h"
#include "ui/gdi.h"
#include "ui/resources.h"

namespace kelv {
namespace {

constexpr COLORREF kAmberFace = RGB(255, 204, 0);
constexpr COLORREF kHoverColor = RGB(16, 33, 139);
constexpr COLORREF kFocusBorderColor = RGB(102, 102, 255);
constexpr COLORREF kDisabledColor = RGB(230, 230, 230);
constexpr COLORREF kDisabledTextColor = RGB(150, 150, 150);
constexpr int kFocusBorderWidth = 2;
constexpr int kFocusRectInset = 4;
constexpr int kPressedTextShift = 2;

constexpr float kShieldSize = 20;
constexpr int kShieldMargin = 2;
// The shield grows with the button only when that makes a visible difference.
constexpr int kShieldSpareToGrow = 8;
constexpr float kShieldScaleToGrow = 1.1f;

bool IsPressed(const DRAWITEMSTRUCT& item)
{
    return item.itemState & ODS_SELECTED;
}

bool IsFocused(const DRAWITEMSTRUCT& item)
{
    return item.itemState & ODS_FOCUS;
}

// Built from overlapping frames, in which the later ones cover parts of the earlier, so the order
// decides which colour each edge ends up with. A pressed button looks the same with or without the
// focus.
void DrawClassicFrame(const DRAWITEMSTRUCT& item)
{
    const HDC dc = item.hDC;
    const auto [left, top, right, bottom] = item.rcItem;
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF darkShadow = GetSysColor(COLOR_3DDKSHADOW);

    FrameSolid(dc, {left, top, right - 1, bottom - 1}, shadow);
    FrameSolid(dc, item.rcItem, highlight);
    DrawLines(dc, darkShadow, {{right - 1, top}, {right - 1, bottom - 1}, {left - 1, bottom - 1}});
    if (IsPressed(item)) {
        FrameSolid(dc, item.rcItem, darkShadow);
        FrameSolid(dc, Inset(item.rcItem, 1), shadow);
    } else if (IsFocused(item)) {
        FrameSolid(dc, {left, top, right - 2, bottom - 2}, shadow);
        FrameSolid(dc, {left + 1, top + 1, right, bottom}, highlight);
        FrameSolid(dc, item.rcItem, darkShadow);
        FrameSolid(dc, {left, top, right - 1, bottom - 1}, darkShadow);
    }
}

} // namespace

void COwnerDrawBtn::Subclass(HWND window)
{
    if (window)
        m_hWnd = window;
    m_subclass.Attach(m_hWnd, std::bind_front(&COwnerDrawBtn::SubclassProc, this));
}

HICON COwnerDrawBtn::SetIcon(UINT id, int width, int height, int margin)
{
    // An interval of 0 also keeps a later StartBlink from starting the timer. The returned icon
    // still belongs to the button and is replaced by the next call.
    SetBlinkIcons(id, 0, width, height, margin, 0);
    m_blinkTimer.Stop();
    return m_icon.Get();
}

void COwnerDrawBtn::SetBlinkIcons(UINT id, UINT blinkId, int width, int height, int margin, UINT milliseconds)
{
    m_iconSize = {width, height};
    m_iconMargin = margin;
    m_icon = LoadIconResource(GetApp().ImageHandle(), id, m_iconSize);
    m_blinkIcon = LoadIconResource(GetApp().ImageHandle(), blinkId, m_iconSize);
    m_blinkInterval = milliseconds;
}

void COwnerDrawBtn::StartBlink()
{
    if (m_blinkInterval != 0)
        m_blinkTimer.Start(m_hWnd, m_blinkInterval);
    Repaint(m_hWnd, false);
}

void COwnerDrawBtn::StopBlink()
{
    m_blinkTimer.Stop();
    Repaint(m_hWnd, false);
}

void COwnerDrawBtn::SetText(const CString& text)
{
    m_text = text;
    // The window's own text is what a screen reader announces and what the access key is taken from.
    if (m_hWnd)
        SetWindowTextW(m_hWnd, text);
}

void COwnerDrawBtn::LoadResString(const CString& key)
{
    SetText(GetLocalizedString(key));
}

void COwnerDrawBtn::LoadText(UINT stringId)
{
    // When no text comes back, the button keeps the one it has.
    if (const CString text = TextThatFitsRoom(LoadResModuleString(stringId)); !text.IsEmpty())
        SetText(text);
}

bool COwnerDrawBtn::ApplyFont()
{
    if (!m_hWnd)
        return false;
    // Created once and then reused, so face, size and weight must be set before the first call
    // that finds a window.
    if (!m_font)
        m_font = CreateControlFont(m_hWnd, m_faceName, m_pointSize, m_weight);
    SetControlFont(m_hWnd, m_font.Get());
    return true;
}

// The brush doubles as a switch: once it exists, DrawClassic fills the face with it instead of the
// system's colour.
void COwnerDrawBtn::EnsureFaceBrush()
{
    if (!m_faceBrush)
        m_faceBrush.Reset(CreateSolidBrush(kAmberFace));
}

// Every message goes on to the previous procedure, also those handled here, so the button keeps
// its normal behaviour.
LRESULT COwnerDrawBtn::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        if (m_flat) {
            // A tracking request ends once it has been answered, so each move makes a new one.
            // Without it neither WM_MOUSEHOVER nor WM_MOUSELEAVE would arrive. The hover time of 1
            // ms makes the highlight appear almost at once.
            TRACKMOUSEEVENT tracking{sizeof tracking, TME_HOVER | TME_LEAVE, window, 1};
            TrackMouseEvent(&tracking);
        }
        break;
    case WM_MOUSEHOVER:
        // Hover messages repeat while the mouse moves over the button; only the first one needs a
        // repaint.
        if (!std::exchange(m_hover, true))
            Repaint(window, true);
        break;
    case WM_MOUSELEAVE:
        m_hover = false;
        Repaint(window, true);
        break;
    case WM_TIMER:
        if (m_blinkTimer.IsTick(message, wParam)) {
            m_blinkPhase = !m_blinkPhase;
            Repaint(window, false);
        }
        break;
    case WM_KEYUP:
        // Posted and not sent, so that the key message is finished before the click runs the
        // parent's handler.
        if (wParam == VK_RETURN)
            PostMessageW(window, BM_CLICK, 0, 0);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Repaint(window, false);
        break;
    case WM_DESTROY:
        m_blinkTimer.Stop();
        break;
    default:
        break;
    }
    return m_subclass.CallPrevious(window, message, wParam, lParam);
}

void COwnerDrawBtn::DrawItem(const DRAWITEMSTRUCT& item)
{
    const ScopedDcState state(item.hDC);
    SetBkMode(item.hDC, TRANSPARENT);
    if (m_flat)
        DrawFlat(item);
    else
        DrawClassic(item);
}

void COwnerDrawBtn::DrawFlat(const DRAWITEMSTRUCT& item)
{
    // The first match wins: a button under the mouse shows the hover colour even when it has the
    // focus. The text colour is set here because DrawCaption uses whatever the DC holds.
    if (m_hover) {
        SetTextColor(item.hDC, kWhite);
        FillSolid(item.hDC, item.rcItem, kHoverColor);
    } else if (IsFocused(item)) {
        // Two fills make the border: the second one leaves a rim of kFocusBorderWidth pixels of
        // the first.
        FillSolid(item.hDC, item.rcItem, kFocusBorderColor);
        FillSolid(item.hDC, Inset(item.rcItem, kFocusBorderWidth), m_flatColor);
    } else if (item.itemState & ODS_DISABLED) {
        SetTextColor(item.hDC, kDisabledTextColor);
        FillSolid(item.hDC, item.rcItem, kDisabledColor);
    } else {
        FillSolid(item.hDC, item.rcItem, m_flatColor);
    }
    DrawCaption(item);
    if (m_shield)
        DrawShield(item);
}

// The face is filled on every action, a change of focus too, so all that lies on it is drawn every time.
void COwnerDrawBtn::DrawClassic(const DRAWITEMSTRUCT& item) const
{
    const RECT face = Inset(item.rcItem, 1);
    FillRect(item.hDC, &face, m_faceBrush ? m_faceBrush.Get() : GetSysColorBrush(COLOR_BTNFACE));
    DrawClassicFrame(item);
    DrawButtonIcon(item);
    DrawCaption(item);
    if (IsFocused(item)) {
        const RECT focus = Inset(item.rcItem, kFocusRectInset);
        DrawFocusRect(item.hDC, &focus);
    }
}

void COwnerDrawBtn::DrawCaption(const DRAWITEMSTRUCT& item) const
{
    RECT box = item.rcItem;
    // The caption is centred in what the icon leaves. With a margin of 4 and an icon 16 wide, a
    // button 100 wide has its text between 20 and 96.
    box.left += m_iconMargin + m_iconSize.cx;
    box.right -= m_iconMargin;
    if (IsPressed(item))
        OffsetRect(&box, kPressedTextShift, kPressedTextShift);
    const SelectedObject font(item.hDC, m_font ? m_font.Get() : FontOf(m_hWnd));
    DrawTextW(item.hDC, m_text, m_text.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void COwnerDrawBtn::DrawButtonIcon(const DRAWITEMSTRUCT& item) const
{
    // The phase counts only while the timer runs, so a button stopped in the middle of a blink
    // shows its main icon again.
    const HICON icon = m_blinkTimer.IsRunning() && m_blinkPhase ? m_blinkIcon.Get() : m_icon.Get();
    // DrawIconEx takes a size of 0 as a request for the icon's own size, so an unset size has to
    // be caught here.
    if (!icon || m_iconSize.cx == 0 || m_iconSize.cy == 0)
        return;
    const int shift = IsPressed(item) ? 1 : 0;
    DrawIconEx(item.hDC, item.rcItem.left + m_iconMargin + 2 + shift, (Height(item.rcItem) - m_iconSize.cy) / 2 + shift,
               icon, m_iconSize.cx, m_iconSize.cy, 0, nullptr, DI_NORMAL);
}

void COwnerDrawBtn::DrawShield(const DRAWITEMSTRUCT& item)
{
    const int height = item.rcItem.bottom;
    const auto shieldSize = [this] { return static_cast<int>(m_shieldScale * kShieldSize); };
    const float fullScale = static_cast<float>(height - 2 * kShieldMargin) / kShieldSize;
    // The scale is kept between drawings and only ever grows. At scale 1 a button 34 high has 14
    // to spare and a full scale of 30 / 20 = 1.5, so the shield becomes 30 high and starts at 2.
    // The next drawing finds only 4 to spare and changes nothing. A button 26 high has 6 to spare
    // and keeps the shield at 20, starting at 3.
    if (height - shieldSize() >= kShieldSpareToGrow && fullScale > kShieldScaleToGrow)
        m_shieldScale = fullScale;

    const int size = shieldSize();
    const int y = size < height ? (height - size) / 2 : kShieldMargin;
    // A shared icon belongs to the system, so it is not destroyed after use and may be loaded
    // again on every drawing.
    const auto shield = static_cast<HICON>(LoadImageW(nullptr, IDI_SHIELD, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), LR_SHARED | LR_DEFAULTSIZE));
    if (shield)
        DrawIconEx(item.hDC, kShieldMargin, y, shield, size, size, 0, nullptr, DI_NORMAL);
}

} // namespace kelv
