#pragma once

#include "platform/byte_reader.h"
#include "statuswindow/dialog_type.h"
#include "statuswindow/panes/ctrl_btn_view.h"
#include "statuswindow/panes/progress_view.h"
#include "statuswindow/panes/simple_status_view.h"
#include "statuswindow/panes/status_view.h"
#include "statuswindow/panes/support_view.h"
#include "statuswindow/panes/tip_view.h"

#include <memory>
#include <vector>

namespace kelv {

class CBatteryView;
class CInkInfoDlg;
class CInkTankView;
class CMaintenanceTankView;

// Whose job the printer is working on.
enum class JobOwner {
    NoJob = 0, // this window follows none
    ThisComputer = 1,
    Other = 2,
    UnknownHost = 3, // the printer does not know who sent it
};

// The status window's pane container: it decides which panes are shown and where, and sets the window's size, title
// and buttons. It serves the application's printer, and is used on the window's thread only.
class CDialogView : Pinned
{
public:
    CDialogView();
    ~CDialogView();

    // False at the first pane that fails.
    bool Create(HWND dialog, HINSTANCE resources);
    void Terminate();

    // It also takes from the status what is not to be offered now.
    void SetViewStatus(CPrinterStatus& status, const CProgressInfo& progress);
    static JobOwner CompareJobID(const CPrinterStatus& status, const CProgressInfo& progress);
    void DrawItem(UINT controlId, const DRAWITEMSTRUCT& item);

    DialogType GetCurrentDialogType() const { return m_type; }
    // Gives the previous type. Call it with the current type to apply a change of the consumables state.
    DialogType ChangeDialogType(DialogType type);
    // Stacks the visible panes and fits the window's height to them.
    void ChangeDialogSize();
    // Keeps the window's bottom on the screen.
    void PositionAutoAdjust() const;
    // Shows the window as the type asks, by default the current one. False while zOrderEnabled is not set.
    bool ChangeDefaultZOrder(DialogType type = KELV_DLGTYPE_NONE) const;
    // As the last layout made it.
    SIZE WindowSize() const { return m_windowSize; }

    CString GetTitle() const;
    // Sets the title anew for SIZE_RESTORED, and does nothing for any other kind of WM_SIZE.
    void UpdateTitle(UINT sizeType) const;

    const StatusButtons& ShownButtons() const { return m_buttons; }
    // These keep what is shown and hidden.
    void EnableControlButtons(bool enable);
    void EnableStopButton(bool enable);
    void DisablePauseButton();
    // Whether the two buy-now buttons may be shown, and their caption unless that is empty.
    void OfferBuyNow(bool offered, const CString& caption = {});

    // Also stores the choice.
    void SetDisplayTips(bool show);

    // The consumables are the ink, maintenance-box and battery panes, which the support pane's switch shows and hides.
    void SetInkTankViewCtrlButton(bool wanted, bool toggleMode, DialogType type);
    void ChangeInkTankViewCtrlButton(bool visible);
    void ForceSetInkTankViewOn();
    // Gives the new state.
    bool ToggleInkTankViewState();
    void SetInkTankViewOnForPopup();
    void SetInkTankViewOffForPopup();

    // The printer's replies to the requests for cartridge codes and for a user-defined media name.
    void ChangeDispTcode(const CString& reply);
    void SetUserMediaName(int position, ByteSpan reply);

    // For WM_CTLCOLORSTATIC: the brush, or null for a control that is not the pane's.
    HBRUSH InkTankCtlColor(HDC dc, HWND control);
    CInkTankView& InkTankPane() const { return *m_InkTankView; }
    HBRUSH SupportCtlColor(HDC dc, HWND control);
    HBRUSH BatteryCtlColor(HDC dc, HWND control);
    HBRUSH MaintenanceTankCtlColor(HDC dc, HWND control);

    CStatusView m_StatusView;
    CProgressView m_ProgressView;
    CTipView m_TipView;
    CSupportView m_SupportView;
    CCtrlBtnView m_CtrlBtnView;
    SimpleStatusView m_SimpleStatusView;
    // The cartridge information, which is closed with the detail view.
    const std::unique_ptr<CInkInfoDlg> m_InkInfoDlg;

    bool zOrderEnabled = true;
    // The last status would have offered to stop a job that is not this computer's, and got Close instead.
    bool m_bEndProc = false;

private:
    void ShowPercentInTitle(const CProgressInfo& progress);
    void SetTitle(const CString& title) const;
    void UpdateButtons(const CPrinterStatus& status, const CProgressInfo& progress);
    void EnableActionButton(bool enable);
    void EnableProgressButton(int id, bool enable);
    void ArrangePanes();
    void EnterSuppliesOnlyMode(bool withMaintenanceBox);
    void UpdateSystemMenu() const;
    void InformInktankState(bool shown);
    bool IsPopupOrDetail() const;

    std::unique_ptr<CInkTankView> m_InkTankView;
    std::unique_ptr<CMaintenanceTankView> m_pMaintenanceTankView;
    std::unique_ptr<CBatteryView> m_BatteryView;
    std::vector<CViewBase*> m_panes; // from the top of the window down

    HWND m_dialog = nullptr;
    DialogType m_type = KELV_DLGTYPE_NONE;
    SIZE m_windowSize{};
    StatusButtons m_buttons;
    bool m_titleWithPort = false;
};

} // namespace kelv
