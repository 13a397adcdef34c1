#include "app/application.h"
#include "app/model_manager.h"
#include "modeldata/load_depend_xml.h"
#include "statuswindow/detail.h"
#include "statuswindow/resource_ids.h"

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
    311, {359, 370}, 450, 451, 453, 456, 462, {470, 472}, 489, {1900, 1903}, 1905, 1906, 1908, {1912, 1916},
    {1919, 1925}, 1973, {2700, 2711}, 30602, 30677, 30679, 35708, 35715, 35720, 35732, 35734, 35736, 35738, 35739,
    {35800, 35803}, {36000, 36006}, 36017, 36042, 36043,
};
// clang-format on

constexpr int kInkWarning = 30601;
constexpr int kInkPaneBattery = 473;
constexpr int kInkPaneTexts[] = {35707, 35718, 35722};
constexpr int kBatteryText = 35733;
constexpr int kMaintenanceBoxWarning = 36016;

bool HasBatteryPane()
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return xml && xml->GetBatteryNum() == 2;
}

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
    case kInkWarning:
        return coloursWarnings ? m_DialogView.InkTankCtlColor(dc, control) : white;
    case kMaintenanceBoxWarning:
        return coloursWarnings ? m_DialogView.MaintenanceTankCtlColor(dc, control) : white;
    case kInkPaneBattery:
        if (!GetDependInfoExtPtr().battery)
            return white;
        return HasBatteryPane() ? m_DialogView.BatteryCtlColor(dc, control) : m_DialogView.InkTankCtlColor(dc, control);
    case kBatteryText:
        return m_DialogView.BatteryCtlColor(dc, control);
    default:
        return nullptr;
    }
}

} // namespace kelv
