// What a BRS run leaves behind: the result file and the registry values.
#include "brs/bidirection.h"
#include "brs/multi_exec.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "platform/encoding.h"
#include "platform/files.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kFileNameValue[] = L"BRSFileName";

UniqueHandle OpenResultFile(const CString& path, DWORD disposition)
{
    return UniqueHandle(CreateFileW(path, GENERIC_WRITE, 0, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
}

// A folder that the host may not use with the user's own rights fails as one that it cannot write.
constexpr std::int32_t kNoUsersToken = ERROR_NO_TOKEN;

// A short write sets no error of its own.
std::int32_t LastFileError()
{
    const DWORD error = GetLastError();
    return static_cast<std::int32_t>(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
}

} // namespace

bool CBRSBidirection::WriteToResultFile(HANDLE file, ByteSpan data)
{
    SetLastError(ERROR_SUCCESS);
    if (!WriteAllBytes(file, data))
        return info.Fail(BrsStage::WriteFile, 0, LastFileError());
    info.bytesWritten += static_cast<std::uint32_t>(data.size());
    return true;
}

bool CBRSBidirection::WriteResultFile()
{
    if (info.resultPath.IsEmpty())
        return false;
    if (pages.empty()) {
        // The name is withdrawn only where the earlier run's file could be removed: without the user's own token the
        // start of the run left it, and it would stay behind a run that said it had withdrawn it.
        if (!MayTouchResultFile(ActingAsUser()))
            return info.Fail(BrsStage::WriteFile, 0, kNoUsersToken);
        RegisterResultFile({});
        return true;
    }

    // A file that cannot be created, or not be written whole, fails the run, which then withdraws the serial's entry,
    // and what was written of it is deleted: other programs could not tell a cut file from a whole one. The registry
    // values are written with the host's own rights, as before.
    bool isWhole = false;
    {
        const ActingAsUser user;
        if (!MayTouchResultFile(user))
            return info.Fail(BrsStage::WriteFile, 0, kNoUsersToken);
        UniqueHandle file = OpenResultFile(info.resultPath, CREATE_ALWAYS);
        if (!file)
            return info.Fail(BrsStage::WriteFile, 0, LastFileError());
        isWhole = std::ranges::all_of(
            pages, [&](const CBRSPageRecord& record) { return WriteToResultFile(file.Get(), record.data); });
        file.Reset();
        if (!isWhole)
            DeleteFileW(info.resultPath);
    }
    if (isWhole)
        RegisterResultFile(info.resultPath);
    return isWhole;
}

// An empty path withdraws the name of an earlier run's file, which this run has deleted: a run without data pages would
// otherwise leave other programs a name that points to nothing.
void CBRSBidirection::RegisterResultFile(const CString& path) const
{
    const ScopedRedirection redirection(RedirectBy::DriverName, info.driverName);
    QOAUDFRegistry key(HKEY_LOCAL_MACHINE, MachineKey(info.driverName, info.serial),
                       path.IsEmpty() ? CRegistry::Mode::Open : CRegistry::Mode::Create, KEY_ALL_ACCESS);
    if (path.IsEmpty())
        key.DeleteBrsFileName();
    else
        key.SetStringValue(kFileNameValue, path);
}

void CBRSBidirection::RemoveResultEntry() const
{
    if (info.GetSerial().IsEmpty())
        return;
    const ScopedRedirection redirection(RedirectBy::DriverName, info.driverName);
    // The value goes first, since the key may have a subkey that cannot be deleted.
    RegisterResultFile({});
    QOAUDFRegistry driverKey(HKEY_LOCAL_MACHINE, MachineKey(info.driverName), CRegistry::Mode::Open, KEY_ALL_ACCESS);
    driverKey.DeleteKeyTree(info.serial);
}

bool CBRSBidirection::WriteResultRecord(bool& hasFailed) const
{
    if (info.GetSerial().IsEmpty())
        return false;
    ModuleRegistry key(info.registryRoot, info.registrySubKey + L'\\' + info.serial, CRegistry::Mode::Create,
                       KEY_ALL_ACCESS);
    if (!key.IsOpen())
        return false;
    const auto setNumber = [&](const wchar_t* name, DWORD number) { return key.SetDWORDValue(name, number); };
    const auto setText = [&](const wchar_t* name, const CString& text) { return key.SetStringValue(name, text); };

    hasFailed = info.outcome.error != kBrsNoError;
    if (!setNumber(L"BRSResult", hasFailed) || !setNumber(L"BRSSubResult", info.outcome.SubResult()))
        return false;
    if (hasFailed)
        DeleteResultFile();
    const bool hasFile = !hasFailed && !info.resultPath.IsEmpty() && info.bytesWritten != 0;
    const bool results[] = {setText(L"BRSSolidID", info.serial),
                            setText(kFileNameValue, hasFile ? info.resultPath : CString()),
                            setNumber(L"BRSFileSize", hasFile ? info.bytesWritten : 0)};
    return std::ranges::count(results, false) == 0;
}

bool CBRSBidirection::AppendPageBuffer(ByteSpan data)
{
    if (data.empty())
        return true;
    if (info.resultPath.IsEmpty())
        return info.Fail(BrsStage::WriteFile, 0, kBrsNoResultPath);
    const ActingAsUser user;
    if (!MayTouchResultFile(user))
        return false;
    const UniqueHandle file = OpenResultFile(info.resultPath, OPEN_ALWAYS);
    if (!file)
        return false;
    if (!SetFilePointerEx(file.Get(), {}, nullptr, FILE_END))
        return info.Fail(BrsStage::WriteFile, 0, LastFileError());
    return WriteToResultFile(file.Get(), data);
}

bool CBRSBidirection::ResultFileExists(const CString& serial)
{
    info.outcome.error = kBrsNoError;
    if (serial.IsEmpty())
        return info.SerialFileExists();
    const ActingAsUser user;
    return MayTouchResultFile(user) && FileExists(info.ResultPathOf(serial));
}

void CBRSBidirection::DeletePreviousFile() const
{
    if (previousFile.IsEmpty())
        return;
    const ActingAsUser user;
    if (MayTouchResultFile(user) && FileExists(previousFile))
        DeleteFileW(previousFile);
}

bool CBRSBidirection::InitRunInfo(const BrsRunInputs& inputs)
{
    DeletePreviousFile();
    return info.Initialize(inputs);
}

bool CBRSBidirection::CreateRunSharedMemory()
{
    UniqueHandle section = CBRSMultiExec::CreateSharedMemoryForOs(info.printerName);
    if (!section)
        return info.Fail(kBrsAlreadyRunning);
    m_runSection = std::move(section);
    return true;
}

} // namespace kelv
