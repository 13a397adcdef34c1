#include "app/application.h"
#include "common/trace_log.h"
#include "statuswindow/detail.h"
#include "usage/usage_counters.h"

namespace kelv {

// `type` is the detail or the pop-up type; a user who prefers the simple views gets its simple form.
void CDetail::ShowAs(DialogType type)
{
    if (m_view.m_bSimpleSt) {
        m_view.detailType = type;
        type = type == KELV_DLGTYPE_POPUP ? KELV_DLGTYPE_SIMPLEPOPUP : KELV_DLGTYPE_SIMPLE;
    }
    m_DialogView.ChangeDialogType(type);
}

void CDetail::OnUserDetail()
{
    const CNestLog log(L"WM_USERDETAIL");
    const DialogType type = m_DialogView.GetCurrentDialogType();
    m_view.hiddenByClose = false;
    log.Write(L"nType = %d\r\n", type);

    switch (type) {
    case KELV_DLGTYPE_POPUP:
    case KELV_DLGTYPE_DETAIL:
    case KELV_DLGTYPE_SIMPLE:
    case KELV_DLGTYPE_SIMPLEPOPUP:
        if (IsIconic(m_hWnd))
            ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        ShowIfHidden(log);
        if (m_popups.foreground)
            SetForegroundWindow(m_popups.foreground);
        break;
    case KELV_DLGTYPE_PROGRESS:
        ShowIfHidden(log);
        break;
    case KELV_DLGTYPE_HIDEPROGRESS:
        m_view.usesPopupPosition = false;
        ReplaceStatus({.number = StatusNumber::Searching});
        ShowIfHidden(log);
        RefreshView();
        ShowAs(KELV_DLGTYPE_DETAIL);
        if (!m_view.m_bSimpleSt)
            InitDialogPosition();
        break;
    default:
        break;
    }
}

// In the hidden type, this only lets the next change of type show the window.
void CDetail::ShowIfHidden(const CNestLog& log)
{
    if (IsWindowVisible(m_hWnd))
        return;
    log.Write(L"ShowWindow\r\n");
    m_DialogView.zOrderEnabled = true;
    ShowWindow(m_hWnd, m_DialogView.GetCurrentDialogType() == KELV_DLGTYPE_HIDEPROGRESS ? SW_HIDE : SW_SHOW);
}

void CDetail::OnShowDetailBtn()
{
    const CNestLog log(L"CDetail::OnShowDetailBtn");
    log.Write(L"IDC_SHOWDETAIL_BTN\r\n");
    m_view.m_bDetailsClicked = true;
    m_view.m_iDialogType = m_view.detailType;
    m_DialogView.ChangeDialogType(m_view.detailType);
    if (CheckInkTankDisp(m_pPrinterStatus.get(), m_view.detailType, KELV_DLGTYPE_NONE) != 0)
        log.Write(L"CheckInkTankDisp() error\r\n");
    KeepOnScreen();
    HideInkTankDisp(KELV_DLGTYPE_DETAIL);
    DetailCounters().Increment(DetailCounter::ShowDetails);
}

void CDetail::OnTipBtn()
{
    const CNestLog log(L"CDetail::OnTipBtn");
    m_DialogView.SetDisplayTips(!m_DialogView.m_TipView.IsTipShown());
    KeepOnScreen();
}

void CDetail::ResetConsumablesSwitch(DialogType type)
{
    const ModelProfile& profile = GetApp().profile;
    m_DialogView.SetInkTankViewCtrlButton(profile.ConsumablesViewCtrl != 0, profile.InkTankViewCtrl != 0, type);
}

void CDetail::OnInkTankViewCommand(InkTankViewReason reason)
{
    const CNestLog log(L"IDC_INKTANKVIEW_CTRL_BTN");
    const DialogType type = m_DialogView.GetCurrentDialogType();
    log.Write(L"IDC_INKTANKVIEW_CTRL_BTN m_DialogView.SetInkTankToggleState()\r\n");
    m_DialogView.m_StatusView.clickedInkTankToggle = true;
    if (type == KELV_DLGTYPE_PROGRESS)
        m_DialogView.m_ProgressView.clickedInkTankToggle = true;

    switch (reason) {
    case INKTANK_NON_DISP_BY_MSG_COM_ERROR:
        log.Write(L"IDC_INKTANKVIEW_CTRL_BTN INKTANK_NON_DISP_BY_MSG_COM_ERROR\r\n");
        log.Write(L"this->GetGenuinePopupFlag()=[%d]\r\n", m_view.m_bGenuinePopup);
        if (type == KELV_DLGTYPE_PROGRESS || (type == KELV_DLGTYPE_DETAIL && !m_view.m_bGenuinePopup))
            break;
        HideConsumables();
        m_consumables.hiddenByError = true;
        SetChangeAutoFlag(true);
        break;
    case INKTANK_NON_DISP_BY_MSG_OTHER_ERROR:
        log.Write(L"IDC_INKTANKVIEW_CTRL_BTN INKTANK_NON_DISP_BY_MSG_OTHER_ERROR\r\n");
        HideConsumables();
        SetChangeAutoFlag(true);
        break;
    case INKTANK_HIDE_BY_MSG_0A_FIELD:
        log.Write(L"IDC_INKTANKVIEW_CTRL_BTN INKTANK_HIDE_BY_MSG_0A_FIELD\r\n");
        HideConsumables();
        break;
    case INKTANK_DISP_BY_MSG_PROGRESS:
        log.Write(L"IDC_INKTANKVIEW_CTRL_BTN /INKTANK_DISP_BY_MSG_PROGRESS\r\n");
        m_DialogView.ForceSetInkTankViewOn();
        m_DialogView.ChangeDialogType(type);
        break;
    case INKTANK_SHOW_TOGGLE_BUTTON:
        m_DialogView.ChangeInkTankViewCtrlButton(true);
        break;
    default:
        OnInkTankViewCtrlBtn();
        log.Write(L"IDC_INKTANKVIEW_CTRL_BTN ... else\r\n");
        SetChangeAutoFlag(true);
        RefreshView();
        break;
    }
}

void CDetail::HideConsumables()
{
    m_DialogView.SetInkTankViewOffForPopup();
    m_DialogView.ChangeDialogType(m_DialogView.GetCurrentDialogType());
    m_DialogView.ChangeInkTankViewCtrlButton(false);
}

void CDetail::OnInkTankViewCtrlBtn()
{
    const CNestLog log(L"CDetail::OnInkTankViewCtrlBtn");
    const DialogType type = m_DialogView.GetCurrentDialogType();
    m_DialogView.ToggleInkTankViewState();
    m_DialogView.ChangeDialogType(type);

    // The new layout has enabled the buttons of a job that may have been cancelled.
    m_DialogView.EnableControlButtons(m_job.m_bProgressActive);
    if (type == KELV_DLGTYPE_PROGRESS) {
        log.Write(L"Progress cancel button disable/enable keeping[%d]\r\n", m_job.m_bProgressActive);
        m_DialogView.EnableStopButton(m_job.m_bProgressActive);
    }
}

} // namespace kelv
