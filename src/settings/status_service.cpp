#include "settings/status_service.h"

#include "common/system.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/machine_folders.h"
#include "platform/programs.h"

#include <winsvc.h>

#include <optional>

namespace kelv {
namespace {

struct ServiceFacts
{
    const wchar_t* nameSetting;
    const wchar_t* defaultName;
    CString (*findProgram)(const PrinterNames&);
    const wchar_t* checkScope;
};

const ServiceFacts& FactsOf(StatusService::Kind kind)
{
    static constexpr ServiceFacts kPrintMonitor{L"KELVSRV_INTERNALNAME", L"NORVO_PM_RPCV2_01", GetKelvServerName,
                                                L"CKelvEnvDlg::ChkSRP"};
    static constexpr ServiceFacts kCommunication{L"KELVSRV_QBINTERNALNAME", L"NORVO_QB_RPCV4_01", GetKelvQbServerName,
                                                 L"CKelvEnvDlg::ChkQbSrp"};
    return kind == StatusService::Kind::PrintMonitor ? kPrintMonitor : kCommunication;
}

// Where the service's program is copied and started from: a folder that only an administrator can add to, as the
// machine names it and not the user's environment, since an elevated host starts the program there.
CString ServiceFolder(bool isNamedByDriver)
{
    const CString common = isNamedByDriver ? MachineFolderPath(MachineFolder::CommonProgramFiles) : CString();
    return common.IsEmpty() ? ReadSizedText(GetSystemDirectoryW) : JoinPath(common, L"NORVO\\VUD!3 ERER");
}

// Nothing for a file that cannot be read. Others may read it meanwhile: a copy that its running service holds open
// would otherwise never open, count as out of date, and be replaced at every opening of the preferences.
std::optional<FILETIME> LastWriteTime(const CString& path)
{
    const UniqueHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    FILETIME written{};
    return file && GetFileTime(file.Get(), nullptr, nullptr, &written) ? std::optional(written) : std::nullopt;
}

} // namespace

StatusService::StatusService(Kind kind, const PrinterNames& names)
    : m_kind(kind),
      m_name(ReadDriverRegString(names.printerName, KelvDriverKey(names.driverName), FactsOf(kind).nameSetting)),
      m_source(FactsOf(kind).findProgram(names)),
      m_destination(JoinPath(ServiceFolder(!m_name.IsEmpty()), FileNameOf(m_source)))
{
    if (m_name.IsEmpty())
        m_name = FactsOf(kind).defaultName;
}

StatusService::State StatusService::Check() const
{
    const CNestLog log(FactsOf(m_kind).checkScope);
    log.Write(L"ServiceName : %s\n", m_name);
    const UniqueService manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return State::NoManager;
    const UniqueService service(OpenServiceW(manager.Get(), m_name, SERVICE_QUERY_STATUS));
    if (!service)
        return State::NotInstalled;
    SERVICE_STATUS status{};
    if (!QueryServiceStatus(service.Get(), &status))
        return State::Unknown;
    return status.dwCurrentState == SERVICE_RUNNING ? State::Running : State::Stopped;
}

// The lines go to the caller's scope, each once the program is known as far as it names.
bool StatusService::CanBeSet() const
{
    const CNestLog log(nullptr);
    if (m_source.IsEmpty())
        return false;
    log.Write(L"Source ServiceName : %s\n", m_source);
    if (!IsFullPath(m_source) || !LastWriteTime(m_source) || m_destination.IsEmpty() ||
        m_destination.GetLength() >= MAX_PATH)
        return false;
    log.Write(L"Destination ServiceName : %s\n", m_destination);
    return true;
}

bool StatusService::CopyProgram() const
{
    return CreateFolders(FolderOf(m_destination)) && CopyFileW(m_source, m_destination, FALSE);
}

bool StatusService::Install() const
{
    return CanBeSet() && CopyProgram() && ExecCommandLine(CommandLine(m_destination).Literal(L"/IS"));
}

bool StatusService::Remove() const
{
    return CanBeSet() && ExecCommandLine(CommandLine(m_destination).Literal(L"/R"));
}

// Judged by the time of the last write: reading the driver's program, as this check and every copy do, would move its
// last access on, so that a judgement by that time would copy and reinstall the service at every opening.
bool StatusService::IsUpdateNeeded() const
{
    const auto source = LastWriteTime(m_source);
    const auto copy = LastWriteTime(m_destination);
    return source && (!copy || CompareFileTime(&*source, &*copy) > 0);
}

bool StatusService::Update() const
{
    constexpr int kWaits = 20;
    constexpr int kCopyWaits = 10;
    constexpr DWORD kWaitMs = 500;
    if (!CanBeSet() || !IsUpdateNeeded())
        return false;
    Remove();
    for (int wait = 0; wait < kWaits && Check() >= State::Unknown; ++wait)
        Sleep(kWaitMs);

    // The copy is in use until the program that removed the service has ended.
    for (int wait = 0; wait < kCopyWaits && !CopyProgram(); ++wait)
        Sleep(kWaitMs);
    return Install();
}

} // namespace kelv
