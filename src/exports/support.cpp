#include "kelv/support.h"

#include "app/application.h"
#include "app/texts.h"
#include "app/window_scope.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "platform/guard.h"
#include "support/resource_ids.h"
#include "support/unclog_install_dlg.h"

using namespace kelv;

namespace {

int RunUnclogDownload(const CString& printerName, const CNestLog& log)
{
    const WindowScope scope(log, WindowNeeds{.dialogTemplate = IDD_UNCLOG_INSTALL});
    if (!scope)
        return scope.Result();

    CInsUnclogTool dialog;
    const InstanceMarker marker = CInsUnclogTool::MultiEntryUnclogToolDlDlgCheck();
    if (!marker.IsFirst()) {
        log.Write(L"Error CreateMutex(muiti execute error)\n");
        ShowMessageBox(nullptr, GetLocalizedString(L"IDS_QQB_INSTALLING"), GetLocalizedString(L"IDS_TITLE"),
                       MB_ICONEXCLAMATION);
        return kWindowFailed;
    }
    log.Write(dialog.DoModal(printerName) == IDOK ? L"UnclogToolDL ID = IDOK(finish)\n"
                                                  : L"UnclogToolDL ID = Cancel (or Error exit)\n");
    return kWindowShown;
}

} // namespace

int PrUnclogToolDownloadDlg(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* portName,
                            const WCHAR* modelId)
{
    return GuardExport(kWindowFailed, [&] {
        const CNestLog log(L"PrUnclogToolDownloadDlg()");
        if (GetApp().baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId) ==
            PrinterInfoState::Unset)
            return kWindowFailed;
        return RunUnclogDownload(printerName, log);
    });
}
