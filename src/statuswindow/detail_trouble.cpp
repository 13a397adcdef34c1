// CDetail: the help button.

#include "app/application.h"
#include "comm/qb_messages.h"
#include "common/trace_log.h"
#include "links/web_address.h"
#include "ordering/mainte_order.h"
#include "statuswindow/detail.h"
#include "statuswindow/resource_ids.h"
#include "statuswindow/trouble_actions.h"
#include "support/problem_solve.h"
#include "ui/step_guide_dlg.h"

namespace kelv {

void CDetail::OnTroubleShootBtn(LPARAM lParam)
{
    const CNestLog log(L"IDC_TROUBLE_SHOOT_BTN");
    // A click carries the button's window, whose low word could be taken for a reason.
    const bool isClick = reinterpret_cast<HWND>(lParam) == GetDlgItem(m_hWnd, IDC_TROUBLE_BTN);
    const LPARAM reason = isClick ? 0 : LOWORD(lParam);
    if (reason == kTroubleForUnclogTool)
        log.Write(L"bUnclogToolAutoPopup = TRUE\n");

    // The window must not go while its help is open.
    const bool wasHiddenByClose = std::exchange(m_view.hiddenByClose, false);
    const std::shared_ptr status = m_pPrinterStatus;
    const bool needsRefresh = RunTroubleAction(*status, reason, log);
    m_reading.updatesSuspended = false;
    m_view.hiddenByClose = wasHiddenByClose;
    if (needsRefresh)
        PostMessageW(m_hWnd, WM_RESULT_QBSTATUS, kStatusRead, 0);
}

bool CDetail::RunTroubleAction(const CPrinterStatus& status, LPARAM reason, const CNestLog& log)
{
    const TroubleDialogInfo& help = status.GetTroubleDialogInfo();
    const HWND button = GetDlgItem(m_hWnd, IDC_TROUBLE_BTN);
    switch (help.kind) {
    case TroubleDialogKind::Document:
        OpenWebAddress(m_hWnd, help.text, {.verb = nullptr});
        return true;
    case TroubleDialogKind::HelpResource:
        EnableWindow(button, FALSE);
        CStepGuideDlg(m_hWnd).DoModal(help.helpResource);
        EnableWindow(button, TRUE);
        return true;
    case TroubleDialogKind::GoOnline:
        EnableWindow(button, FALSE);
        log.Write(L"TROUBLESHOOT_GOONLINE %d\n", CStatusInfo::SetPrinterOnline(m_printer.name));
        return false;
    case TroubleDialogKind::Resume:
        EnableWindow(button, FALSE);
        log.Write(L"TROUBLESHOOT_RESUME %d\n", CStatusInfo::ResumeSpoolerPause(m_printer.name));
        return false;
    case TroubleDialogKind::Support:
        if (reason != kTroubleForSupport)
            break;
        CMainteOrder().CallMainteOrder(&status, MaintenancePart::WastePad);
        return true;
    case TroubleDialogKind::InkChangeProgram:
    case TroubleDialogKind::InkChangeProgram2:
        if (m_DialogView.GetCurrentDialogType() != KELV_DLGTYPE_ZMODE)
            StartInkChangeProgram();
        return true;
    case TroubleDialogKind::UnclogTool:
        m_popups.m_bUnclogToolRunning = true;
        RunUnclogTool(m_hWnd, reason == kTroubleForUnclogTool, log);
        m_popups.m_bUnclogToolRunning = false;
        return false;
    default:
        if (RunUtilityGuide(help, log))
            return true;
    }

    CProblemSolve solver(m_hWnd);
    solver.Initialize({.status = status.GetStatusRecord(),
                       .statusNo = status.StatusNo(),
                       .region = GetApp().region,
                       .modelProfile = m_printer.modelDataFile});
    solver.DoModal(help.kind == TroubleDialogKind::TroubleUtility21);
    return false;
}

} // namespace kelv
