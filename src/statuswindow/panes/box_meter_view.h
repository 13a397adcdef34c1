#pragma once

#include "statuswindow/panes/maintenance_tank_view.h"
#include "statuswindow/panes/media_info_view.h"
#include "statuswindow/panes/media_info_view2.h"
#include "statuswindow/panes/meter_styles.h"
#include "statuswindow/panes/redraw_guard.h"
#include "ui/picture_ctrl.h"

#include <array>

namespace kelv {

// The maintenance-box pane that shows each of up to three boxes with a picture, a meter and its product code.
// The model's XML data must be loaded.
class CMaintenanceTankViewCusCtrl : public CMaintenanceTankView
{
public:
    CMaintenanceTankViewCusCtrl();

    bool Initialize(HWND dialog, HINSTANCE resources) override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;
    HBRUSH OnCtlColor(HDC dc, HWND control) const override;
    void SetUserMediaName(int index, ByteSpan reply) override;
    void SetDisplayMode(int mode) override { m_displayMode = mode; }

private:
    static constexpr std::size_t kMaxPlaces = 3;

    CViewBase& Paper();
    void SetTitles() const;
    void BindPlace(std::size_t place);
    void BindGuide();
    void InitTankMeters() const;
    void EnablePictures(bool enable) const;
    void GrayOut(bool enablePictures) const;
    void DrawBox(const QO_PRINTER_STATUS& record, std::size_t place) const;
    void SetMBNonGenuineStr(bool isForeign) const;

    int m_tankCount;
    bool m_onlyMeter;     // One meter shows the first box, however many there are.
    std::size_t m_places; // The boxes that are shown.
    BarCommands m_commands;
    bool m_hasSeveralSources;

    CMediaInfoView m_paper;
    CMediaInfoView2 m_sources;
    std::array<CPictureCtrl, kMaxPlaces> m_pictures;
    CPictureCtrl m_guide;

    RedrawGuard<std::array<std::uint8_t, kMaxMaintenanceBoxes>> m_redraw;
    bool m_statusValid = false;
    int m_displayMode = 0;
};

} // namespace kelv
