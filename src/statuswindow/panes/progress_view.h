#pragma once

#include "progress/qoma_interface.h"
#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/view_base.h"
#include "ui/remain_ctrl.h"

#include <cstdint>
#include <optional>

namespace kelv {

struct ProgressJobInfo;

// The print progress pane: the job's name, sheets, paper, remaining time and bar. Its buttons stand in the tip pane's
// band, and that pane moves them.
class CProgressView : public CViewBase
{
public:
    bool Initialize(HWND dialog, HINSTANCE resources) override;
    void Terminate() override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;
    void DrawItem(UINT controlId, const DRAWITEMSTRUCT& item) override;

    void UpdateProgress(const ProgressJobInfo& job);
    void ClearProgress();

    // For the job's texts, picture and bar, and the stop and pause buttons; any other control gives nothing, or false.
    std::optional<ItemState> IsItemAvailable(int id) const;
    bool SetItemState(int id, ItemState state);

    InkOffer offer;
    // Makes the next SetViewPos move nothing. Set it when the consumables toggle is clicked.
    bool clickedInkTankToggle = false;

private:
    void ShowMedia(const ProgressJobInfo& job);
    void ShowBar(int position, int total);
    void ShowPaused(bool paused);
    void ShowOffer(bool show);

    CPictureCtrl m_logo;
    CPictureCtrl m_animation;
    CRemainCtrl m_bar;
    PaneButton m_stop;
    PaneButton m_pause;
    CString m_document;
    JobProperty m_media;
};

// Whole minutes, or seconds during the last minute; empty when the time is not known.
CString RemainingTimeText(std::optional<std::uint32_t> seconds);

} // namespace kelv
