/*
 * Shows the current status as picture, outline, message and document name, and keeps two places
 * for the message. Initialize measures both places from the dialog's controls, SetLayoutMode
 * chooses between them, and SetViewPos shifts both, so that a later change of layout still puts
 * the message where the pane stands. SetViewStatus feeds in each new status; the message and the
 * document name are compared with the last ones, and controls whose text is the same are not
 * written again.
 */
#include "statuswindow/panes/status_view.h"

#include "app/application.h"
#include "common/trace_log.h"
#include "progress/progress_info.h"
#include "status/printer_status.h"
#include "statuswindow/resource_ids.h"
#include "ui/gdi.h"
#include "ui/resources.h"

#include <utility>

namespace kelv {
namespace {

constexpr SIZE kNarrowLogoSize{90, 42};
// Templates place the message this many pixels from where it is to stand.
constexpr POINT kMessageShift{-5, -8};

const wchar_t* Illustration(StatusImage image)
{
    if (image == StatusImage::Error)
        return L"R.png";
    return image == StatusImage::Information ? L"B.png" : L"Y.png";
}

} // namespace

bool CStatusView::Initialize(HWND dialog, HINSTANCE resources)
{
    CViewBase::Initialize(dialog, resources);
    BindPicture(m_logo, Item(IDC_STATUS_LOGO), IsPictureDesign() ? kNarrowLogoSize : kLogoSize, L"Corporate_Logo.png");
    BindPicture(m_picture, Item(IDC_STATUS_PICTURE), IsPictureDesign() ? kStatusIconSize : kIllustrationSize);
    m_outline.Bind(Item(IDC_STATUS_OUTLINE), resources, ARABIC_CHARSET);

    m_hintIcon = LoadIconResource(GetApp().ImageHandle(), IDI_STATUS_HINT, kStatusIconSize);
    // The label and the button share this one handle, so m_hintIcon has to keep the icon for as
    // long as either control shows it.
    const auto icon = reinterpret_cast<LPARAM>(m_hintIcon.Get());
    if (icon)
        SendDlgItemMessageW(dialog, IDC_STATUS_ICON, STM_SETICON, icon, 0);
    // The file is only a switch: an installation that has it wants an icon on the button.
    if (LoadIconFile(GetApp().GetImageFolder() + L"Q.ico", kStatusIconSize))
        SendDlgItemMessageW(dialog, IDC_TROUBLE_BTN, BM_SETIMAGE, IMAGE_ICON, icon);

    MeasureBand(IDC_STATUS_END, IDC_STATUS_END);
    // MeasureBand got the same marker for both ends, so top and bottom are set here: the pane
    // reaches from the origin of the first pane down to the marker.
    m_isWin_y = m_isWinRect.top = FirstPaneOrigin().y;
    m_isWinRect.bottom = TopOf(IDC_STATUS_END);
    ShowItems({IDC_STATUS_END}, false);
    MeasureMessage();
    return true;
}

void CStatusView::MeasureMessage()
{
    // The two places differ in their top alone, so the tall message grows upwards. With small
    // pictures and an outline that ends at 60, the stored top is 60 + 8 = 68, and the shift of -8
    // in SetLayoutMode brings it back to 60.
    m_messagePlace = m_tallMessagePlace = RectInParent(Item(IDC_STATUS_MESSAGE));
    // With small pictures the shift leaves the message's top on the outline's bottom edge. A pixel higher, its top
    // row would cover the outline's last one and cut off the descenders of an outline wrapped to its full height.
    m_tallMessagePlace.top = IsPictureDesign() ? RectInParent(Item(IDC_STATUS_OUTLINE)).bottom - kMessageShift.y
                                               : RectInParent(Item(IDC_STATUS_PICTURE)).top;
}

bool CStatusView::EnableWindow(bool enable)
{
    EnableItems({IDC_STATUS_LOGO, IDC_STATUS_MESSAGE, IDC_STATUS_PICTURE, IDC_STATUS_OUTLINE}, enable);
    EnableItems({IDC_STATUS_DOCUMENT}, enable && m_nViewType == KELV_VIEWTYPE_POPUP);
    return CViewBase::EnableWindow(enable);
}

bool CStatusView::ShowWindow(bool show)
{
    ShowItems({IDC_STATUS_LOGO, IDC_STATUS_MESSAGE, IDC_STATUS_PICTURE, IDC_STATUS_OUTLINE}, show);
    ShowItems({IDC_STATUS_DOCUMENT}, show && m_nViewType == KELV_VIEWTYPE_POPUP);
    return CViewBase::ShowWindow(show);
}

bool CStatusView::SetLayoutMode(ViewType mode)
{
    if (mode > KELV_VIEWTYPE_ZMODE)
        return false;
    if (std::exchange(m_nViewType, mode) == mode)
        return true;

    const bool tall = mode == KELV_VIEWTYPE_DETAIL;
    // This empties m_document as well, so the next status writes its document name even if it is
    // the same as before.
    ShowDocument({});
    ApplyItemState(IDC_STATUS_DOCUMENT, {.enabled = !tall, .shown = !tall});
    // The stored places do not include the shift. It is added at each move, and so does not add up
    // over several changes of layout.
    const RECT& place = tall ? m_tallMessagePlace : m_messagePlace;
    if (const HWND message = Item(IDC_STATUS_MESSAGE))
        MoveWindow(message, place.left + kMessageShift.x, place.top + kMessageShift.y, Width(place), Height(place),
                   TRUE);
    return true;
}

void CStatusView::SetViewPos(int x, int y)
{
    CNestLog log(L"CStatusView::SetViewPos");
    // The flag holds for one call: reading it clears it, and the next SetViewPos moves the
    // controls again.
    if (std::exchange(clickedInkTankToggle, false)) {
        log.Write(L"GetClickedInkTankToggleState = TRUE, and no move control\r\n");
        return;
    }
    const POINT by = MoveOrigin(x, y);
    MoveItems({IDC_STATUS_MESSAGE, IDC_STATUS_PICTURE, IDC_STATUS_ICON}, by);
    OffsetRect(&m_messagePlace, by.x, by.y);
    OffsetRect(&m_tallMessagePlace, by.x, by.y);
}

void CStatusView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress)
{
    if (const CString message = status.LoadStatusString(); message != m_message) {
        SetDlgItemTextW(m_dialog, IDC_STATUS_MESSAGE, message);
        m_message = message;
    }
    ShowStatusImage(status.GetImageBlock().image);
    m_picture.SetStatusIcon(status.GetImageBlock().animationIcon);
    m_outline.SetText(status.LoadOutlineString2());
    ApplyItemState(IDC_STATUS_ICON, {});

    // A job with the id 0 counts as no job, and the document line is emptied.
    const auto job = progress.GetProgressData(CProgressInfo::Jobs::Any);
    ShowDocument(job && job->dwJobId != 0 ? job->szDocument : CString());
}

void CStatusView::ShowStatusImage(StatusImage image)
{
    // Here a status without a picture counts as a warning; in the simple pane it counts as information.
    if (image != StatusImage::Information && image != StatusImage::Error)
        image = StatusImage::Warning;
    m_picture.SetImagePath(IsPictureDesign() ? SmallStatusImage(image) : Illustration(image));
}

void CStatusView::ShowDocument(const CString& name)
{
    // The comparison uses the full name kept here, because the control may hold a shortened one
    // that would differ each time.
    if (std::exchange(m_document, name) != name)
        SetWindowTextEllipsis(CBaseWnd(Item(IDC_STATUS_DOCUMENT)), name);
}

} // namespace kelv
