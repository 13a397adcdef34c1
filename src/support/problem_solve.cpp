#include "support/problem_solve.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/internet.h"
#include "common/region.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "links/promotion_switches.h"
#include "links/web_address.h"
#include "links/web_link.h"
#include "ordering/promotion.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "printer/target_key.h"
#include "support/content_file.h"
#include "support/dialog_frame.h"
#include "support/downloader.h"
#include "support/manual_launcher.h"
#include "support/resource_ids.h"
#include "support/support_program.h"

namespace kelv {
namespace {

// The dialog stays this long at least, so that it can be read.
constexpr UINT_PTR kWaitTimer = 1;
constexpr UINT kLeastWaitMs = 2000;
constexpr DWORD kTimerPatienceMs = 100 * kLeastWaitMs;

// Anything else would have the shell run a program or open a file of the content's choosing.
bool IsWebAddress(CString link)
{
    link.MakeLower();
    return link.StartsWith(L"http://") || link.StartsWith(L"https://");
}

bool IsPromotionUnanswered(const CString& printerName)
{
    const auto key = GetTargetPrnKey(printerName);
    return IsShowPromotionDlg(printerName) == PromotionState::NotDue &&
           (!key || CRegistry(HKEY_CURRENT_USER, *key).QueryDWORDValue(kPromotionAnsweredValue) != 1);
}

} // namespace

CProblemSolve::CProblemSolve(HWND owner) : CBaseDlg(IDD_SUPPORT_WAIT, owner), m_content(GetApp().baseInfo.driverName) {}

// The worker outlasts the dialog when the download, or the end of the status window, has ended that early.
CProblemSolve::~CProblemSolve()
{
    constexpr DWORD kCancelIntervalMs = 200;
    m_stop.Set();
    m_timeUp.Set();
    while (!m_worker.Join(kCancelIntervalMs)) {
        if (m_isProvidingContent)
            GuardExport([] { Downloader(GetApp().baseInfo.printerName).Cancel(); });
    }
}

void CProblemSolve::Initialize(Problem problem)
{
    const CNestLog log(L"CProblemSolve::Initialize()");
    m_problem = std::move(problem);
    m_bInitialize = true;
}

void CProblemSolve::DoModal(bool useModelSupportUrl)
{
    const CNestLog log(L"CProblemSolve::DoModal");
    const INT_PTR result = DoModal();
    log.Write(L"The wait ended with %d\n", result);
    if (result == PS_RESULT_VIDEO)
        OfferHelp(INQUIRE_VIDEO, useModelSupportUrl);
    else if (result == PS_RESULT_SUPPORTPAGE)
        OfferHelp(INQUIRE_SUPPORTPAGE, useModelSupportUrl);
    else if (result == PS_RESULT_MANUAL)
        OfferHelp(INQUIRE_MANUAL, useModelSupportUrl);
}

void CProblemSolve::OfferHelp(InquireMode best, bool useModelSupportUrl) const
{
    const CString& printerName = GetApp().baseInfo.printerName;
    CinquireInternetAccess inquiry(m_hOwner);
    INT_PTR answer = inquiry.DoModal(best, printerName);
    if (answer == INQUIRE_VIDEO || answer == INQUIRE_SUPPORTPAGE) {
        ExecBrowser(static_cast<InquireMode>(answer), useModelSupportUrl);
        return;
    }
    const auto manual = IsAvailableManualLauncher(m_problem.modelProfile);
    if (manual && m_bInitialize)
        answer = inquiry.DoModal(INQUIRE_MANUAL, printerName);
    if (manual && answer == INQUIRE_MANUAL)
        ExecManualLauncher(*manual);
}

// The user has no way to end the wait.
INT_PTR CProblemSolve::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        GuardExport([this] { OnInitDialog(); });
        if (!m_worker.Get())
            EndDialog(dialog, PS_RESULT_SUPPORTPAGE);
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == PS_CMD_END)
            EndDialog(dialog, static_cast<int>(lParam));
        return LOWORD(wParam) == PS_CMD_END || LOWORD(wParam) == IDCANCEL;
    case WM_TIMER:
        if (wParam == kWaitTimer) {
            KillTimer(dialog, kWaitTimer);
            m_timeUp.Set();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CProblemSolve::OnInitDialog()
{
    const CString& printerName = GetApp().baseInfo.printerName;
    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_SUPPORT_BUTTON"));
    SetDlgItemLocalizedText(m_hWnd, L"IDS_CANCEL_MONITOR", IDC_SUPPORT_WAIT_CANCEL);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_WAIT_SUPPORT", IDC_SUPPORT_WAIT_MESSAGE);
    EnableMenuItem(GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_ENABLED);
    OfferPromotion(printerName);

    if (!SetTimer(m_hWnd, kWaitTimer, kLeastWaitMs, nullptr))
        m_timeUp.Set();
    m_worker.Start([this] { CallProblemSolveThread(); });
    ComeForwardBehindPromotion(m_hWnd, printerName);
}

// Accepting the promotion is also the consent to downloading content.
void CProblemSolve::OfferPromotion(const CString& printerName) const
{
    const CNestLog log(L"CProblemSolve::OnInitDialog");
    const bool isUnanswered = IsPromotionUnanswered(printerName);
    if (!IsInternetConnected() || SettlePromotion(printerName) || !isUnanswered)
        return;
    const bool accepted = PrQoPromoMsgDlgSub(m_hWnd, GetApp().ResourceHandle(), printerName);
    log.Write(L"The promotion was answered with %d\n", accepted);
}

void CProblemSolve::CallProblemSolveThread()
{
    WaitResult result = GuardExport(PS_RESULT_SUPPORTPAGE, [this] { return WendraMainLogic(); });
    if (!m_timeUp.Wait(kTimerPatienceMs))
        result = PS_RESULT_SUPPORTPAGE;
    if (!m_stop.Wait(0))
        SendMessageW(m_hWnd, WM_COMMAND, PS_CMD_END, result);
}

CProblemSolve::WaitResult CProblemSolve::WendraMainLogic()
{
    const CNestLog log(L"CProblemSolve::WendraMainLogic");
    if (!m_bInitialize)
        return PS_RESULT_MANUAL;
    if (StartSupportProgram())
        return PS_RESULT_MNS;
    return !m_stop.Wait(0) && ProvideContent() && IsExistYoutubeContent() ? PS_RESULT_VIDEO : PS_RESULT_SUPPORTPAGE;
}

bool CProblemSolve::StartSupportProgram() const
{
    if (!CMnsControl::IsMnsAvailable())
        return false;
    const SupportCodes codes = SupportCodesOf(m_problem.status);
    const auto contentName = CMnsControl().IsMnsContentExist(codes);
    return contentName && CMnsControl::ExecMnsContents(codes, *contentName, m_stop);
}

// False when there is no content. What the version check has loaded serves this run, even if newer content arrives.
bool CProblemSolve::ProvideContent()
{
    m_isProvidingContent = true;
    const ScopeExit done([this] { m_isProvidingContent = false; });
    const auto offerManual = [this] { PostMessageW(m_hWnd, WM_COMMAND, PS_CMD_END, PS_RESULT_MANUAL); };

    if (!IsXmlDownloadAvailable()) {
        const ContentDownload download = DownloadXmlPlus(offerManual);
        // A download that we have cut short says nothing about the server.
        if (download == ContentDownload::NeedsPlaceholder && !m_stop.Wait(0))
            CreateDummyContentXml();
        return download == ContentDownload::Deployed;
    }
    if (!CWendraXml::IsXMLDateExpire(m_problem.modelProfile) &&
        (!SettlePromotion(GetApp().baseInfo.printerName) || !IsLatestXml()) && !m_stop.Wait(0))
        DownloadXmlPlus(offerManual);
    return true;
}

bool CProblemSolve::IsLatestXml()
{
    const CNestLog log(L"CProblemSolve::IsLatestXml");
    const auto version = m_content.Initialize(INIT_CONTENT_XML) ? m_content.GetContentVersion() : std::nullopt;
    return version && !version->IsEmpty() && IsServerContentVersion(*version);
}

bool CProblemSolve::IsExistYoutubeContent()
{
    return m_content.Initialize(INIT_CONTENT_XML) && !ContentLink(INQUIRE_VIDEO).IsEmpty();
}

CString CProblemSolve::ContentLink(InquireMode kind) const
{
    const ContentQuery query{.language = static_cast<std::uint32_t>(CRegionHelper::GetUserPrimaryLangId()),
                             .nation = static_cast<std::uint32_t>(CRegionHelper::GetUserNationGeoId()),
                             .region = m_problem.region,
                             .statusNo = m_problem.statusNo,
                             .status = &m_problem.status};
    const CString link =
        kind == INQUIRE_VIDEO ? m_content.GetYouTubeURI(query) : m_content.GetStaticURImatchedStatus(query);
    return IsWebAddress(link) ? link : CString();
}

void CProblemSolve::ExecBrowser(InquireMode choice, bool useModelSupportUrl) const
{
    const CNestLog log(L"CProblemSolve::ExecBrowser");
    const CBaseInfo& printer = GetApp().baseInfo;
    const bool wantsPage = choice == INQUIRE_SUPPORTPAGE;
    CString link;
    if (wantsPage && useModelSupportUrl)
        link = ReadIniString(printer.profileName, printer.modelId, L"SupportURL");
    if (link.IsEmpty())
        link = ContentLink(choice);
    if (link.IsEmpty() && wantsPage)
        link = GetWebLink(GN_CT_ELINK);
    // For the launcher's owner: the wait dialog has ended by now, and the shell's own questions need a window that is
    // still there.
    if (!OpenWebAddress(m_hOwner, link))
        log.Write(L"[%s] was not opened: %d\n", link, GetLastError());
}

} // namespace kelv
