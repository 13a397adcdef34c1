#include "ui/remain_ctrl.h"

#include "app/application.h"
#include "ui/gdi.h"
#include "ui/resource_ids.h"
#include "ui/resources.h"

#include <algorithm>
#include <cstdint>

namespace kelv {
namespace {

constexpr COLORREF kNormalColor = RGB(0, 255, 0);
constexpr COLORREF kWarningColor = RGB(255, 255, 0);
constexpr COLORREF kDoneColor = RGB(153, 153, 153);
constexpr SIZE kIconSize{32, 32};
constexpr int kFullLevel = 100;
constexpr int kLevelStep = 10;

} // namespace

void CRemainCtrl::Subclass(HWND window)
{
    if (window)
        m_hWnd = window;
    m_subclass.Attach(m_hWnd, std::bind_front(&CRemainCtrl::SubclassProc, this));
}

void CRemainCtrl::UpdateBar(bool redraw)
{
    // The first pixel stands for the minimum and the last for the maximum; at the minimum itself nothing is filled.
    const auto filledOf = [this](int length) {
        const std::int64_t amount = std::int64_t{std::min(m_value, m_maximum)} - m_minimum;
        if (amount <= 0)
            return 0;
        return static_cast<int>(amount * (length - 1) / (std::int64_t{m_maximum} - m_minimum)) + 1;
    };

    m_filled = m_unfilled = m_client;
    switch (m_direction) {
    case BarDirection::LeftToRight:
        m_filled.right = m_unfilled.left = m_client.left + filledOf(Width(m_client));
        break;
    case BarDirection::TopToBottom:
        m_filled.bottom = m_unfilled.top = m_client.top + filledOf(Height(m_client));
        break;
    case BarDirection::RightToLeft:
        m_filled.left = m_unfilled.right = m_client.right - filledOf(Width(m_client));
        break;
    case BarDirection::BottomToTop:
        m_filled.top = m_unfilled.bottom = m_client.bottom - filledOf(Height(m_client));
        break;
    }
    if (redraw)
        Repaint(m_hWnd, false);
}

void CRemainCtrl::Draw(HDC dc)
{
    if (const RECT client = ClientRect(m_hWnd); !EqualRect(&client, &m_client)) {
        m_client = client;
        UpdateBar(false);
    }
    FillSolid(dc, m_unfilled, m_backColor);
    FillSolid(dc, m_filled, m_barColor);
}

void CRemainCtrl::OnSize()
{
    m_client = ClientRect(m_hWnd);
    UpdateBar(true);
}

LRESULT CRemainCtrl::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE)
        OnSize();
    else if (message == WM_PAINT)
        Draw(PaintDC(window).Get());
    else
        m_subclass.CallPrevious(window, message, wParam, lParam);
    return 0;
}

void CRemainIconCtrl::SetLevels(std::span<const int> levels)
{
    const int lowest = levels.empty() ? kFullLevel : std::clamp(std::ranges::min(levels), 0, kFullLevel);
    m_roundedLevel = (lowest + kLevelStep - 1) / kLevelStep * kLevelStep;
    if (m_roundedLevel <= m_threshold)
        m_barColor = kWarningColor;
    m_value = m_roundedLevel;
    UpdateBar(true);
}

void CRemainIconCtrl::Reset()
{
    m_iconId = 0;
    m_barColor = m_roundedLevel > m_threshold ? kNormalColor : kWarningColor;
    UpdateBar(true);
}

void CRemainIconCtrl::Complete()
{
    m_barColor = kDoneColor;
    m_value = kFullLevel;
    UpdateBar(true);
}

void CRemainIconCtrl::ShowEmptyIcon()
{
    m_iconId = IDI_REMAIN_EMPTY;
    m_iconTop = 1;
    m_value = 0;
    UpdateBar(true);
}

void CRemainIconCtrl::ShowLowIcon()
{
    m_iconId = IDI_REMAIN_LOW;
    m_iconTop = 0;
    m_barColor = kWarningColor;
    UpdateBar(true);
}

void CRemainIconCtrl::Draw(HDC dc)
{
    CRemainCtrl::Draw(dc);
    if (const UniqueIcon icon =
            LoadIconResource(m_iconModule ? m_iconModule : GetApp().ImageHandle(), m_iconId, kIconSize))
        DrawIconEx(dc, (Width(ClientRect(m_hWnd)) - kIconSize.cx) / 2, m_iconTop, icon.Get(), kIconSize.cx,
                   kIconSize.cy, 0, nullptr, DI_NORMAL);
}

} // namespace kelv
