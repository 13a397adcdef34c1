#pragma once

#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "ui/base_dlg.h"
#include "ui/remain_ctrl.h"

#include <atomic>
#include <optional>

namespace kelv {

// Downloads, installs and starts the unclog tool, and shows the download's progress. The printer information must be
// set. Its destructor waits for the worker, which a cancel stops only while it downloads.
class CInsUnclogTool final : public CBaseDlg
{
public:
    CInsUnclogTool();

    // The marker that keeps the user to one such dialog; go on only if it is the first.
    static InstanceMarker MultiEntryUnclogToolDlDlgCheck();

    using CBaseDlg::DoModal;
    // IDOK when the tool was started, IDCANCEL after a cancel or a failure.
    INT_PTR DoModal(const CString& printerName);

private:
    struct Package
    {
        CString installer;
        CString parameters;
    };

    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    bool OnCommand(int command, LPARAM lParam);
    void Post(int command, LPARAM lParam = 0) const;

    // The worker.
    void UnclogToolDownload() const;
    // Into `folder`, which is empty when there is none.
    std::optional<Package> CallDownloadDLL(const CString& folder) const;
    // An installer of `folder` alone.
    bool InstallUnclogTool(const Package& package, const CString& folder) const;

    CString m_printerName;
    CRemainCtrl m_progress;
    std::atomic<bool> m_isCancelled = false;
    Thread m_worker;
};

} // namespace kelv
