/*
 * Chooses the maintenance-box pane from the model's data: view type 2 gives the pane with meters,
 * any other value the one with percentages.
 */
#include "statuswindow/panes/maintenance_tank_view.h"

#include "app/model_manager.h"
#include "statuswindow/panes/box_meter_view.h"
#include "statuswindow/panes/box_percent_view.h"

namespace kelv {

std::unique_ptr<CMaintenanceTankView> CreateMaintenanceTankView()
{
    constexpr int kDescribedBoxes = 2;
    if (GetPrinterDependInfoManager().maintenanceBoxViewType == kDescribedBoxes)
        return std::make_unique<CMaintenanceTankViewCusCtrl>();
    return std::make_unique<CMaintenanceTankViewNormal>();
}

} // namespace kelv
