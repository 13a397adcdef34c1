/*
 * Runs a band of buttons with a changing tip below them. LoadTips fills the list at the start, and
 * UpdateConditionTips adds or removes entries as conditions change; the list holds keys, and the
 * text is looked up when a tip is displayed. ShowWindow starts a timer on the tip's text control,
 * whose ticks reach TipProc and move the position on. The tip can be folded away, and the buttons
 * can give up their row, and both change the size and the layout of the band.
 */
#include "statuswindow/panes/tip_view.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/list.h"
#include "platform/numbers.h"
#include "statuswindow/resource_ids.h"
#include "ui/gdi.h"
#include "ui/resources.h"

#include <algorithm>
#include <utility>

namespace kelv {
namespace {

constexpr UINT kTickMilliseconds = 3000;

struct TipKeys
{
    const wchar_t* text;
    const wchar_t* help;
};

struct ConditionTip
{
    TipCondition condition;
    TipKeys keys;
    bool goesFirst;
};

constexpr ConditionTip kConditionTips[] = {
    {kTipInkLow, {L"IDS_TIP_INKLOW", L"IDS_TIP_HELPINKLOW"}, false},
    {kTipNonGenuine, {L"IDS_TIP_NGENUINE", L"IDS_TIP_NGENUID"}, true},
    {kTipNonGenuine2, {L"IDS_TIP_NGENUINE2", L"IDS_TIP_NGENUID"}, true},
};

// The values of these are keys in turn, so that a strings file can choose among its tips.
constexpr TipKeys kGeneralTips[] = {
    {L"IDS_TIP_DOCTOP", L"IDS_TIP_HELPIDTOP"},
    {L"IDS_TIP_DOC02", L"IDS_TIP_HELPID02"},
    {L"IDS_TIP_DOC03", L"IDS_TIP_HELPID03"},
    {L"IDS_TIP_DOC04", L"IDS_TIP_HELPID04"},
};

constexpr std::initializer_list<int> kTipControls = {IDC_TIP_TEXT, IDC_MORE_BTN, IDC_TIP_ICON};

// A tip counts only if both its strings exist. The result holds their values, which for the
// general tips are the keys of the second lookup.
std::optional<TipItem> LookUp(const TipKeys& keys)
{
    TipItem values{GetLocalizedString(keys.text), GetLocalizedString(keys.help)};
    if (values.textKey.IsEmpty() || values.helpKey.IsEmpty())
        return std::nullopt;
    return values;
}

} // namespace

bool CTipView::Initialize(HWND dialog, HINSTANCE resources)
{
    CViewBase::Initialize(dialog, resources);
    m_icon = LoadIconResource(GetApp().ImageHandle(), IDI_STATUS_HINT, kStatusIconSize);
    if (m_icon)
        SendDlgItemMessageW(dialog, IDC_TIP_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_icon.Get()), 0);
    m_subclass.Attach(Item(IDC_TIP_TEXT), std::bind_front(&CTipView::TipProc, this));
    m_switch.Bind(Item(IDC_TIP_BTN));
    m_more.Bind(Item(IDC_MORE_BTN), L"IDS_MORE_BTN");
    m_queue.Bind(Item(IDC_PROGRESS_QUEUE_BTN), L"IDS_SPL_BTN2");

    // A dialog without a top marker of its own for the tips has its band begin at the end of the
    // buttons.
    MeasureBand(Item(IDC_TIP_TOP) ? IDC_TIP_TOP : IDC_BUTTONS_END, IDC_TIP_END);
    ShowItems({IDC_TIP_TOP, IDC_TIP_END}, false);
    // Without a text control the whole band counts as the part above the tip.
    m_isWinEditTop = Item(IDC_TIP_TEXT) ? TopOf(IDC_TIP_TEXT) - m_isWin_y : Height(m_isWinRect);

    LoadTips();
    ChangeNextTip();
    return true;
}

void CTipView::LoadTips()
{
    // The total counts the condition tips too, though they join the list only when their condition holds.
    int count = ParseInt(GetLocalizedString(L"IDS_TIP_NUM"));
    // A total of 0 also turns off the condition tips, since their bits are not collected then.
    if (count <= 0)
        return;
    for (const ConditionTip& tip : kConditionTips) {
        // The lookup only tests that the strings exist. UpdateConditionTips stores the keys of
        // these tips themselves, as their values are already the final text.
        if (LookUp(tip.keys)) {
            m_conditionsWithTips |= tip.condition;
            --count;
        }
    }
    // A total of 5 with all three condition tips found leaves 2, so the first two general tips are
    // looked up. The clamp covers a total smaller than the number of condition tips found, and one
    // larger than the table.
    for (const TipKeys& keys : std::span(kGeneralTips).first(std::clamp<int>(count, 0, std::size(kGeneralTips)))) {
        if (const auto tip = LookUp(keys))
            m_tips.push_back(*tip);
    }
}

void CTipView::Terminate()
{
    m_timer.Stop();
}

bool CTipView::EnableWindow(bool enable)
{
    EnableItems({IDC_TIP_BTN}, enable);
    EnableItems(kTipControls, enable && m_tipShown);
    // A disabled switch cannot take the focus from the control that has it.
    if (enable && m_switch.m_hWnd)
        SetFocus(m_switch.m_hWnd);
    return CViewBase::EnableWindow(enable);
}

