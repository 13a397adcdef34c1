#pragma once

#include "platform/cstring.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "status/status_numbers.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace kelv {

// Whether the user's setting for NotifyItem::JobClogged has a say.
enum MonitorItemCare { MONITOR_ITEM_NO_CARE = 1, MONITOR_ITEM_WITH_CARE = 2 };

struct SpoolerJobState
{
    bool hasJobInError = false;
    DWORD jobCount = 0;
    DWORD firstJobId = 0; // Of the job at the head of the queue, in error or not.
    bool listed = true;   // False when the spooler would not list the queue: then nothing else is known.
};

// The last look at a queue, which the application object keeps.
struct UnclogJobInfo
{
    std::int64_t checkTime = 0; // Calendar time in seconds.
    CString printerName;
    SpoolerJobState state;
};

// Deals with print jobs that are stuck in the spooler, and with the separately installed tool that removes them.
class CJobClogUtyTool
{
public:
    enum class FailureNotice { MessageBox = 0, CommandToOwner = 1 };
    static constexpr WORD kLaunchFailedCommand = 18;

    struct VifLocation
    {
        CString path;
        CString folder; // Without a closing backslash.
    };

    // An answer serves for five seconds, whatever it was. A queue that cannot be opened reads as empty; one that cannot
    // be listed reads as not listed.
    static SpoolerJobState CheckJobStateInSpooler(const CString& printerName);

    // Turns a status that means "no answer" into CommunicationError3 when a job in error holds up the queue. False,
    // with the status unchanged, when the model or the user does not want that, or when no such job is found.
    static bool DetermineCommunicationError3(const CString& printerName, MonitorItemCare care, StatusNumber& status);

    // The program under which the tool is registered, whether or not the file exists; empty when none is.
    static CString RegisteredUnclogTool();
    // The tool's program, if it is registered and exists.
    static std::optional<CString> CheckUnclogToolExist();
    // The registered tool's file as a start of it would find it (StartInstalledTool): present, for an elevated host the
    // machine's alone with its folder, and open to be read and run, so not still being written. Nothing otherwise.
    static std::optional<FileStamp> InstalledToolStamp();
    // The registered tool's stamp, read without holding it (StampWithoutHolding): a sign that it has changed, for a
    // check that runs while a setup may still write, rename or remove it. It judges nothing.
    static std::optional<FileStamp> GlancedToolStamp();
    // Starts the registered tool for the printer, as the program itself and in its own folder, through the shell with
    // the machine's class for programs only when it asks to run as an administrator; tells of a failure as `notice`
    // says.
    static bool ExecUnclogTool(HWND owner, const CString& printerName, FailureNotice notice);
    // Starts the installed tool as StartProgramOrAskToElevate does, in its own folder, and gives what that gives. An
    // elevated host starts it only when the tool and its folder are the machine's alone (IsTheMachinesAlone), and holds
    // both until the start returns; otherwise nothing, with the reason traced.
    static std::optional<UniqueHandle> StartInstalledTool(HWND owner, const CString& tool, const CString& parameters);

    // Starts a program through the shell and does not wait for it.
    static bool QoShellExecuteEx(HWND owner, const CString& program, const CString& parameters, bool elevate);

    // The information file of the printer's driver; both empty when there is none.
    static VifLocation GetVifName(const CString& printerName);
};

} // namespace kelv
