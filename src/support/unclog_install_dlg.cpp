#include "support/unclog_install_dlg.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "platform/com.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/handles.h"
#include "platform/ini_file.h"
#include "status/job_clog_tool.h"
#include "support/dialog_frame.h"
#include "support/downloaded_installer.h"
#include "support/downloader.h"
#include "support/resource_ids.h"

namespace kelv {
namespace {

// What the worker posts, besides IDOK.
constexpr int kProgressCommand = 16;
constexpr int kDownloadedCommand = 17;
constexpr int kFailedCommand = CJobClogUtyTool::kLaunchFailedCommand;

} // namespace

CInsUnclogTool::CInsUnclogTool() : CBaseDlg(IDD_UNCLOG_INSTALL, nullptr) {}

InstanceMarker CInsUnclogTool::MultiEntryUnclogToolDlDlgCheck()
{
    return InstanceMarker(L"UNCLOG_TOOL__DOWNLOAD_DLG_MUTEX_OBJECT_NAME");
}

INT_PTR CInsUnclogTool::DoModal(const CString& printerName)
{
    m_printerName = printerName;
    return DoModal();
}

INT_PTR CInsUnclogTool::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardExport(false, [&] {
        if (message == WM_INITDIALOG)
            OnInitDialog();
        return message == WM_COMMAND && OnCommand(LOWORD(wParam), lParam);
    });
}

void CInsUnclogTool::OnInitDialog()
{
    SetPrinterTitle(m_hWnd, m_printerName);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_CANCEL_MONITOR", IDC_UNCLOG_CANCEL);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_QQB_INSTALLING", IDC_UNCLOG_MESSAGE);
    EnableMenuItem(GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_ENABLED);

    m_progress.Subclass(GetDlgItem(m_hWnd, IDC_UNCLOG_PROGRESS));
    m_progress.m_barColor = GetSysColor(COLOR_ACTIVECAPTION);
    m_progress.m_backColor = RGB(255, 255, 255);
    m_progress.UpdateBar(true);

    if (!m_worker.Start([this] { UnclogToolDownload(); }))
        Post(kFailedCommand);
    ComeForwardBehindPromotion(m_hWnd, m_printerName);
}

bool CInsUnclogTool::OnCommand(int command, LPARAM lParam)
{
    switch (command) {
    case kProgressCommand:
        m_progress.m_value = static_cast<int>(lParam);
        m_progress.UpdateBar(true);
        return true;
    case kDownloadedCommand:
        ShowWindow(m_hWnd, SW_HIDE);
        return true;
    case kFailedCommand:
        if (!m_isCancelled)
            ShowMessageBox(m_hWnd, GetLocalizedString(L"IDS_QQB_INSTALL_FAIL"), GetLocalizedString(L"IDS_TITLE"),
                           MB_OK);
        return EndDialog(m_hWnd, IDCANCEL);
    case IDOK:
        return EndDialog(m_hWnd, IDOK);
    case IDCANCEL:
    case IDC_UNCLOG_CANCEL:
        m_isCancelled = true;
        Downloader(m_printerName).Cancel();
        return EndDialog(m_hWnd, IDCANCEL);
    default:
        return false;
    }
}

void CInsUnclogTool::Post(int command, LPARAM lParam) const
{
    PostMessageW(m_hWnd, WM_COMMAND, command, lParam);
}

void CInsUnclogTool::UnclogToolDownload() const
{
    const CNestLog log(L"UnclogToolDownload");
    const ComApartment com; // For the shell.
    ScopeExit reportFailure([this] { Post(kFailedCommand); });
    // Until the installer has ended, and the tool has started.
    const PackageFolder folder(log);
    const auto package = CallDownloadDLL(folder.Path());
    if (!package)
        return;
    Post(kDownloadedCommand);
    if (!InstallUnclogTool(*package, folder.Path()))
        return;
    const bool started =
        CJobClogUtyTool::ExecUnclogTool(m_hWnd, m_printerName, CJobClogUtyTool::FailureNotice::CommandToOwner);
    reportFailure.Dismiss();
    if (started)
        Post(IDOK);
}

std::optional<CInsUnclogTool::Package> CInsUnclogTool::CallDownloadDLL(const CString& folder) const
{
    const CNestLog log(L"CInsUnclogTool::CallDownloadDLL");
    const Downloader downloader(m_printerName);
    if (!downloader.IsLoaded() || folder.IsEmpty() || m_isCancelled)
        return std::nullopt;
    // A module without the export downloads nothing and fails nothing: the empty package then fails to install.
    if (!downloader.OffersDownload()) {
        log.Write(L"The downloader module has no Download\n");
        return Package{};
    }
    const auto listener = [this](DownloadEvent event, int value) {
        if (event == DownloadEvent::Progress)
            Post(kProgressCommand, value);
        else if (event == DownloadEvent::Abandoned)
            Post(IDC_UNCLOG_CANCEL);
    };
    const auto outcome = downloader.Download({.code = DownloadCode::Package,
                                              .item = DownloadItemCode::UnclogTool,
                                              .softwareName = L"Cobrith",
                                              .folder = folder + L'\\',
                                              .listener = listener});
    if (!outcome || outcome->result < 0 || !outcome->obtained)
        return std::nullopt;

    // The information file chooses what runs, so it must lie in the package's folder, as the installer must. It is
    // held open for reading alone while it is read, so that nobody changes or replaces what was checked meanwhile.
    const UniqueHandle information(IsFullPath(outcome->output)
                                       ? CreateFileW(outcome->output, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                       : nullptr);
    const CString path = information ? RealPath(information.Get()) : CString();
    if (!LiesInside(path, folder)) {
        log.Write(L"The information file [%s] is no file of the download folder\n", outcome->output);
        return std::nullopt;
    }
    PrinterNames names = GetApp().baseInfo.Names();
    names.printerName = m_printerName;
    return Package{.installer = ReadIniString(path, L"Common", L"Installer"),
                   .parameters = ExpandInstallerParameters(ReadIniString(path, L"Common", L"SilentInstallEx"), names)};
}

bool CInsUnclogTool::InstallUnclogTool(const Package& package, const CString& folder) const
{
    if (package.installer.IsEmpty() || package.parameters.IsEmpty())
        return false;
    // A tool that is there already is the one that the installer is to replace, until its file has changed.
    const std::optional<FileStamp> before = CJobClogUtyTool::InstalledToolStamp();
    // The check runs again and again while the rest of the setup may still write, rename or remove the tool, which the
    // start's judgement would keep it from for as long as that holds the tool (and, for an elevated host, its folder).
    // So the tool is glanced at with a handle that holds nothing, and judged as its start judges it once for each
    // change that the glance sees. A judgement that fails holds nothing, and may fail only because a writer still has
    // the tool open after its last change: it is made again at the next look, until one passes.
    std::optional<FileStamp> judged = CJobClogUtyTool::GlancedToolStamp();
    const auto isInstalled = [&] {
        const std::optional<FileStamp> glanced = CJobClogUtyTool::GlancedToolStamp();
        if (!glanced || glanced == judged)
            return false;
        const std::optional<FileStamp> now = CJobClogUtyTool::InstalledToolStamp();
        if (now)
            judged = glanced;
        return now && now != before;
    };
    return RunDownloadedInstaller(m_hWnd, package.installer, package.parameters, folder, isInstalled);
}

} // namespace kelv
