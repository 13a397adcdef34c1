/*
 * Shows up to two maintenance boxes, each as a picture with an overlay icon and a percentage text,
 * and passes calls on to its own paper pane. Initialize binds the pictures before a status can be
 * drawn. SetViewStatus accepts a record only if its box count matches the model, then lets
 * ChooseBoxPercentLook decide each look. Two things outlive a status: whether a usable one has
 * come, which limits EnableWindow, and which boxes are warned, which OnCtlColor needs when Windows
 * later asks for the text colour.
 */
#include "statuswindow/panes/box_percent_view.h"

#include "app/application.h"
#include "platform/format.h"
#include "status/printer_status.h"
#include "statuswindow/panes/box_look.h"
#include "statuswindow/panes/supply_controls.h"
#include "statuswindow/panes/supply_ids.h"

namespace kelv {
namespace {

constexpr SIZE kPictureSize{73, 42};
constexpr COLORREF kWarnedColor = RGB(255, 0, 0);

struct PlaceIds
{
    int picture;
    int label;
    int percent;
};

constexpr PlaceIds kPlaces[] = {
    {IDC_BOX1_PICTURE, IDC_BOX1_LABEL, IDC_BOX1_PERCENT},
    {IDC_BOX2_PICTURE, IDC_BOX2_LABEL, IDC_BOX2_PERCENT},
};

OverlayIcon OverlayOf(BoxMark mark)
{
    const wchar_t* const file = mark == BoxMark::Error ? L"ERR.ico" : mark == BoxMark::Warning ? L"WAR.ico" : L"";
    return {.position = {10, 0}, .size = {32, 32}, .fileName = file};
}

} // namespace

// A negative count must become 0 before it is converted to std::size_t. Otherwise -1 would turn
// into a huge number and the minimum would give two places instead of none.
CMaintenanceTankViewNormal::CMaintenanceTankViewNormal()
    : m_tankCount(std::max(GetApp().GetMaintenanceTankNum(), 0)),
      m_places(std::min<std::size_t>(m_tankCount, kMaxPlaces))
{
}

bool CMaintenanceTankViewNormal::Initialize(HWND dialog, HINSTANCE resources)
{
    CViewBase::Initialize(dialog, resources);
    if (m_tankCount == 0)
        return true;

    m_paper.Initialize(dialog, resources);
    for (std::size_t place = 0; place < m_places; ++place) {
        BindBitmapPicture(m_pictures[place], Item(kPlaces[place].picture), kPictureSize);
        m_pictures[place].SetBitmap(IDB_MAINTENANCE_BOX);
    }
    MeasureBand(IDC_INKTANK_END, IDC_BOX_END);
    ShowItems({IDC_BOX_END}, false);
    return true;
}

void CMaintenanceTankViewNormal::EnableBoxes(bool enable) const
{
    EnableItems({IDC_BOX_GROUP}, enable);
    // Only the rows in use are touched, so a model with one box leaves the second row alone.
    // Taking the first m_places rows is valid only while kMaxPlaces does not exceed the length of
    // the table; both are 2.
    for (const PlaceIds& ids : std::span(kPlaces).first(m_places))
        EnableItems({ids.picture, ids.label, ids.percent}, enable);
}

bool CMaintenanceTankViewNormal::EnableWindow(bool enable)
{
    if (m_tankCount != 0) {
        // The boxes also need a usable status, so enabling the pane before the first one leaves
        // them disabled. The paper pane has no such condition.
        EnableBoxes(enable && m_statusValid);
        m_paper.EnableWindow(enable);
    }
    return CViewBase::EnableWindow(enable);
}

bool CMaintenanceTankViewNormal::ShowWindow(bool show)
{
    if (m_tankCount != 0) {
        ShowItems({IDC_BOX_GROUP}, show);
        for (const PlaceIds& ids : std::span(kPlaces).first(m_places))
            ShowItems({ids.picture, ids.label, ids.percent}, show);
        m_paper.ShowWindow(show);
    }
    return CViewBase::ShowWindow(show);
}

void CMaintenanceTankViewNormal::SetViewPos(int x, int y)
{
    if (m_tankCount == 0)
        return;
    const POINT by = MoveOrigin(x, y);
    MoveItems({IDC_BOX_GROUP}, by);
    for (const PlaceIds& ids : std::span(kPlaces).first(m_places))
        MoveItems({ids.picture, ids.label, ids.percent}, by);
    // Passed as a position, because the paper pane works out its own offset.
    m_paper.SetViewPos(x, y);
}

void CMaintenanceTankViewNormal::SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress)
{
    if (m_tankCount == 0)
        return;
    // While the pane is disabled, the boxes keep what they show and only the paper pane is
    // updated.
    if (!IsEnabled())
        return m_paper.SetViewStatus(status, progress);
    if (!status.HasStatus()) {
        m_statusValid = false;
        EnableBoxes(false);
        m_paper.EnableWindow(false);
        return;
    }

    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    // Compared before the limit of two places: a model with three boxes needs a record with three,
    // although two are drawn. On a mismatch the boxes are disabled and nothing new is drawn on
    // them.
    const bool fitsModel = record.boxCount == m_tankCount;
    EnableBoxes(fitsModel);
    if (fitsModel) {
        m_statusValid = true;
        for (std::size_t place = 0; place < m_places; ++place)
            DrawBox(record, place);
    }
    m_paper.SetViewStatus(status, progress);
}

void CMaintenanceTankViewNormal::DrawBox(const QO_PRINTER_STATUS& record, std::size_t place)
{
    const BoxLook look = ChooseBoxPercentLook(record, place);
    const int text = kPlaces[place].percent;
    // Stored before the text is set, because the new text makes the control repaint and ask
    // OnCtlColor for its colour, which reads this flag.
    m_warned[place] = look.mark == BoxMark::Warning;
    m_pictures[place].SetOverlayIcon(OverlayOf(look.mark));
    // Set even when it is the same, since its colour may have changed.
    SetWindowTextW(Item(text), look.percent ? FormatText(L"%d%%", *look.percent) : CString());
    // The rule shows a percentage whenever there is one; a pane that its container keeps hidden must keep it hidden
    // too, or it would stand alone where the pane is not.
    ShowItems({text}, look.percent && IsVisible());
}

HBRUSH CMaintenanceTankViewNormal::OnCtlColor(HDC dc, HWND control) const
{
    // Visibility is part of the loop condition, so a hidden pane claims no control and returns
    // null.
    for (std::size_t place = 0; place < m_places && IsVisible(); ++place) {
        if (control == Item(kPlaces[place].percent))
            return TextOnWhite(dc, m_warned[place] ? kWarnedColor : GetSysColor(COLOR_BTNTEXT));
    }
    return nullptr;
}

} // namespace kelv
