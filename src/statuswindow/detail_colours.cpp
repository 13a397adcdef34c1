#include "app/model_manager.h"
#include "statuswindow/detail.h"
#include "statuswindow/panes/battery_ctrl.h"
#include "statuswindow/panes/supply_ids.h"

#include <algorithm>

namespace kelv {
namespace {

struct IdRange
{
    constexpr IdRange(int only) : first(only), last(only) {}
    constexpr IdRange(int from, int to) : first(from), last(to) {}

    int first;
    int last;
};

// The controls that are simply white, like the window. Resource modules differ in which of them they have.
// clang-format off
constexpr IdRange kWhiteControls[] = {
    IDC_STATUS_OUTLINE, IDC_STATUS_DOCUMENT, IDC_STATUS_MESSAGE, IDC_STATUS_ICON,
    IDC_PROGRESS_DOCUMENT, IDC_PROGRESS_SHEETS, IDC_PROGRESS_TIME, IDC_PROGRESS_MEDIA, IDC_PROGRESS_SUBSCRIPTION_LOGO,
    IDC_CONSUMABLES_UPPER_LINE, IDC_CONSUMABLES_LOWER_LINE, IDC_SUBSCRIPTION_LOGO,
    IDC_TIP_TEXT, IDC_TIP_ICON, IDC_SIMPLE_MESSAGE, IDC_SIMPLE_ICON,
    // The frames, labels and pictures of the ink, maintenance-box, battery and paper panes.
    IDC_INK_TITLE, IDC_INK_DETAIL_TITLE, IDC_INK_NOTE, IDC_INK_NON_GENUINE_NOTE, IDC_INK_METERS_OFF, IDC_INK_CODES_LABEL,
    {IDC_INK_NAME, IDC_INK_NAME + 11}, {IDC_INK_CARTRIDGE, IDC_INK_CARTRIDGE + 11},
    {IDC_INK_HIGHLIGHT, IDC_INK_HIGHLIGHT + 3},
    IDC_BOX_END, IDC_BOX_GROUP, IDC_BOX_TITLE, IDC_BOX_NAME, IDC_BOX1_LABEL, IDC_BOX2_LABEL, IDC_BOX3_LABEL,
    IDC_BOX_GUIDE_TEXT1, IDC_BOX_GUIDE_TEXT2,
    IDC_BATTERY_END, IDC_BATTERY_TITLE, IDC_BATTERY_DETAIL_TITLE, IDC_BATTERY1_PICTURE, IDC_BATTERY1_PERCENT,
    IDC_BATTERY2_PICTURE, IDC_BATTERY2_PERCENT, IDC_BATTERY2_MISSING, IDC_BATTERY2_LABEL,
    {IDC_PAPER_TITLE, IDC_PAPER_WIDTH}, IDC_PAPER_REMAIN_LABEL, IDC_PAPER_REMAIN, IDC_SOURCES_TITLE, IDC_SOURCE1_PICTURE,
    {IDC_SOURCE1_NAME, IDC_SOURCE2_SIZE_LABEL}, {IDC_SOURCE1_SIZE, IDC_SOURCE2_REMAIN},
    {IDC_SOURCE3_NAME, IDC_SOURCE3_REMAIN},
};
// clang-format on

constexpr int kInkPaneTexts[] = {IDC_INK_SECOND_TITLE, IDC_BATTERY1_LABEL, IDC_BOX_OTHER_TITLE};

} // namespace

HBRUSH CDetail::OnCtlColor(UINT message, HDC dc, HWND control)
{
    const auto white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (message == WM_CTLCOLORDLG)
        return control == m_hWnd ? white : nullptr;
    if (GetParent(control) != m_hWnd)
        return nullptr;

    const int id = GetDlgCtrlID(control);
    if (std::ranges::any_of(kWhiteControls, [id](IdRange range) { return range.first <= id && id <= range.last; }))
        return white;
    if (std::ranges::count(kInkPaneTexts, id) > 0)
        return m_DialogView.InkTankCtlColor(dc, control);

    const bool coloursWarnings = GetPrinterDependInfoManager().country == Country::RegionJ;
    switch (id) {
    case IDC_BUYNOW_BTN:
        return m_linkBrush.Get();
    case IDC_CONSUMABLES_LABEL:
        return m_DialogView.SupportCtlColor(dc, control);
    case IDC_CSIC_TEXT:
        return coloursWarnings ? m_DialogView.InkTankCtlColor(dc, control) : white;
    case IDC_BOX_NON_GENUINE:
        return coloursWarnings ? m_DialogView.MaintenanceTankCtlColor(dc, control) : white;
    case IDC_BATTERY1_STATE:
        if (!GetDependInfoExtPtr().battery)
            return white;
        return CBatteryCtrl::ModelHasTwo() ? m_DialogView.BatteryCtlColor(dc, control)
                                           : m_DialogView.InkTankCtlColor(dc, control);
    case IDC_BATTERY2_STATE:
        return m_DialogView.BatteryCtlColor(dc, control);
    // Not among the window's own colours, but the box pane colours its percentages (red for a warned box, on
    // white); left to the dialog they would be drawn on the button face, and a warning would not show.
    case IDC_BOX1_PERCENT:
    case IDC_BOX2_PERCENT:
        return m_DialogView.MaintenanceTankCtlColor(dc, control);
    default:
        return nullptr;
    }
}

} // namespace kelv
