#pragma once

#include "ui/picture_ctrl.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kelv {

class CPrinterStatus;
struct QO_PRINTER_STATUS;

// Shows the printer's battery, or its two batteries, in controls of the status window.
class CBatteryCtrl
{
public:
    // Whether CommonInfo.xml declares two. The battery pane shows those; the ink pane shows a single one.
    static bool ModelHasTwo();

    void Initialize(HWND dialog);
    // Disabled, the first battery is grey and has no texts.
    void EnableWindow(bool enable);
    // Disabled, the second battery is not shown at all.
    void EnableWindow2ndBattery(bool enable);
    void ShowWindow(bool show);
    void SetCtrlPos(int dx, int dy) const;
    void SetViewStatus(const CPrinterStatus& status);
    // Null for a control that is not a state text.
    HBRUSH OnCtlColor(HDC dc, HWND control) const;

private:
    struct Gauge
    {
        CPictureCtrl picture;
        HWND label = nullptr;
        HWND state = nullptr;
        HWND percent = nullptr;
        bool charging = false;
    };

    void ReadThresholds();
    void Draw(const QO_PRINTER_STATUS& record, std::size_t index);
    void ClearTexts(std::size_t index) const;
    void UpdateVisibility() const;

    std::size_t m_count = 0;
    std::array<Gauge, 2> m_gauges;
    HWND m_missingNotice = nullptr;
    std::vector<std::uint8_t> m_thresholds; // Without any, no status is drawn.
    bool m_visible = false;
    bool m_firstEnabled = false;
    bool m_secondEnabled = false;
    bool m_secondMissing = false;
    bool m_noStatus = false;
};

} // namespace kelv
