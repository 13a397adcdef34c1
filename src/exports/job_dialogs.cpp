#include "alerts/connection_checker_dlg.h"
#include "alerts/delete_job_dlg.h"
#include "app/language_files.h"
#include "app/resource_module.h"
#include "app/texts.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "common/user_account.h"
#include "driverinfo/install_paths.h"
#include "kelv/queue.h"
#include "kelv/support.h"
#include "platform/guard.h"
#include "platform/sync.h"
#include "status/job_clog_tool.h"
#include "statuswindow/communication_error_mark.h"

using namespace kelv;

namespace {

constexpr int kNotShown = 0;
constexpr int kCommunicationErrorShown = 1;

// The resource module of the printer, which is loaded only once its strings file has been found.
CString FindResourceModule(const PrinterNames& names, const CNestLog& log)
{
    if (!SelectExistingStringsFile(names, log))
        return {};
    const CString path = GetResPath(names);
    log.Write(L"csResPath =[%s]\n", path);
    return path;
}

// Before Vista only an administrator could install or start the tool.
bool MayStartPrograms()
{
    return IsWindowsVersionAtLeast(6, 0) || ChkUserGroup();
}

int OfferConnectionChecker(const PrinterNames& names, const CNestLog& log)
{
    const ScopedResourceModule module(FindResourceModule(names, log));
    if (!module)
        return kNotShown;
    if (!MayStartPrograms()) {
        ShowMessageBox(nullptr, GetLocalizedString(L"IDS_QQB_INSTALL_FAIL2"), GetLocalizedString(names.printerName),
                       MB_OK);
        return kNotShown;
    }
    const bool isRegistered = !CJobClogUtyTool::RegisteredUnclogTool().IsEmpty();
    const bool isInstalled = CJobClogUtyTool::CheckUnclogToolExist().has_value();
    using Mode = CExecConnectionCheckerDlg::Mode;
    CExecConnectionCheckerDlg(names.printerName, names.driverName, names.modelId, isInstalled,
                              isRegistered ? Mode::Run : Mode::Install)
        .DoModal();
    return kNotShown;
}

} // namespace

int PrExecConnectionChecker(const WCHAR* driverName, const WCHAR* modelId, const WCHAR* printerName)
{
    return GuardExport(kNotShown, [&] {
        const CNestLog log(L"PrExecConnectionChecker()\n");
        if (!driverName || !modelId || !printerName)
            return kNotShown;
        if (NamedMutexExists(kCommunicationErrorMutex)) {
            log.Write(L"Already Pop Up CommunicationError2 or CommunicationError3\n");
            return kCommunicationErrorShown;
        }
        return OfferConnectionChecker({.driverName = driverName, .modelId = modelId, .printerName = printerName}, log);
    });
}

int PrShowMessageDeleteJob(const WCHAR* driverName, const WCHAR* modelId, const WCHAR* printerName)
{
    return GuardExport(kNotShown, [&]() -> int {
        // Both exports write this line.
        const CNestLog log(L"PrExecConnectionChecker()\n");
        if (!driverName || !modelId || !printerName)
            return kNotShown;
        const ScopedResourceModule module(
            FindResourceModule({.driverName = driverName, .modelId = modelId, .printerName = printerName}, log));
        if (!module)
            return kNotShown;
        return static_cast<int>(CDeleteJobDlg(printerName, driverName).DoModal());
    });
}
