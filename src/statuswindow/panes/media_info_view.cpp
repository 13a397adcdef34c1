/*
 * Shows the picture, name and width of the paper in a single source. Initialize binds the controls
 * unless the display version is 0, and SetViewStatus ignores statuses while the pane is hidden or
 * has no dialog. Each status sets m_MediaInfoShow, which EnableWindow consults later, so the pane
 * cannot be enabled on the strength of a lost status. PaperDisplayVersion and BindMediaPicture
 * also serve CMediaInfoView2.
 */
#include "statuswindow/panes/media_info_view.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "status/printer_status.h"
#include "statuswindow/panes/supply_controls.h"
#include "statuswindow/panes/supply_ids.h"

namespace kelv {
namespace {

constexpr SIZE kMediaPictureSize{32, 32};

// Enabling, showing and moving all go through this list, so a control left out of it would stay
// behind.
constexpr std::initializer_list<int> kControls = {IDC_PAPER_TITLE,       IDC_SOURCE1_PICTURE,    IDC_SOURCE1_MEDIA,
                                                  IDC_PAPER_WIDTH_LABEL, IDC_PAPER_REMAIN_LABEL, IDC_PAPER_WIDTH,
                                                  IDC_PAPER_REMAIN};

// This pane shows no amount; it only says when the printer counts in a unit that is not known.
CString RemainingText(const CPrinterStatus& status)
{
    // Relies on the order of the enum: each unit after Sheets counts as unknown.
    return status.GetStatusRecord().paperRemain.unit > PaperRemainUnit::Sheets ? CPrinterStatus::GetPSUnknownText()
                                                                               : CString();
}

} // namespace

int PaperDisplayVersion()
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    // Missing XML data counts as version 0, so the paper panes then bind nothing.
    return xml ? xml->GetPSVersion() : 0;
}

void BindMediaPicture(CPictureCtrl& picture, HWND control)
{
    BindBitmapPicture(picture, control, kMediaPictureSize);
    ShowWindow(control, SW_HIDE);
}

bool CMediaInfoView::Initialize(HWND dialog, HINSTANCE resources)
{
    const CNestLog log(L"CMediaInfoView::Initialize()");
    if (PaperDisplayVersion() == 0) {
        log.Write(L"The paper display version is 0\n");
        return true;
    }
    CViewBase::Initialize(dialog, resources);
    BindMediaPicture(m_picture, Item(IDC_SOURCE1_PICTURE));

    // Cannot be null here, since a version other than 0 comes only from loaded data.
    const CLoadDependXml& xml = *GetApp().XmlData();
    SetDlgItemLocalizedText(dialog, xml.GetPSGrpBoxTitleKey(), IDC_PAPER_TITLE);
    SetDlgItemLocalizedText(dialog, xml.GetPSWidthTextKey(), IDC_PAPER_WIDTH_LABEL);
    SetDlgItemLocalizedText(dialog, xml.GetPSRemainTextKey(), IDC_PAPER_REMAIN_LABEL);
    MeasureBand(IDC_INKTANK_END, IDC_BOX_END);
    ShowItems({IDC_BOX_END}, false);
    return true;
}

bool CMediaInfoView::EnableWindow(bool enable)
{
    EnableItems(kControls, enable && m_MediaInfoShow);
    // The picture is dropped, not just disabled. The next status with paper information sets it
    // again.
    if (!enable)
        m_picture.SetBitmap(0);
    return CViewBase::EnableWindow(enable);
}

bool CMediaInfoView::ShowWindow(bool show)
{
    ShowItems(kControls, show);
    return CViewBase::ShowWindow(show);
}

void CMediaInfoView::SetViewPos(int x, int y)
{
    MoveItems(kControls, MoveOrigin(x, y));
}

void CMediaInfoView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo&)
{
    if (!IsVisible() || !m_dialog)
        return;
    m_MediaInfoShow = status.HasStatus();
    EnableItems(kControls, m_MediaInfoShow);
    ShowItems({IDC_SOURCE1_PICTURE}, m_MediaInfoShow);
    if (m_MediaInfoShow)
        m_picture.SetBitmap(static_cast<UINT>(status.GetMediaImageID()));
    // Without a status the texts are emptied, so no paper from an earlier status stays on view.
    UpdateText(Item(IDC_SOURCE1_MEDIA), m_MediaInfoShow ? status.GetMediaName() : CString());
    UpdateText(Item(IDC_PAPER_WIDTH), m_MediaInfoShow ? status.GetPaperSize() : CString());
    UpdateText(Item(IDC_PAPER_REMAIN), RemainingText(status));
}

} // namespace kelv
