#include "status/job_clog_tool.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/open_printer.h"
#include "common/registry.h"
#include "common/spooler_query.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "driverinfo/printer_identity.h"
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "printer/notify_settings.h"

#include <shellapi.h>

#include <algorithm>
#include <ctime>
#include <mutex>

namespace kelv {
namespace {

constexpr std::int64_t kCacheSeconds = 5;
constexpr int kFetchAttempts = 3; // The queue can grow between asking for the size and fetching.
constexpr auto kJobCloggedItem = static_cast<std::uint32_t>(NotifyItem::JobClogged);

constexpr StatusNumber kUnansweredStatuses[] = {StatusNumber::None, StatusNumber::CommunicationError,
                                                StatusNumber::PrinterOffline, StatusNumber::PrinterPaused,
                                                StatusNumber::CommunicationError2};

std::mutex g_cacheLock;

std::optional<SpoolerJobState> CachedState(const CString& printerName)
{
    const std::scoped_lock lock(g_cacheLock);
    const auto& cache = GetApp().m_pstUnclogJobInfo;
    if (!cache || !cache->printerName.EqualsNoCase(printerName))
        return std::nullopt;
    const std::int64_t age = std::time(nullptr) - cache->checkTime;
    // An answer from what the clock now calls the future is not served: a clock put back by an hour would otherwise
    // keep it, and hide a job in error, for that hour.
    return age >= 0 && age < kCacheSeconds ? std::optional(cache->state) : std::nullopt;
}

void CacheState(const CString& printerName, const SpoolerJobState& state)
{
    const std::scoped_lock lock(g_cacheLock);
    GetApp().m_pstUnclogJobInfo =
        std::make_shared<UnclogJobInfo>(UnclogJobInfo{std::time(nullptr), printerName, state});
}

// Nothing when the spooler would not list the queue.
std::optional<std::vector<DWORD>> ListJobIds(HANDLE printer)
{
    for (int attempt = 0; attempt < kFetchAttempts; ++attempt) {
        DWORD count = 0;
        bool answered = false;
        const auto jobs = QuerySpooler<JOB_INFO_1W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
            return answered = EnumJobsW(printer, 0, MAXDWORD, 1, buffer, size, needed, &count) != FALSE;
        });
        if (!answered)
            continue;
        std::vector<DWORD> ids;
        for (const JOB_INFO_1W& job : std::span(jobs.Get(), jobs ? count : 0))
            ids.push_back(job.JobId);
        return ids;
    }
    return std::nullopt;
}

bool IsJobInError(HANDLE printer, DWORD id)
{
    const auto job = QuerySpooler<JOB_INFO_2W>(
        [&](BYTE* buffer, DWORD size, DWORD* needed) { return GetJobW(printer, id, 2, buffer, size, needed); });
    return job && (job->Status & JOB_STATUS_ERROR) && (job->Status & (JOB_STATUS_PRINTING | JOB_STATUS_RESTART));
}

SpoolerJobState ReadQueue(const CString& printerName)
{
    const OpenedPrinter printer(printerName, PRINTER_ACCESS_USE);
    if (!printer)
        return {};
    const auto listed = ListJobIds(printer.Get());
    if (!listed)
        return {.listed = false};
    const std::vector<DWORD>& ids = *listed;
    return {.hasJobInError = std::ranges::any_of(ids, [&](DWORD id) { return IsJobInError(printer.Get(), id); }),
            .jobCount = static_cast<DWORD>(ids.size()),
            .firstJobId = ids.empty() ? 0 : ids.front()};
}

bool ModelOffersClogNotice()
{
    for (int index = 0;; ++index) {
        const tMonitorSettingInfo row = GetEventTableEntry(index);
        if (row.IsEndRow())
            return false;
        if (row.iItemNum == kJobCloggedItem)
            return true;
    }
}

bool IsClogNoticeWanted(const CString& printerName, MonitorItemCare care, const CNestLog& log)
{
    if (!ModelOffersClogNotice())
        return false;
    if (care == MONITOR_ITEM_NO_CARE) {
        log.Write(L"else if (MONITOR_ITEM_NO_CARE == nMonitoItemCare)\n");
        return true;
    }
    const NotifySwitches switches = IsSoundNotifyEnable(printerName, {}, kJobCloggedItem);
    return switches.decided && switches.popUp;
}

} // namespace

