/*
 * Offers help for the last status and carries the switch that shows or hides the consumables.
 * SetViewStatus reduces the status to a kind of help, and HasHelp decides from that kind and the
 * support page whether the trouble button and its question icon appear; ShowWindow applies the
 * same test when the pane is shown later. The switch keeps its state in m_bInkTankViewState, and
 * its caption and image are brought up to date by two separate calls. Initialize binds the
 * controls and has to come before the rest.
 */
#include "statuswindow/panes/support_view.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "platform/numbers.h"
#include "status/printer_status.h"
#include "statuswindow/resource_ids.h"
#include "ui/gdi.h"

#include <utility>

namespace kelv {
namespace {

constexpr COLORREF kLabelColor = RGB(76, 92, 160);
constexpr SIZE kQuestionSize{24, 24};
constexpr double kQuestionScaleToStretch = 1.1;
constexpr UINT kQuestionFrameMilliseconds = 1000;
constexpr SIZE kToggleSize{15, 15};
constexpr SIZE kLineSize{800, 8};

constexpr std::initializer_list<int> kSwitchControls = {IDC_CONSUMABLES_IMAGE, IDC_CONSUMABLES_LABEL,
                                                        IDC_CONSUMABLES_UPPER_LINE, IDC_CONSUMABLES_LOWER_LINE};

// The caption of a button that does something about the status; null where it only leads to the support page.
const wchar_t* ToolCaptionKey(TroubleDialogKind kind)
{
    using enum TroubleDialogKind;
    // The null does more than choose a caption: HasHelp reads it as the lack of a tool. A kind
    // that is added without a case here gets a button only where there is a support page.
    switch (kind) {
    case GoOnline:
        return L"IDS_GOONLINE";
    case Resume:
        return L"IDS_RESUME";
    case UnclogTool:
        return L"IDS_QQB_BUTTON";
    case InkReplacementWindow:
    case MaintenanceTankWindow:
    case IdCardSetting:
    case IdCardSettingRecognized:
    case DiscSetting:
    case DiscSettingRecognized:
    case UnlockTransportationLock:
        return L"IDS_HOWTO";
    default:
        return nullptr;
    }
}

bool HasEuropeanWording()
{
    return GetApp().profile.Language == 1 || GetApp().profile.Language == 4;
}

// A step that fails is traced, and the size keeps what the steps before it gave.
SIZE SizeOf(HWND control, const CNestLog& log)
{
    RECT place{};
    if (!GetWindowRect(control, &place))
        log.Write(L"GetWindowRect() Err\r\n");
    // Both corners at once keep left and right in order in a mirrored parent. A mapping may move nothing and give 0.
    SetLastError(ERROR_SUCCESS);
    if (!MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2) &&
        GetLastError() != ERROR_SUCCESS)
        log.Write(L"ScreenToClient() Err\r\n");
    return {Width(place), Height(place)};
}

// Lets the picture fill the control at the size the dialog gave it. A control that the dialog
// lacks has no size to measure, so that step is left out for it.
void BindStretched(CPictureCtrl& picture, HWND control, SIZE size, const CString& fileName, const CNestLog& log)
{
    BindPicture(picture, control, size, fileName);
    if (control)
        picture.m_stretchSize = SizeOf(control, log);
}

} // namespace

