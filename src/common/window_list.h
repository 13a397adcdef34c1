#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

#include <cstdint>
#include <optional>

// Keeps one window of each kind per printer across all processes of a logon,
// through a list in shared memory. The driver names the list. A printer's
// record is keyed by its name, or by the port name when that is empty.
namespace kelv {

// The kind of window. The default list has slots only for the kinds up to
// Foreign3.
enum class AppSel {
    Preferences = 0,
    StatusWindow = 1,
    Foreign2 = 2, // of other programs; shares the status window's slot
    Foreign3 = 3,
    StatusWindowType7 = 5,
    PaperSourceMode = 6,
    StackerMode = 7,
    TrayIcon = 8, // has a list of its own
};

enum class ExecuteCheck {
    First = 0,          // go on, and keep the section while the window lives
    AlreadyRunning = 1, // close without removing anything
    Failed = 2,
};

struct WindowRegistration
{
    ExecuteCheck result = ExecuteCheck::Failed;
    HWND existing = nullptr; // with AlreadyRunning; null when the list has no
                             // slot for the kind
    UniqueHandle section{};  // the list lives as long as some process holds this
};

// The name of the printer's list: the driver's "MapFileName", else the default
// one.
[[nodiscard]] CString GetMapFileName(const CString& printerName);

// Registers `own` unless a live window of the kind is registered for the
// printer.
[[nodiscard]] WindowRegistration MultiExecuteCheck(const CString& printerName, const CString& portName, AppSel kind,
                                                   HWND own);
void RemoveWindowFromMapFile(HANDLE section, const CString& printerName, const CString& portName, AppSel kind);

enum class ExchangeMode { Write = 1, Read = 2 };

// Writes or reads the one value through which stacker-mode dialogs talk. The
// default list has none.
bool UpdateAndCheckStckModeMapfile(const CString& printerName, const CString& portName, std::uint64_t& value,
                                   ExchangeMode mode, HANDLE section);

enum class StoreWindowResult { Stored = 0, NotFoundIn500 = 1, NoList = -1, NotListed = -2 };

// Stores a window in the printer's record, which it never adds. Stored also for a kind that has no slot.
StoreWindowResult SethWindowSub(const CString& printerName, const CString& portName, HWND window, AppSel kind);
// The registered window, if it is still alive.
[[nodiscard]] HWND GetWindowFromMapFile(const CString& printerName, const CString& portName, AppSel kind);

// Send WM_CLOSE and wait; the windows take themselves out.
void CloseAllMapWindows();
void CloseMapWindowsOfPrinter(const CString& printerName, const CString& portName);

} // namespace kelv