SpoolerJobState CJobClogUtyTool::CheckJobStateInSpooler(const CString& printerName)
{
    if (const auto cached = CachedState(printerName))
        return *cached;
    const SpoolerJobState state = ReadQueue(printerName);
    CacheState(printerName, state);
    return state;
}

bool CJobClogUtyTool::DetermineCommunicationError3(const CString& printerName, MonitorItemCare care,
                                                   StatusNumber& status)
{
    const CNestLog log(L"CJobClogUtyTool::DetermineCommunicationError3()\n");
    if (printerName.IsEmpty())
        return false;
    if (!IsClogNoticeWanted(printerName, care, log)) {
        log.Write(L"GetNotifyInfo() err(Registry off) or not support\n");
        return false;
    }
    if (std::ranges::count(kUnansweredStatuses, status) == 0)
        return true;
    const SpoolerJobState queue = CheckJobStateInSpooler(printerName);
    // A queue that could not be listed is the check's own failure, and traced as one: it is not a queue without a job
    // in error.
    if (!queue.listed) {
        log.Write(L"CheckJobStateInSpooler() error\n");
        return false;
    }
    if (!queue.hasJobInError) {
        log.Write(L"after CheckJobStateInSpooler() ... else not reach error\n");
        return false;
    }
    status = StatusNumber::CommunicationError3;
    return true;
}

CString CJobClogUtyTool::RegisteredUnclogTool()
{
    constexpr wchar_t kToolKey[] = L"software\\NORVO\\Cobrith";
    constexpr DWORD kPathByteLimit = 260;
    CRegistry key;
    if (!key.Open(HKEY_LOCAL_MACHINE, kToolKey, KEY_READ))
        key.Open(HKEY_LOCAL_MACHINE, kToolKey, KEY_READ | KEY_WOW64_32KEY);
    return key.QueryStringValue(L"Application File", {}, kPathByteLimit);
}

std::optional<CString> CJobClogUtyTool::CheckUnclogToolExist()
{
    const CString path = RegisteredUnclogTool();
    return FileExists(path) ? std::optional(path) : std::nullopt;
}

namespace {

// The tool and its folder, held so that neither can be changed, renamed or removed, when only the machine's own can
// change them: the registry's path is the machine's to choose, but the file that it names may lie in a folder that the
// user's programs can write, and what they put there would run as an administrator.
// The tool is then started by the held file's real path, in the held folder, whatever short names or case the
// registry's path has.
struct HeldTool
{
    UniqueHandle folder;
    UniqueHandle tool;
    CString path;
    CString folderPath;
};

std::optional<HeldTool> HoldTheMachinesTool(const CString& tool)
{
    HeldTool held{.folder = HoldEntry(WorkingFolderOf(tool), kHeldFolderShare),
                  .tool = HoldEntry(tool, kHeldFileShare)};
    if (!held.folder || !held.tool || !IsTheMachinesAlone(held.folder.Get()) || !IsTheMachinesAlone(held.tool.Get()))
        return std::nullopt;
    held.path = RealPath(held.tool.Get());
    held.folderPath = RealPath(held.folder.Get());
    if (held.path.IsEmpty() || !WorkingFolderOf(held.path).EqualsNoCase(held.folderPath))
        return std::nullopt;
    return held;
}

// Starts the program as itself, which reads no file type, and only one that asks to run as an administrator through
// the shell, with the machine's class for programs (StartProgramOrAskToElevate). An empty `folder` leaves the host's.
bool StartTool(const CNestLog& log, HWND owner, const CString& tool, const CString& parameters, const CString& folder)
{
    if (StartProgramOrAskToElevate(owner, CommandLine(tool).Literal(parameters), folder))
        return true;
    log.Write(L"GetLastError: %d\n", GetLastError());
    return false;
}

} // namespace

