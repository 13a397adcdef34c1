#pragma once

#include "common/list.h"
#include "common/window_list.h"
#include "platform/cstring.h"
#include "platform/handles.h"

// The list in shared memory through which later starts of the tray-icon program
// hand their printer to the first.
namespace kelv {

struct TrayIconRegistration
{
    ExecuteCheck result = ExecuteCheck::Failed;
    UniqueHandle section{}; // only for the first start, which must hold it
};

// The first start creates the list; a later one puts its printer into it. Only
// AppSel::TrayIcon is accepted.
[[nodiscard]] TrayIconRegistration GeneralMultiExecuteCheck(AppSel kind, const CString& printerName);

struct TrayIconList
{
    UniqueHandle section{}; // null on failure
    bool created = false;
};

[[nodiscard]] TrayIconList CreateMapFile_GeneralTrayIcon(const CString& listName);

enum class TrayListUpdate { Added = 0, Failed = 1, Busy = 2 };

// These two expect the caller to hold the list's mutex. The update gives its own outcome, not a judgement of whatever
// the thread's last error happens to be, which would call an added printer a failure: Busy only when the list could
// not be mapped for a sharing or lock violation.
TrayListUpdate SetUpdatePrinterList(HANDLE section, const CString& printerName);
bool CheckUpdateTiming(HANDLE section, CList<CString>& printers);

// Appends the printers that were handed over. If there were any, the list is
// renewed and `section` replaced.
bool CheckUpdateTimingFromMap(UniqueHandle& section, CList<CString>& printers);

} // namespace kelv