bool CTipView::ShowWindow(bool show)
{
    if (!show) {
        m_timer.Stop();
        // No position is chosen any more; ChangeNextTip goes from -1 to 0, the first tip.
        m_iNowIndex = -1;
    } else if (!m_timer.IsRunning()) {
        // The timer runs even while the tip is folded away. Showing a pane whose timer is running
        // neither restarts it nor rewrites the text.
        m_timer.Start(Item(IDC_TIP_TEXT), kTickMilliseconds);
        ShowCurrentTip();
    }
    ShowItems({IDC_TIP_BTN}, show);
    ShowItems(kTipControls, show && m_tipShown);
    return CViewBase::ShowWindow(show);
}

void CTipView::SetTipShown(bool shown)
{
    if (std::exchange(m_tipShown, shown) == shown)
        return;
    // GetViewSize answers differently from here on, so the band's new height takes effect when the
    // panes are next laid out.
    for (const int id : kTipControls)
        ApplyItemState(id, {.enabled = shown, .shown = shown});
}

bool CTipView::HasOwnButtonRow() const
{
    return m_bInformedInktankState || Item(IDC_TIP_TOP);
}

SIZE CTipView::GetViewSize() const
{
    if (m_tipShown)
        return CViewBase::GetViewSize();
    // With the tip folded away, what remains is the height of the button row, or nothing if the
    // buttons lie over the pane above.
    return {Width(m_isWinRect), HasOwnButtonRow() ? m_isWinEditTop : 0};
}

void CTipView::SetViewPos(int x, int y)
{
    // Without a row of their own the buttons lie over the pane above, so they have an origin of their own.
    const POINT by = MoveOrigin(x, y);
    MoveItems({IDC_TIP_FRAME, IDC_TIP_BTN}, by);
    MoveItems(kTipControls, by);

    // The buttons move by the change of the lift, not by the lift itself. Going from 0 to 30
    // raises them by 30, a second layout with 30 adds nothing, and going back to 0 lowers them by
    // 30.
    const int lift = HasOwnButtonRow() ? 0 : m_isWinEditTop;
    MoveItems({IDC_PRNSTOP_BTN, IDC_PRNPAUSE_BTN, IDC_PROGRESS_BUYNOW_BTN, IDC_PROGRESS_SUBSCRIPTION_LOGO,
               IDC_PROGRESS_QUEUE_BTN},
              {by.x, by.y + std::exchange(m_buttonLift, lift) - lift});
}

void CTipView::DrawItem(UINT, const DRAWITEMSTRUCT& item)
{
    for (PaneButton* button : {&m_queue, &m_switch, &m_more})
        button->DrawItem(item);
}

LRESULT CTipView::TipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A tick comes every 3000 ms and kTicksPerTip is 5, so each fifth tick changes the tip. All
    // messages, ticks included, go on to the previous procedure.
    if (m_timer.IsTick(message, wParam) && --m_countdown <= 0) {
        ChangeNextTip();
        ShowCurrentTip();
        m_countdown = kTicksPerTip;
    }
    return m_subclass.CallPrevious(window, message, wParam, lParam);
}

void CTipView::ChangeNextTip()
{
    // With three tips the position runs 0, 1, 2 and back to 0; with an empty list it is 0.
    m_iNowIndex = m_iNowIndex >= 0 && m_iNowIndex + 1 < std::ssize(m_tips) ? m_iNowIndex + 1 : 0;
}

// Removing a condition's tip can leave the position past the end, which gives the last tip.
TipItem CTipView::CurrentTip() const
{
    return NearestElement(m_tips, m_iNowIndex);
}

void CTipView::ShowCurrentTip()
{
    SetDlgItemTextW(m_dialog, IDC_TIP_TEXT, GetTipString());
}

CString CTipView::GetTipString() const
{
    return GetLocalizedString(CurrentTip().textKey);
}

int CTipView::GetCurrentTipNumber() const
{
    return ParseHelpNumber(GetLocalizedString(CurrentTip().helpKey));
}

int CTipView::ParseHelpNumber(const CString& text)
{
    constexpr int kHexadecimal = 16;
    // 0x1A gives 26, while 0x1G gives 0, because one bad digit rejects the whole text.
    if (!text.Left(2).EqualsNoCase(L"0x"))
        return ParseInt(text);
    const CString digits = text.Mid(2);
    const bool wellFormed = std::ranges::all_of(digits, [](wchar_t c) { return DigitValue(c, kHexadecimal) >= 0; });
    return wellFormed ? static_cast<int>(ParseUnsigned(digits, kHexadecimal)) : 0;
}

void CTipView::UpdateConditionTips(unsigned conditions)
{
    // Only bits that have flipped and have strings are handled, which keeps a lasting condition
    // from adding its tip twice. From 0x1 to 0x6 all three bits flip: the first tip goes and the
    // other two come.
    const unsigned changed = (std::exchange(m_conditions, conditions) ^ conditions) & m_conditionsWithTips;
    for (const auto& [condition, keys, goesFirst] : kConditionTips) {
        if (!(changed & condition))
            continue;
        // If both tips that go first arrive in one call, the later one in the table ends up in
        // front.
        if (conditions & condition) {
            m_tips.insert(goesFirst ? m_tips.begin() : m_tips.end(), {keys.text, keys.help});
        } else if (const auto tip = std::ranges::find(m_tips, CString(keys.text), &TipItem::textKey);
                   tip != m_tips.end()) {
            const auto following = m_tips.erase(tip);
            if (m_tips.end() - following == 1)
                --m_iNowIndex;
        }
    }
}

} // namespace kelv
