/*
 * Shows the charge of one or two batteries as pictures with texts, and a notice in place of a
 * second battery that is not installed. Initialize has to come first, since it binds the controls
 * and reads the thresholds without which nothing is drawn. Each status then sets the pictures,
 * texts and flags, and UpdateVisibility turns the flags into shown and hidden controls. The
 * switches for the pane and for each battery are kept apart, so changing one does not lose the
 * others.
 */
#include "statuswindow/panes/battery_ctrl.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "status/printer_status.h"
#include "statuswindow/panes/battery_look.h"
#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/supply_controls.h"
#include "statuswindow/panes/supply_ids.h"

namespace kelv {
namespace {

constexpr int kThresholdsVersion = 1;
constexpr SIZE kUprightSize{45, 102};
constexpr SIZE kLyingSize{102, 45};

struct GaugeIds
{
    int picture;
    int label;
    int state;
    int percent;
    const wchar_t* labelKey;
};

// The position in this table is also the battery's index in the status record and in m_gauges.
constexpr GaugeIds kGauges[] = {
    {IDC_BATTERY1_PICTURE, IDC_BATTERY1_LABEL, IDC_BATTERY1_STATE, IDC_BATTERY1_PERCENT, L"IDS_BATTERY_1ST"},
    {IDC_BATTERY2_PICTURE, IDC_BATTERY2_LABEL, IDC_BATTERY2_STATE, IDC_BATTERY2_PERCENT, L"IDS_BATTERY_2ND"},
};

// The plug fits within the picture: on a lying battery, 102 by 45, it covers 50 to 95 across; on
// an upright one, 45 by 102, it covers 35 to 85 down.
OverlayIcon MainsPlug(bool onLyingBattery)
{
    if (onLyingBattery)
        return {.position = {50, 0}, .size = {45, 45}, .fileName = L"AC.ico"};
    return {.position = {0, 35}, .size = {45, 50}, .fileName = L"AC.ico"};
}

void Show(std::initializer_list<HWND> controls, bool show)
{
    for (const HWND control : controls)
        ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

// Shifts from the present place, so repeated calls add up. Controls that were not bound, such as
// the second gauge's on a model with one battery, are skipped.
void Move(std::initializer_list<HWND> controls, int dx, int dy)
{
    for (const HWND control : controls) {
        if (!control)
            continue;
        const RECT place = RectInParent(control);
        SetWindowPos(control, nullptr, place.left + dx, place.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

} // namespace

bool CBatteryCtrl::ModelHasTwo()
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return xml && xml->GetBatteryNum() == 2;
}

void CBatteryCtrl::Initialize(HWND dialog)
{
    // Without the model data no control is bound and no threshold is read.
    if (!GetApp().XmlData())
        return;
    const bool two = ModelHasTwo();
    m_count = two ? 2 : 1;
    for (std::size_t index = 0; index < m_count; ++index) {
        const GaugeIds& ids = kGauges[index];
        Gauge& gauge = m_gauges[index];
        BindPicture(gauge.picture, GetDlgItem(dialog, ids.picture), two ? kLyingSize : kUprightSize);
        gauge.label = GetDlgItem(dialog, ids.label);
        gauge.state = GetDlgItem(dialog, ids.state);
        gauge.percent = GetDlgItem(dialog, ids.percent);
        if (two)
            SetDlgItemLocalizedText(dialog, ids.labelKey, ids.label);
    }
    if (two)
        m_missingNotice = GetDlgItem(dialog, IDC_BATTERY2_MISSING);
    // Starts greyed until a status can be drawn. The picture must be bound by now, because this
    // sets its image.
    EnableWindow(false);
    ReadThresholds();
}

void CBatteryCtrl::ReadThresholds()
{
    const CNestLog log(L"CBatteryCtrl::Initialize()");
    // Dereferenced without a test: Initialize, the caller, has already returned if there is no
    // model data.
    const CLoadDependXml& xml = *GetApp().XmlData();
    // With another version no thresholds are read, and while the list is empty SetViewStatus draws
    // no gauge.
    if (xml.GetBatteryDisplayVersion() != kThresholdsVersion)
        return;
    m_thresholds = xml.GetBatteryThreshold();
    if (m_thresholds.empty())
        log.Write(L"pnThresholdList does not exist.\n");
}

// Governs the first gauge only; the second has its own switch. A disabled gauge keeps its picture,
// in grey, and its label, and loses just the texts.
void CBatteryCtrl::EnableWindow(bool enable)
{
    m_firstEnabled = enable;
    if (!enable)
        m_gauges[0].picture.SetImagePath(kGreyBatteryImage);
    UpdateVisibility();
}

void CBatteryCtrl::EnableWindow2ndBattery(bool enable)
{
    // Uses what the latest SetViewStatus found, so that call has to come before this one.
    m_secondEnabled = enable && !m_noStatus;
    UpdateVisibility();
}

void CBatteryCtrl::ShowWindow(bool show)
{
    m_visible = show;
    UpdateVisibility();
}

// Nothing shows while the pane is hidden: other panes then have the room.
void CBatteryCtrl::UpdateVisibility() const
{
    const auto& [first, second] = m_gauges;
    Show({first.picture.m_hWnd, first.label}, m_visible);
    Show({first.state, first.percent}, m_visible && m_firstEnabled);

    const bool showsSecond = m_visible && m_secondEnabled;
    Show({second.label}, showsSecond);
    // The label stays in both cases; the notice and the picture with its texts take turns.
    Show({second.picture.m_hWnd, second.state, second.percent}, showsSecond && !m_secondMissing);
    Show({m_missingNotice}, showsSecond && m_secondMissing);
}

void CBatteryCtrl::SetCtrlPos(int dx, int dy) const
{
    for (const Gauge& gauge : m_gauges)
        Move({gauge.picture.m_hWnd, gauge.label, gauge.state, gauge.percent}, dx, dy);
    Move({m_missingNotice}, dx, dy);
}

void CBatteryCtrl::SetViewStatus(const CPrinterStatus& status)
{
    // Draw adds the plug only while charging, so without this it would stay after the mains are
    // unplugged.
    for (Gauge& gauge : m_gauges)
        gauge.picture.SetOverlayIcon();

    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    m_noStatus = !record.batteries[0].present;
    // On a model with one battery the second entry is ignored.
    const bool lacksSecond = m_count == 2 && !record.batteries[1].present;
    if (m_noStatus)
        ClearTexts(0);
    if (m_noStatus || lacksSecond)
        ClearTexts(1);

    // On a model with two batteries a missing second entry stops the drawing of both, and the
    // first is greyed as well.
    const bool drawable = !m_noStatus && !lacksSecond && !m_thresholds.empty();
    for (std::size_t index = 0; drawable && index < m_count; ++index) {
        if (!record.batteries[index].installed) {
            if (index == 1) {
                // Only noted here; the EnableWindow call after the loop brings the notice into
                // view through UpdateVisibility.
                m_secondMissing = true;
                ::EnableWindow(m_missingNotice, TRUE);
                UpdateText(m_missingNotice, GetLocalizedString(L"IDS_NOBATTERY"));
            }
            break;
        }
        m_secondMissing = false;
        Draw(record, index);
    }
    EnableWindow(drawable);
}

void CBatteryCtrl::ClearTexts(std::size_t index) const
{
    UpdateText(m_gauges[index].state, {});
    UpdateText(m_gauges[index].percent, {});
}

void CBatteryCtrl::Draw(const QO_PRINTER_STATUS& record, std::size_t index)
{
    const Battery& battery = record.batteries[index];
    const BatteryLook look = ChooseBatteryLook(record, index, m_count, m_thresholds);
    Gauge& gauge = m_gauges[index];

    // Kept for OnCtlColor, which picks the colour of the state text when the control is painted,
    // without a status at hand.
    gauge.charging = battery.charging;
    UpdateText(gauge.state, *look.stateKey ? GetLocalizedString(look.stateKey) : CString());
    // The number is padded to three places, so 7 becomes two spaces and 7%.
    UpdateText(gauge.percent, look.showsPercent ? FormatText(L"%3d%%", battery.level) : CString());
    gauge.picture.SetImagePath(look.image);
    if (battery.charging)
        gauge.picture.SetOverlayIcon(MainsPlug(m_count == 2));
}

HBRUSH CBatteryCtrl::OnCtlColor(HDC dc, HWND control) const
{
    // An unbound gauge has a null state control that a null argument would match, hence the test
    // of the control below. A null result means that no brush is chosen here.
    const auto gauge = std::ranges::find(m_gauges, control, &Gauge::state);
    if (!m_visible || !control || gauge == m_gauges.end())
        return nullptr;
    return TextOnWhite(dc, gauge->charging ? kNoticeColor : GetSysColor(COLOR_BTNTEXT));
}

} // namespace kelv
