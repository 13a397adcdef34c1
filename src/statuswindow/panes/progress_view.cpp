/*
 * Shows the print job that the progress data names as shown. SetViewStatus fetches that job and
 * hands it to UpdateProgress, which refreshes texts, bar, pause button and offer; without a job
 * the pane keeps its last contents until ClearProgress. The document name and the paper are
 * remembered, and written again only when they change. Enabling, showing and moving work through
 * lists of control ids, and the picture is handled apart because the picture design does without
 * it.
 */
#include "statuswindow/panes/progress_view.h"

#include "app/texts.h"
#include "common/trace_log.h"
#include "progress/progress_info.h"
#include "statuswindow/resource_ids.h"
#include "ui/gdi.h"

#include <algorithm>
#include <utility>

namespace kelv {
namespace {

constexpr std::uint32_t kSecondsPerMinute = 60;
constexpr int kEmptyBarRange = 100;

// What moves with the band, but for the picture, which only the classic design has.
constexpr std::initializer_list<int> kJobControls = {IDC_PROGRESS_LOGO, IDC_PROGRESS_DOCUMENT, IDC_PROGRESS_SHEETS,
                                                     IDC_PROGRESS_TIME, IDC_PROGRESS_BAR,      IDC_PROGRESS_MEDIA};
// Enabled and shown with the pane, but left out of SetViewPos.
constexpr std::initializer_list<int> kButtons = {IDC_PRNSTOP_BTN, IDC_PRNPAUSE_BTN, IDC_PROGRESS_QUEUE_BTN};
// The ids that IsItemAvailable and SetItemState accept. The logo, the queue button and the buy-now
// button are not among them.
constexpr int kItems[] = {IDC_PROGRESS_DOCUMENT, IDC_PROGRESS_SHEETS, IDC_PROGRESS_TIME, IDC_PROGRESS_PICTURE,
                          IDC_PROGRESS_BAR,      IDC_PROGRESS_MEDIA,  IDC_PRNSTOP_BTN,   IDC_PRNPAUSE_BTN};

OverlayIcon PauseOverlay()
{
    return {.position = {32, 0}, .size = kStatusIconSize, .blinks = true, .fileName = L"Pause.ico"};
}

CString MediaLine(const wchar_t* labelKey, const CString& value)
{
    return GetLocalizedString(labelKey) + L" : " + value + L"\r\n";
}

} // namespace

CString RemainingTimeText(std::optional<std::uint32_t> seconds)
{
    if (!seconds)
        return {};
    // The division rounds down: 119 seconds give 1 minute, 60 give 1 minute, and 59 are shown as
    // seconds.
    if (*seconds >= kSecondsPerMinute)
        return FormatText(GetLocalizedString(L"IDS_TIMEREMAIN_MIN"), *seconds / kSecondsPerMinute);
    return FormatText(GetLocalizedString(L"IDS_TIMEREMAIN_SEC"), *seconds);
}

bool CProgressView::Initialize(HWND dialog, HINSTANCE resources)
{
    CViewBase::Initialize(dialog, resources);
    BindPicture(m_logo, Item(IDC_PROGRESS_LOGO), kLogoSize, L"Corporate_Logo.png");
    if (!IsPictureDesign()) {
        BindPicture(m_animation, Item(IDC_PROGRESS_PICTURE), kIllustrationSize);
        const CString frames[] = {L"B.png", L"B.png", L"B.png"};
        m_animation.SetAnimation(frames);
    }
    m_stop.Bind(Item(IDC_PRNSTOP_BTN), L"IDS_PRNSTOP_BTN");
    m_pause.Bind(Item(IDC_PRNPAUSE_BTN), L"IDS_PAUSE");
    offer.Bind(Item(IDC_PROGRESS_BUYNOW_BTN), Item(IDC_PROGRESS_SUBSCRIPTION_LOGO), resources);

    m_bar.Subclass(Item(IDC_PROGRESS_BAR));
    m_bar.m_barColor = GetSysColor(COLOR_ACTIVECAPTION);
    m_bar.m_backColor = kWhite;
    // Removes the template's texts until the first job arrives. It also updates the bar, so it
    // follows the bar's set-up.
    ClearProgress();

    // A dialog without IDC_PROGRESS_TOP has its band measured from IDC_TIP_END instead. The two
    // top markers are hidden afterwards, as they only serve the measuring.
    MeasureBand(Item(IDC_PROGRESS_TOP) ? IDC_PROGRESS_TOP : IDC_TIP_END, IDC_SIMPLE_TOP);
    ShowItems({IDC_PROGRESS_TOP, IDC_SIMPLE_TOP}, false);
    return true;
}

void CProgressView::Terminate()
{
    m_animation.StopTimer();
}

bool CProgressView::EnableWindow(bool enable)
{
    EnableItems(kJobControls, enable);
    EnableItems(kButtons, enable);
    // Kept out of kButtons because its visibility does not simply follow the pane's: ShowOffer
    // decides that.
    EnableItems({IDC_PROGRESS_BUYNOW_BTN}, enable);
    if (!IsPictureDesign())
        EnableItems({IDC_PROGRESS_PICTURE}, enable);
    return CViewBase::EnableWindow(enable);
}

bool CProgressView::ShowWindow(bool show)
{
    ShowItems(kJobControls, show);
    ShowItems(kButtons, show);
    if (!IsPictureDesign())
        ShowItems({IDC_PROGRESS_PICTURE}, show);
    ShowOffer(show);
    return CViewBase::ShowWindow(show);
}

void CProgressView::ShowOffer(bool show)
{
    offer.Show(show && m_nViewType != KELV_VIEWTYPE_POPUP && m_nViewType != KELV_VIEWTYPE_DETAIL);
}

void CProgressView::SetViewPos(int x, int y)
{
    CNestLog log(L"CProgressView::SetViewPos");
    // The exchange clears the flag, so one click holds back one move only. The return comes before
    // MoveOrigin, so the origin does not advance while the controls stay where they are.
    if (std::exchange(clickedInkTankToggle, false)) {
        log.Write(L"GetClickedInkTankToggleState = TRUE, and no move control\r\n");
        return;
    }
    const POINT by = MoveOrigin(x, y);
    // The subscription logo takes the buy-now button's place, so it stays with the buttons, which do not move.
    MoveItems(kJobControls, by);
    MoveControl(m_animation.m_hWnd, by.x, by.y);
}

void CProgressView::SetViewStatus(const CPrinterStatus&, const CProgressInfo& progress)
{
    if (const auto job = progress.GetProgressData(CProgressInfo::Jobs::Shown))
        UpdateProgress(*job);
}

void CProgressView::DrawItem(UINT, const DRAWITEMSTRUCT& item)
{
    // Each of the three compares the window handle itself, so the item can be offered to all of
    // them in turn.
    m_stop.DrawItem(item);
    m_pause.DrawItem(item);
    offer.DrawItem(item);
}

void CProgressView::UpdateProgress(const ProgressJobInfo& job)
{
    // The name is shortened to fit only when it differs from the last one.
    if (std::exchange(m_document, job.szDocument) != job.szDocument)
        SetWindowTextEllipsis(CBaseWnd(Item(IDC_PROGRESS_DOCUMENT)), job.szDocument);
    SetDlgItemTextW(m_dialog, IDC_PROGRESS_SHEETS,
                    FormatText(GetLocalizedString(L"IDS_SHEETREMAIN"), job.sheets.current, job.sheets.total));
    ShowMedia(job);
    SetDlgItemTextW(m_dialog, IDC_PROGRESS_TIME, RemainingTimeText(job.secondsLeft));
    ShowBar(job.progress.done, job.progress.total);
    ShowPaused(job.IsPaused());
    // Looks at the offer again with each job update. Passing IsVisible keeps a hidden pane from
    // bringing up the button or the logo.
    ShowOffer(IsVisible());
}

void CProgressView::ClearProgress()
{
    for (const int id : {IDC_PROGRESS_DOCUMENT, IDC_PROGRESS_SHEETS, IDC_PROGRESS_MEDIA, IDC_PROGRESS_TIME})
        SetDlgItemTextW(m_dialog, id, L"");
    // Forgotten together with the text on screen. Otherwise a next job of the same name would
    // count as unchanged, and its line would stay blank.
    m_document.Empty();
    m_media = {};
    ShowBar(0, 0);
}

void CProgressView::ShowMedia(const ProgressJobInfo& job)
{
    if (std::exchange(m_media, job.stProperty) == job.stProperty)
        return;
    const CBaseWnd box(Item(IDC_PROGRESS_MEDIA));
    const CString text = MediaLine(L"IDS_MEDIATYPE", job.szMediaType) + MediaLine(L"IDS_PAPERSIZE", job.szPaperSize);
    // Different properties can still give the same two lines, so the text is compared as well
    // before it is written.
    if (box.m_hWnd && text != box.GetWindowText()) {
        SetWindowTextW(box.m_hWnd, text);
        HideCaret(box.m_hWnd);
    }
}

// A total of 0 or less gives an empty bar, 0 of 100, whatever the position is. With a positive
// total, a negative position leaves the bar as it was, and 3 of 12 sets value 3 and maximum 12.
void CProgressView::ShowBar(int position, int total)
{
    if (total > 0 && position < 0)
        return;
    m_bar.m_maximum = total > 0 ? total : kEmptyBarRange;
    m_bar.m_value = total > 0 ? position : 0;
    m_bar.UpdateBar(true);
}

void CProgressView::ShowPaused(bool paused)
{
    // The caption names what a click would do, so a paused job shows the resume text. It also
    // serves as the record of the state: when it already matches, the overlay, the enabling and
    // the focus below are left alone.
    const CString caption = GetLocalizedString(paused ? L"IDS_RESUME" : L"IDS_PAUSE");
    if (caption == m_pause.GetWindowText())
        return;
    m_pause.SetCaption(caption);
    m_animation.SetOverlayIcon(paused ? PauseOverlay() : OverlayIcon{});

    // A click disables the button until the job has followed; a job that is being stopped leaves it so.
    if (m_pause.m_hWnd && IsEnabled() && !StateOfItem(IDC_PRNPAUSE_BTN).enabled &&
        StateOfItem(IDC_PRNSTOP_BTN).enabled) {
        // Enabling has to come first, because a disabled window cannot take the focus.
        EnableItems({IDC_PRNPAUSE_BTN}, true);
        SetFocus(m_pause.m_hWnd);
    }
}

std::optional<ItemState> CProgressView::IsItemAvailable(int id) const
{
    if (std::ranges::find(kItems, id) == std::end(kItems))
        return std::nullopt;
    return StateOfItem(id);
}

bool CProgressView::SetItemState(int id, ItemState state)
{
    // Tests only whether the id is accepted. An item that is disabled or hidden at present passes
    // too, and can be changed.
    if (!IsItemAvailable(id))
        return false;
    ApplyItemState(id, state);
    return true;
}

} // namespace kelv
