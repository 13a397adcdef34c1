#pragma once

#include "statuswindow/panes/maintenance_tank_view.h"
#include "statuswindow/panes/media_info_view.h"
#include "ui/picture_ctrl.h"

#include <array>

namespace kelv {

struct QO_PRINTER_STATUS;

// The maintenance-box pane that shows each of up to two boxes with a picture and a percentage.
class CMaintenanceTankViewNormal : public CMaintenanceTankView
{
public:
    CMaintenanceTankViewNormal();

    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;
    HBRUSH OnCtlColor(HDC dc, HWND control) const override;

private:
    static constexpr std::size_t kMaxPlaces = 2;

    void EnableBoxes(bool enable) const;
    void DrawBox(const QO_PRINTER_STATUS& record, std::size_t place);

    int m_tankCount;
    std::size_t m_places; // The boxes that are shown.
    CMediaInfoView m_paper;
    std::array<CPictureCtrl, kMaxPlaces> m_pictures;
    std::array<bool, kMaxPlaces> m_warned{};
    bool m_statusValid = false;
};

} // namespace kelv
