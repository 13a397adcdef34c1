#pragma once

#include "platform/byte_reader.h"
#include "statuswindow/panes/view_base.h"

#include <memory>

namespace kelv {

// The pane of the maintenance boxes, which also carries the printer's paper. For a model without a box it does
// nothing and takes no room.
class CMaintenanceTankView : public CViewBase
{
public:
    // With this display mode the pane hides itself while ink monitoring is turned off on the printer.
    static constexpr int kFollowsMeterSwitch = 6;

    // The brush for WM_CTLCOLORSTATIC; null for a control that has no colour of its own.
    virtual HBRUSH OnCtlColor(HDC dc, HWND control) const = 0;
    // `reply` is the printer's answer about the name of the paper in source `index`, from 0.
    virtual void SetUserMediaName(int /*index*/, ByteSpan /*reply*/) {}
    virtual void SetDisplayMode(int /*mode*/) {}
};

// The pane with meters for a model whose CommonInfo.xml describes its boxes, else the one with percentages.
std::unique_ptr<CMaintenanceTankView> CreateMaintenanceTankView();

} // namespace kelv
