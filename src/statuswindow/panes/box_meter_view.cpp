/*
 * Shows maintenance boxes by sending commands to meter controls, and passes most calls on to a
 * paper pane that belongs to it. The constructor settles from the model data how many places are
 * drawn, which commands the meters take and which of two paper panes is used. Initialize then
 * binds the controls and sets up the meters, which has to happen before a status is drawn.
 * SetViewStatus filters the status through several checks, and DrawBox sends what PlanBoxMeter has
 * planned. Without a maintenance box the overrides leave these controls alone, though most still
 * keep the base class up to date.
 */
#include "statuswindow/panes/box_meter_view.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "status/printer_status.h"
#include "statuswindow/panes/box_look.h"
#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/supply_controls.h"
#include "statuswindow/panes/supply_ids.h"

namespace kelv {
namespace {

constexpr int kBoxColor = 15;
constexpr SIZE kPictureSize{57, 45};
constexpr SIZE kOnlyPictureSize{80, 50};
constexpr SIZE kGuideSize{100, 100};
// With two boxes, this version of the display shows no levels.
constexpr int kVersionWithoutLevels = 5;

struct PlaceIds
{
    int picture;
    int label;
    int meter;
};

constexpr PlaceIds kPlaces[] = {
    {IDC_BOX1_PICTURE, IDC_BOX1_LABEL, IDC_BOX1_METER},
    {IDC_BOX2_PICTURE, IDC_BOX2_LABEL, IDC_BOX2_METER},
    {IDC_BOX3_PICTURE, IDC_BOX3_LABEL, IDC_BOX3_METER},
};

const CLoadDependXml& Xml()
{
    return *GetApp().XmlData();
}

} // namespace

// Members are initialised in the order of their declaration, and m_places needs the two before it,
// so those declarations must stay in this order. A model with four boxes gets three places, or one
// when its ink view has lying bars.
CMaintenanceTankViewCusCtrl::CMaintenanceTankViewCusCtrl()
    : m_tankCount(std::max(GetApp().GetMaintenanceTankNum(), 0)),
      m_onlyMeter(Xml().commonInfo.ICViewType == ink_view::kLyingBars),
      m_places(std::min<std::size_t>(m_tankCount, m_onlyMeter ? 1 : kMaxPlaces)),
      m_commands(BarCommandsOf(Xml().commonInfo.ICViewType)),
      m_hasSeveralSources(PaperDisplayVersion() >= CMediaInfoView2::kFirstDisplayVersion)
{
}

// The choice is fixed by the constructor, so the same pane is initialised, shown, moved and
// updated throughout. The cast gives both branches the shared base type, which the conditional
// operator needs to yield a reference.
CViewBase& CMaintenanceTankViewCusCtrl::Paper()
{
    return m_hasSeveralSources ? static_cast<CViewBase&>(m_sources) : m_paper;
}

bool CMaintenanceTankViewCusCtrl::Initialize(HWND dialog, HINSTANCE resources)
{
    const CNestLog log(L"CMaintenanceTankViewCusCtrl::Initialize()");
    CViewBase::Initialize(dialog, resources);
    // Having no box is a valid model, not a failure, so the caller gets true.
    if (m_tankCount == 0) {
        log.Write(L"MaintenanceTank is None\n");
        return true;
    }

    Paper().Initialize(dialog, resources);
    SetTitles();
    for (std::size_t place = 0; place < m_places; ++place)
        BindPlace(place);
    BindGuide();
    InitTankMeters();
    // Dialogs without a top mark of their own are measured from the end of the ink tanks. The
    // marks serve only as measuring points here and are hidden afterwards.
    MeasureBand(Item(IDC_BOX_TOP) ? IDC_BOX_TOP : IDC_INKTANK_END, IDC_BOX_END);
    ShowItems({IDC_BOX_TOP, IDC_BOX_END}, false);
    return true;
}

void CMaintenanceTankViewCusCtrl::SetTitles() const
{
    // A model without this entry gives an empty key instead of stopping the set-up.
    const CString key = Xml().GetMainteGroupBoxString().value_or(CString());
    SetDlgItemLocalizedText(m_dialog, key, IDC_BOX_GROUP);
    // The title goes to the second control only when the dialog lacks the first.
    SetDlgItemLocalizedText(m_dialog, key, Item(IDC_BOX_TITLE) ? IDC_BOX_TITLE : IDC_BOX_OTHER_TITLE);
    SetDlgItemLocalizedText(m_dialog, L"IDS_MB_NAME", IDC_BOX_NAME);
    UpdateText(Item(IDC_BOX_NON_GENUINE), {});
}

void CMaintenanceTankViewCusCtrl::BindPlace(std::size_t place)
{
    const PlaceIds& ids = kPlaces[place];
    // Icons are numbered from 1 in the model data, so place 0 asks for icon 1. The picture design
    // binds none here, and ShowWindow keeps those controls hidden.
    if (!IsPictureDesign())
        BindPicture(m_pictures[place], Item(ids.picture), m_onlyMeter ? kOnlyPictureSize : kPictureSize,
                    Xml().GetMainteIconStringID(static_cast<int>(place) + 1).value_or(CString()));
    UpdateText(Item(ids.label), GetApp().maintenanceBoxCodes[place]);
    EnableItems({ids.label}, true);
}

void CMaintenanceTankViewCusCtrl::BindGuide()
{
    SetDlgItemLocalizedText(m_dialog, L"IDS_MB_GUIDE_1", IDC_BOX_GUIDE_TEXT1);
    SetDlgItemLocalizedText(m_dialog, L"IDS_MB_GUIDE_2", IDC_BOX_GUIDE_TEXT2);
    EnableItems({IDC_BOX_GUIDE_TEXT1, IDC_BOX_GUIDE_TEXT2}, true);
    BindPicture(m_guide, Item(IDC_BOX_GUIDE_PICTURE), kGuideSize, L"MBUsage Guide.png");
}

// The same one-bar record sets up every shown meter. Until a status arrives, the meters are then
// grey with their pictures enabled, except for an only meter, which is left as it was set up.
void CMaintenanceTankViewCusCtrl::InitTankMeters() const
{
    const InkMeterPackData record = OneBar(kBoxColor, m_resources);
    for (std::size_t place = 0; place < m_places; ++place)
        SendMeterCommand(Item(kPlaces[place].meter), m_commands.setUp, &record);
    if (!m_onlyMeter)
        GrayOut(true);
}

void CMaintenanceTankViewCusCtrl::EnablePictures(bool enable) const
{
    for (const CPictureCtrl& picture : m_pictures)
        ::EnableWindow(picture.m_hWnd, enable);
}

// The meters are greyed in either case; the argument concerns the pictures alone, since some
// callers want them to stay enabled beside a grey meter.
void CMaintenanceTankViewCusCtrl::GrayOut(bool enablePictures) const
{
    for (std::size_t place = 0; place < m_places; ++place)
        SendMeterCommand(Item(kPlaces[place].meter), m_commands.grayOut, kNoGrayMark);
    EnablePictures(enablePictures);
}

bool CMaintenanceTankViewCusCtrl::EnableWindow(bool enable)
{
    if (m_tankCount != 0) {
        // Enabling restores the pictures only if the last status was usable. It sends nothing to
        // the meters, so grey ones wait for DrawBox.
        if (enable)
            EnablePictures(m_statusValid);
        else
            GrayOut(false);
        Paper().EnableWindow(enable);
    }
    return CViewBase::EnableWindow(enable);
}

bool CMaintenanceTankViewCusCtrl::ShowWindow(bool show)
{
    if (m_tankCount != 0) {
        // Starts the guard afresh for a pane that comes into view, because SetViewStatus asks it
        // before drawing.
        if (show)
            m_redraw.Reset();
        for (std::size_t place = 0; place < m_places; ++place) {
            ShowItems({kPlaces[place].picture}, show && !IsPictureDesign());
            ShowItems({kPlaces[place].label, kPlaces[place].meter}, show);
        }
        ShowItems(
            {IDC_BOX_TITLE, IDC_BOX_OTHER_TITLE, IDC_BOX_DECORATION, IDC_BOX_LINE, IDC_BOX_NON_GENUINE, IDC_BOX_NAME},
            show);
        Paper().ShowWindow(show);
    }
    return CViewBase::ShowWindow(show);
}

void CMaintenanceTankViewCusCtrl::SetViewPos(int x, int y)
{
    if (m_tankCount == 0)
        return;
    const POINT by = MoveOrigin(x, y);
    // In the picture design the first box and its texts move with the ink pane.
    for (std::size_t place = IsPictureDesign() ? 1 : 0; place < m_places; ++place)
        MoveItems({kPlaces[place].picture, kPlaces[place].label, kPlaces[place].meter}, by);
    if (!IsPictureDesign())
        MoveItems({IDC_BOX_TITLE, IDC_BOX_OTHER_TITLE, IDC_BOX_NON_GENUINE, IDC_BOX_NAME}, by);
    // The line moves only for models whose profile asks for it.
    if (GetApp().profile.ControlMaintenanceBoxLine != 0)
        MoveItems({IDC_BOX_LINE}, by);
    MoveItems({IDC_BOX_DECORATION, IDC_BOX_GUIDE_PICTURE, IDC_BOX_GUIDE_TEXT1, IDC_BOX_GUIDE_TEXT2}, by);
    // The paper pane gets the position and not the offset, since it is a view with an origin of
    // its own.
    Paper().SetViewPos(x, y);
}

void CMaintenanceTankViewCusCtrl::SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress)
{
    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    if (m_tankCount == 0 || !m_redraw.Admit(record.boxLevels))
        return;
    // A disabled pane draws no boxes, but its paper pane still receives the status.
    if (!IsEnabled())
        return Paper().SetViewStatus(status, progress);
    if (!status.HasStatus()) {
        // Remembered so that a later EnableWindow(true) does not enable the pictures without a
        // status.
        m_statusValid = false;
        GrayOut(!m_onlyMeter);
        Paper().EnableWindow(false);
        return;
    }
    // The full counts are compared, not the places shown: a model with four boxes needs a record
    // with four, even if a single meter stands for them. Otherwise bytes could be drawn at the
    // wrong place, so the meters turn grey instead.
    if (record.boxCount != m_tankCount) {
        GrayOut(!m_onlyMeter);
        return Paper().SetViewStatus(status, progress);
    }

    m_statusValid = true;
    EnablePictures(true);
    // Levels are left out only when exactly two places meet this version; one or three places are
    // drawn with it as well.
    if (m_places != 2 || Xml().GetMTankDispVersion() != kVersionWithoutLevels) {
        for (std::size_t place = 0; place < m_places; ++place)
            DrawBox(record, place);
    }
    Paper().SetViewStatus(status, progress);
    SetMBNonGenuineStr(status.CheckMBLogoFlag());
    // In this mode each status drawn also decides whether the pane is visible, and the paper pane
    // goes with it, because ShowWindow covers both.
    if (m_displayMode == kFollowsMeterSwitch)
        ShowWindow(!record.HasSupplyDisplayBit(QO_PRINTER_STATUS::kHideInkLevels));
}