std::optional<FileStamp> CJobClogUtyTool::InstalledToolStamp()
{
    const std::optional<CString> tool = CheckUnclogToolExist();
    if (!tool)
        return std::nullopt;
    if (IsProcessElevated()) {
        const std::optional<HeldTool> held = HoldTheMachinesTool(*tool);
        return held ? StampOf(held->tool.Get()) : std::nullopt;
    }
    // As the loader opens a program to run it: a writer that still has it open keeps it out.
    const UniqueHandle file(CreateFileW(*tool, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? StampOf(file.Get()) : std::nullopt;
}

std::optional<FileStamp> CJobClogUtyTool::GlancedToolStamp()
{
    return StampWithoutHolding(RegisteredUnclogTool());
}

bool CJobClogUtyTool::ExecUnclogTool(HWND owner, const CString& printerName, FailureNotice notice)
{
    const CNestLog log(L"CJobClogUtyTool::ExecUnclogTool");
    const auto tool = printerName.IsEmpty() ? std::nullopt : CheckUnclogToolExist();
    // Not through the shell's "open", which takes the command from the user's own file types, for an elevated host
    // too, and in the tool's own folder: the host's current folder is one more place that modules are loaded from. The
    // name is escaped, so that a quote in it cannot end the argument.
    if (tool && StartInstalledTool(owner, *tool, FormatText(L"/P %s /KELV", QuoteArgument(printerName))))
        return true;

    log.Write(L"The tool was not started\n");
    if (notice == FailureNotice::CommandToOwner)
        PostMessageW(owner, WM_COMMAND, kLaunchFailedCommand, 0);
    else
        ShowMessageBox(owner, GetLocalizedString(L"IDS_QQB_EXECUTE_FAIL"), GetLocalizedString(L"IDS_TITLE"), MB_OK);
    return false;
}

std::optional<UniqueHandle> CJobClogUtyTool::StartInstalledTool(HWND owner, const CString& tool,
                                                                const CString& parameters)
{
    const CNestLog log(L"CJobClogUtyTool::StartInstalledTool");
    const bool isElevated = IsProcessElevated();
    const std::optional<HeldTool> held = isElevated ? HoldTheMachinesTool(tool) : std::nullopt;
    if (isElevated && !held) {
        log.Write(L"[%s] or its folder may be changed by others than the administrators, and is not started\n", tool);
        SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    const CString program = held ? held->path : tool;
    auto process = StartProgramOrAskToElevate(owner, CommandLine(program).Literal(parameters),
                                              held ? held->folderPath : WorkingFolderOf(tool));
    if (!process)
        log.Write(L"GetLastError: %d\n", GetLastError());
    return process;
}

bool CJobClogUtyTool::QoShellExecuteEx(HWND owner, const CString& program, const CString& parameters, bool elevate)
{
    const CNestLog log(L"CJobClogUtyTool::QoShellExecuteEx");
    if (program.IsEmpty())
        return false;
    // The shell takes the command of a program's "open" from the user's own file types, which override the machine's
    // for an elevated process too: a program is started as itself where no prompt is needed. A prompt is still asked
    // of the shell as it stands. Either works in the program's own folder: the host's current folder is one more place
    // that modules are loaded from.
    const bool isProgram = program.Right(4).EqualsNoCase(L".exe");
    const CString folder = WorkingFolderOf(program);
    if (isProgram && (!elevate || IsProcessElevated()))
        return StartTool(log, owner, program, parameters, folder);
    // Any other file is opened with the command of its type, and the user's own types override the machine's for an
    // elevated host too, which would run what the user's programs chose as an administrator. The library starts only
    // programs this way, so such a file is refused for an elevated host rather than opened with the machine's class.
    if (!isProgram && IsProcessElevated()) {
        log.Write(L"[%s] is no program, and an elevated host opens no other file\n", program);
        return false;
    }
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof(request);
    request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.hwnd = owner;
    request.lpVerb = elevate && IsWindowsVersionAtLeast(6, 0) ? L"runas" : L"open";
    request.lpFile = program;
    request.lpParameters = parameters;
    request.lpDirectory = folder.IsEmpty() ? nullptr : folder.GetString();
    request.nShow = SW_SHOWNORMAL;
    if (ShellExecuteExW(&request))
        return true;
    log.Write(L"GetLastError: %d\n", GetLastError());
    return false;
}

CJobClogUtyTool::VifLocation CJobClogUtyTool::GetVifName(const CString& printerName)
{
    const CString path = GetPrinterVifFileName(printerName);
    return {.path = path, .folder = FolderOf(path)};
}

} // namespace kelv
