// The container's life, and what it does with each status.
#include "statuswindow/dialog_view.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "notices/ink_info_dlg.h"
#include "printer/spool_jobs.h"
#include "progress/progress_info.h"
#include "status/cartridge_texts.h"
#include "status/printer_status.h"
#include "statuswindow/pane_layout.h"
#include "statuswindow/panes/battery_view.h"
#include "statuswindow/panes/ink_tank_view.h"
#include "statuswindow/panes/maintenance_tank_view.h"
#include "statuswindow/resource_ids.h"
#include "ui/gdi.h"

#include <algorithm>
#include <string_view>

namespace kelv {
namespace {

constexpr wchar_t kDisplayTips[] = L"DisplayTips";
constexpr std::string_view kUnknownHost = "unknown";

CRegistry PrinterKey()
{
    return {HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey, CRegistry::Mode::Create};
}

CString PrinterAndPort()
{
    return GetApp().baseInfo.printerName + L" - " + GetApp().baseInfo.portName;
}

// The port is what the user has to check.
bool ConcernsPort(StatusNumber status)
{
    using enum StatusNumber;
    return status == PrinterOffline || status == PrinterPaused || status == CommunicationError2;
}

// Some models report these while they wait for a job. Until one is printing, there is nothing to do about them.
bool IsIdleNotice(StatusNumber status)
{
    using enum StatusNumber;
    const int linkStatus = GetDependInfoExtPtr().m_CLINKSTATUS;
    return (linkStatus == 1 || linkStatus == 2) &&
           (status == PrintHeadError || status == GainError || status == CleaningFailed) &&
           !PrintingSpoolJob(GetApp().baseInfo.printerName);
}

bool ShowsStatusButtons(DialogType type)
{
    return type == KELV_DLGTYPE_POPUP || type == KELV_DLGTYPE_DETAIL || type == KELV_DLGTYPE_ZMODE ||
           IsSimpleType(type);
}

} // namespace

CDialogView::CDialogView()
    : m_InkInfoDlg(std::make_unique<CInkInfoDlg>()),
      m_InkTankView(std::make_unique<CInkTankView>()),
      m_pMaintenanceTankView(CreateMaintenanceTankView()),
      m_BatteryView(std::make_unique<CBatteryView>()),
      m_panes{&m_StatusView,       &m_ProgressView, &m_SupportView, m_InkTankView.get(), m_pMaintenanceTankView.get(),
              m_BatteryView.get(), &m_CtrlBtnView,  &m_TipView,     &m_SimpleStatusView}
{
}

CDialogView::~CDialogView() = default;

bool CDialogView::Create(HWND dialog, HINSTANCE resources)
{
    CNestLog log(L"CDialogView::Create");
    m_dialog = dialog;
    if (!std::ranges::all_of(m_panes, [&](CViewBase* pane) { return pane->Initialize(dialog, resources); }))
        return false;
    m_TipView.SetTipShown(PrinterKey().QueryDWORDValue(kDisplayTips, 0) != 0);
    RECT window{};
    GetWindowRect(dialog, &window);
    m_windowSize = {Width(window), FirstPaneOrigin().y};
    m_buttons = {};
    return true;
}

void CDialogView::Terminate()
{
    for (CViewBase* pane : m_panes)
        pane->Terminate();
    m_InkInfoDlg->Close();
}

void CDialogView::DrawItem(UINT controlId, const DRAWITEMSTRUCT& item)
{
    for (CViewBase* pane : m_panes)
        pane->DrawItem(controlId, item);
}

void CDialogView::SetViewStatus(CPrinterStatus& status, const CProgressInfo& progress)
{
    CNestLog log(L"CDialogView::SetViewStatus");
    m_bEndProc = false;
    if (IsIdleNotice(status.StatusNo()))
        status.WithdrawOffers();
    if (GetApp().IsDeviceIDCmdNotD4() && status.GetTroubleInfo().subButton.id == ButtonId::ReturnInk)
        status.RemoveSubButton();

    for (CViewBase* pane : m_panes)
        pane->SetViewStatus(status, progress);

    if (m_type == KELV_DLGTYPE_PROGRESS && IsIconic(m_dialog)) {
        ShowPercentInTitle(progress);
    } else if (ShowsStatusButtons(m_type)) {
        m_titleWithPort = ConcernsPort(status.StatusNo());
        UpdateTitle(SIZE_RESTORED);
        UpdateButtons(status, progress);
    }
}

void CDialogView::UpdateButtons(const CPrinterStatus& status, const CProgressInfo& progress)
{
    const TroubleInfo& trouble = status.GetTroubleInfo();
    const JobOwner owner = CompareJobID(status, progress);
    const MainButtonChoice choice = ChooseMainButton(
        trouble.mainButton.id, {.type = m_type,
                                .status = status.StatusNo(),
                                .network = status.IsNetwork(),
                                .offlineIsStatus = GetDependInfoExtPtr().offlineStatus == 1,
                                .ownJob = owner == JobOwner::ThisComputer || owner == JobOwner::UnknownHost});
    m_bEndProc = choice.foreignJob;

    StatusButtons buttons{choice.button, trouble.subButton.id, trouble.subButton2.id, trouble.subButton3.id};
    if (m_type == KELV_DLGTYPE_ZMODE) {
        buttons.main = ButtonId::Close;
        buttons.sub = ButtonId::None;
    }
    if (m_type == KELV_DLGTYPE_SIMPLE && buttons.main == ButtonId::Close)
        EnableActionButton(true);
    if (std::exchange(m_buttons, buttons) != buttons) {
        m_CtrlBtnView.SetButtons(buttons);
        m_SimpleStatusView.SetActionButton(buttons.main);
    }
}

JobOwner CDialogView::CompareJobID(const CPrinterStatus& status, const CProgressInfo& progress)
{
    CNestLog log(L"CDialogView::CompareJobID");
    const auto job = progress.GetProgressData(CProgressInfo::Jobs::Any);
    if (!job || *job == ProgressJobInfo{})
        return JobOwner::NoJob;
    if (!status.HasStatus())
        return JobOwner::Other;

    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    const auto ourHost = job->hostInfo.value_or(JobHostInfo{}).data;
    const ByteSpan itsHost = ByteSpan(record.jobData).first(std::min(record.jobData.size(), ourHost.size()));
    log.Write(L"Status JobID = 0x%08X, Progress JobID = 0x%08X\r\n", record.jobId, job->dwJobId);
    log.WriteBinary(itsHost, L"Binary_Data:");
    log.WriteBinary(ourHost, L"Binary_Data:");

    if (itsHost.size() >= kUnknownHost.size() && std::equal(kUnknownHost.begin(), kUnknownHost.end(), itsHost.begin()))
        return JobOwner::UnknownHost;
    const bool same = record.jobId == job->dwJobId && std::equal(itsHost.begin(), itsHost.end(), ourHost.begin());
    return same ? JobOwner::ThisComputer : JobOwner::Other;
}

CString CDialogView::GetTitle() const
{
    const CBaseInfo& printer = GetApp().baseInfo;
    if (m_type == KELV_DLGTYPE_PROGRESS)
        return printer.printerName.IsEmpty() ? printer.portName : PrinterAndPort();
    if (m_type == KELV_DLGTYPE_ZMODE)
        return printer.printerName;
    return GetLocalizedString(L"IDS_TITLE") + L" : " +
           (printer.printerName.IsEmpty() ? printer.portName : printer.printerName);
}

void CDialogView::UpdateTitle(UINT sizeType) const
{
    if (sizeType == SIZE_RESTORED)
        SetTitle(m_titleWithPort ? PrinterAndPort() : GetTitle());
}

void CDialogView::ShowPercentInTitle(const CProgressInfo& progress)
{
    const auto job = progress.GetProgressData(CProgressInfo::Jobs::Shown);
    if (!job)
        return;
    const auto [done, total] = job->progress;
    m_titleWithPort = true;
    SetTitle(total == 0 ? GetTitle() : FormatText(L"(%d%%) ", std::int64_t{done} * 100 / total) + GetTitle());
}

void CDialogView::SetTitle(const CString& title) const
{
    // Without the mark, a right-to-left caption moves a name's closing bracket to its other end.
    const CString text = CPrnInkInfoEx::JudgeResourceRtlReading() ? title + kLeftToRightMark : title;
    if (m_dialog && text != CBaseWnd(m_dialog).GetWindowText())
        SetWindowTextW(m_dialog, text);
}

void CDialogView::EnableControlButtons(bool enable)
{
    for (const int id : {IDC_SUB_BTN, IDOK})
        // Both are buttons of the pane.
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
        m_CtrlBtnView.SetItemState(id, {.enabled = enable, .shown = m_CtrlBtnView.IsItemAvailable(id)->shown});
    EnableActionButton(enable);
}

void CDialogView::EnableStopButton(bool enable)
{
    EnableProgressButton(IDC_PRNSTOP_BTN, enable);
    EnableActionButton(enable);
}

void CDialogView::DisablePauseButton()
{
    EnableProgressButton(IDC_PRNPAUSE_BTN, false);
}

void CDialogView::EnableProgressButton(int id, bool enable)
{
    // The callers name buttons of the pane.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    m_ProgressView.SetItemState(id, {.enabled = enable, .shown = m_ProgressView.IsItemAvailable(id)->shown});
}

void CDialogView::EnableActionButton(bool enable)
{
    m_SimpleStatusView.SetItemState({.enabled = enable, .shown = m_SimpleStatusView.IsItemAvailable().shown});
}

void CDialogView::OfferBuyNow(bool offered, const CString& caption)
{
    for (InkOffer* offer : {&m_CtrlBtnView.offer, &m_ProgressView.offer}) {
        offer->buyNowOffered = offered;
        if (!caption.IsEmpty())
            offer->SetCaption(caption);
    }
}

void CDialogView::SetDisplayTips(bool show)
{
    if (show == m_TipView.IsTipShown())
        return;
    m_TipView.SetTipShown(show);
    ChangeDialogSize();
    PrinterKey().SetDWORDValue(kDisplayTips, show);
}

} // namespace kelv