// Sends the planned steps one by one and in their order. A box at level 0 with a warning thus
// receives the level, the end and the low command.
void CMaintenanceTankViewCusCtrl::DrawBox(const QO_PRINTER_STATUS& record, std::size_t place) const
{
    const HWND meter = Item(kPlaces[place].meter);
    // A mark that keeps its kind is asked for with the first box's record, as the meter expects.
    const InkMeterPackData first = OneBar(record.boxLevels[0], m_resources);
    for (const BoxMeterStep& step : PlanBoxMeter(record, place, m_onlyMeter)) {
        const InkMeterPackData level = OneBar(step.level, m_resources);
        switch (step.role) {
        case BoxMeterRole::Level:
            SendMeterCommand(meter, m_commands.level, &level);
            break;
        case BoxMeterRole::Empty:
            SendMeterCommand(meter, m_commands.end, kNoGrayMark);
            break;
        case BoxMeterRole::WarnedLevel:
            SendMeterCommand(meter, m_commands.low, &level);
            break;
        case BoxMeterRole::Mark:
            // The grey command takes either a record or one of the fixed marks as its argument;
            // only KeepKind passes a record.
            if (step.mark == BoxMeterMark::KeepKind)
                SendMeterCommand(meter, m_commands.grayOut, &first);
            else
                SendMeterCommand(meter, m_commands.grayOut,
                                 step.mark == BoxMeterMark::Error ? kGrayMarkEnd : kNoGrayMark);
            break;
        }
    }
}

void CMaintenanceTankViewCusCtrl::SetMBNonGenuineStr(bool isForeign) const
{
    UpdateText(Item(IDC_BOX_NON_GENUINE), isForeign ? GetLocalizedString(L"IDS_MB_NGENUINE") : CString());
}

// Only the non-genuine notice is coloured here, and only while the pane is visible. Null tells the
// caller that the control is not this pane's concern.
HBRUSH CMaintenanceTankViewCusCtrl::OnCtlColor(HDC dc, HWND control) const
{
    const bool isNotice = m_tankCount != 0 && IsVisible() && control == Item(IDC_BOX_NON_GENUINE);
    return isNotice ? TextOnWhite(dc, kNoticeColor) : nullptr;
}

// Media names go straight to m_sources and not through Paper(), as only that class is given them
// here. A nonzero profile value drops the reply.
void CMaintenanceTankViewCusCtrl::SetUserMediaName(int index, ByteSpan reply)
{
    if (GetApp().profile.NOT_UserMediaNameStr == 0)
        m_sources.SetUserMediaName(index, reply);
}

} // namespace kelv