// Sets the height as well as the width, both measured for the text as a single line. False for a
// null control, an empty text or a failed call; if the measuring fails, the control keeps its
// size.
bool ChangeTextControlWidth(HWND control, const CString& text)
{
    if (!control || text.IsEmpty())
        return false;
    const ClientDC dc(control);
    // A control's device context holds the system's font, not the one that the control draws with: measured in that,
    // the label would be sized for another font, and cut short or left too wide.
    const SelectedObject font(dc.Get(), FontOf(control));
    SIZE extent{};
    return GetTextExtentPoint32W(dc.Get(), text, text.GetLength(), &extent) &&
           SetWindowPos(control, nullptr, 0, 0, extent.cx, extent.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CSupportView::Initialize(HWND dialog, HINSTANCE resources)
{
    CViewBase::Initialize(dialog, resources);
    // The consumables count as shown until a toggle or a forced window type says otherwise.
    m_bInkTankViewState = true;
    m_supportPage.Bind(Item(IDC_SUPPORT_BTN), HasEuropeanWording() ? L"IDS_SUPPORT_BTN_EURO" : L"IDS_SUPPORT_BTN");
    m_button.Bind(Item(IDC_TROUBLE_BTN));
    m_toggleButton.Bind(Item(IDC_INKTANKVIEW_CTRL_BTN));
    const CNestLog log(L"CSupportView::Initialize");
    BindLabel(log);
    BindPictures(log);
    MeasureBand(IDC_STATUS_END, IDC_SUPPORT_END);
    ShowItems({IDC_SUPPORT_END}, false);
    return true;
}

void CSupportView::BindLabel(const CNestLog& log)
{
    m_labelFont.m_hWnd = Item(IDC_CONSUMABLES_LABEL);
    // Without this string the font object keeps the point size it already has.
    if (const CString points = LoadResModuleString(IDS_CONSUMABLES_LABEL_POINTS, m_resources); !points.IsEmpty())
        m_labelFont.m_pointSize = ParseInt(points);
    // If the font cannot be applied, the label is given no text, is not shown here and is not
    // measured.
    if (!m_labelFont.Apply())
        return;
    const CString text = GetLocalizedString(L"IDS_CONSUMABLEVIEW_ONOFF");
    SetWindowTextW(m_labelFont.m_hWnd, text);
    ShowItems({IDC_CONSUMABLES_LABEL}, true);
    // This has to come after Apply, because the text is measured in the font that the control
    // holds by then.
    if (!ChangeTextControlWidth(m_labelFont.m_hWnd, text))
        log.Write(L"ChangeTextControlWidth() err\r\n");
}

void CSupportView::BindPictures(const CNestLog& log)
{
    BindPicture(m_questionIcon, Item(IDC_TROUBLE_ICON), kQuestionSize, L"Q.png");
    m_questionIcon.m_timerInterval = kQuestionFrameMilliseconds;
    if (const HWND icon = m_questionIcon.m_hWnd) {
        // The limit is 24 * 1.1 = 26.4 pixels: an icon control 26 wide gets no stretching, one 27
        // wide is stretched to a square of 27.
        if (const int width = SizeOf(icon, log).cx; width > kQuestionSize.cx * kQuestionScaleToStretch)
            m_questionIcon.m_stretchSize = {width, width};
    }

    // No file is named here, since the next call chooses it from the profile and the switch's
    // state.
    BindStretched(m_toggleImage, Item(IDC_CONSUMABLES_IMAGE), kToggleSize, {}, log);
    SetInkTankViewCtrlButtonImage();
    BindStretched(m_upperLine, Item(IDC_CONSUMABLES_UPPER_LINE), kLineSize, L"line.png", log);
    BindStretched(m_lowerLine, Item(IDC_CONSUMABLES_LOWER_LINE), kLineSize, L"line.png", log);
}

bool CSupportView::EnableWindow(bool enable)
{
    // The trouble button does not depend on supportEnabled, because it may stand for a tool
    // instead of the support page.
    EnableItems({IDC_SUPPORT_BTN, IDC_TROUBLE_ICON}, enable && supportEnabled);
    EnableItems({IDC_TROUBLE_BTN}, enable);
    EnableItems(kSwitchControls, enable);
    return CViewBase::EnableWindow(enable);
}

bool CSupportView::ShowWindow(bool show)
{
    ShowItems({IDC_SUPPORT_BTN}, show && supportAvailable);
    // The button and its icon show only what the last status offered: a button without a tool or a support page would
    // lead nowhere until the next status hid it again.
    ShowItems({IDC_TROUBLE_BTN, IDC_TROUBLE_ICON}, show && HasHelp());
    AnimateQuestionIcon(show && HasHelp());

    ShowItems({IDC_INKTANKVIEW_CTRL_BTN}, show && m_hasToggleButton);
    SetInkTankViewCtrlButtonText();
    SetInkTankViewCtrlButtonImage();
    // IsInkTankViewCtrlButtonShown reports this value, which follows the profile, while the button
    // two steps above follows m_hasToggleButton.
    m_bShowInkTankViewCtrlBtnState = show && GetApp().profile.ConsumablesViewCtrl != 0;
    ShowItems(kSwitchControls, show);
    return CViewBase::ShowWindow(show);
}

void CSupportView::SetViewPos(int x, int y)
{
    const POINT by = MoveOrigin(x, y);
    MoveItems({IDC_SUPPORT_BTN, IDC_TROUBLE_BTN, IDC_TROUBLE_ICON}, by);
    MoveItems(kSwitchControls, by);
}

void CSupportView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo&)
{
    const TroubleDialogKind kind = status.GetTroubleDialogInfo().kind;
    // Support becomes None because it has no tool behind it. The button then gets the general
    // caption and is offered only with a support page, whereas GoOnline gets its own caption and
    // is offered even without one.
    m_linkKind = kind == TroubleDialogKind::Support ? TroubleDialogKind::None : kind;

    const wchar_t* const toolKey = ToolCaptionKey(m_linkKind);
    m_button.SetCaption(GetLocalizedString(toolKey ? toolKey : L"IDS_SUPPORT_BUTTON"));
    // The same button serves one status after another, so the shield has to be taken off again for
    // the other kinds.
    m_button.SetShield(m_linkKind == TroubleDialogKind::UnclogTool);

    // A status that arrives while the pane is hidden still updates kind and caption, but shows
    // nothing; ShowWindow catches up from HasHelp.
    const bool offered = IsVisible() && HasHelp();
    EnableItems({IDC_TROUBLE_BTN, IDC_TROUBLE_ICON}, offered);
    ShowItems({IDC_TROUBLE_BTN, IDC_TROUBLE_ICON}, offered);
    AnimateQuestionIcon(offered);
}

bool CSupportView::HasHelp() const
{
    return supportAvailable || ToolCaptionKey(m_linkKind);
}

void CSupportView::AnimateQuestionIcon(bool animate)
{
    // The change is tested so that a status repeating the last answer does not set the animation
    // again. Without the flat design m_animating is not touched.
    if (!IsFlatUI() || std::exchange(m_animating, animate) == animate)
        return;
    const CString frames[] = {L"Q.png", L"Q2.png", L"Q3.png"};
    // Stopping hands over the first frame alone, so the icon comes to rest on Q.png.
    m_questionIcon.SetAnimation(std::span(frames).first(animate ? std::size(frames) : 1));
}

void CSupportView::DrawItem(UINT, const DRAWITEMSTRUCT& item)
{
    for (PaneButton* button : {&m_button, &m_supportPage, &m_toggleButton})
        button->DrawItem(item);
}

void CSupportView::SetInkTankViewOn()
{
    m_bInkTankViewState = true;
    SetInkTankViewCtrlButtonImage();
}

void CSupportView::SetInkTankViewOff()
{
    m_bInkTankViewState = false;
    SetInkTankViewCtrlButtonImage();
}

void CSupportView::ToggleInkTankViewState()
{
    CNestLog log(L"CSupportView::ToggleInkTankViewState");
    m_bInkTankViewState = !m_bInkTankViewState;
    log.Write(L"m_bInkTankViewState : %d\r\n", m_bInkTankViewState);
    SetInkTankViewCtrlButtonText();
    SetInkTankViewCtrlButtonImage();
}

// The caption names what a click will do, not the present state: while the consumables are on, it
// is the text for turning them off.
void CSupportView::SetInkTankViewCtrlButtonText()
{
    m_toggleButton.SetCaption(
        GetLocalizedString(m_bInkTankViewState ? L"IDS_CONSUMABLEVIEW_OFF" : L"IDS_CONSUMABLEVIEW_ON"));
}

// With ConsumablesViewCtrl at 0 the image is the same line in both states. Otherwise it offers the
// opposite of the present state, as the caption does.
void CSupportView::SetInkTankViewCtrlButtonImage()
{
    if (GetApp().profile.ConsumablesViewCtrl == 0)
        m_toggleImage.SetImagePath(L"line2.png");
    else
        m_toggleImage.SetImagePath(m_bInkTankViewState ? L"Hide.png" : L"Show.png");
}

void CSupportView::ShowInkTankViewCtrlButton(bool show, bool force, DialogType type)
{
    // Only the flags change here; the button itself appears or goes at the next ShowWindow or
    // ChangeInkTankViewCtrlButton.
    m_hasToggleButton = m_bShowInkTankViewCtrlBtnState = show && type != KELV_DLGTYPE_ZMODE;
    if (force)
        m_bInkTankViewState = type != KELV_DLGTYPE_PROGRESS;
    SetInkTankViewCtrlButtonImage();
}

// A hidden pane has left its room to the others, so its switch stays hidden with it.
void CSupportView::ChangeInkTankViewCtrlButton(bool visible)
{
    // The wish is recorded even for a hidden pane, so the flag can be true while the controls are
    // not on the screen.
    m_bShowInkTankViewCtrlBtnState = visible;
    ShowItems({IDC_INKTANKVIEW_CTRL_BTN, IDC_CONSUMABLES_IMAGE, IDC_CONSUMABLES_LABEL, IDC_CONSUMABLES_LOWER_LINE},
              visible && IsVisible());
    // The upper line does not follow the switch: it stays for as long as the pane is shown.
    ShowItems({IDC_CONSUMABLES_UPPER_LINE}, IsVisible());
}

HBRUSH CSupportView::CtlColorStatic(HDC dc, HWND control) const
{
    // A null control is ruled out explicitly, because it would equal the handle of a label that
    // the dialog lacks.
    if (!IsVisible() || !control || control != m_labelFont.m_hWnd)
        return nullptr;
    SetTextColor(dc, kLabelColor);
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

} // namespace kelv
