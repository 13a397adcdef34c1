#include "common/temp_file.h"

#include "common/system.h"
#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/encoding.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/private_folder.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace kelv {
namespace {

// The system's temporary names, after their prefix; the folder makes each unique.
constexpr wchar_t kTempFileForm[] = L"%s%04X.tmp";
constexpr wchar_t kOptionFolderPrefix[] = L"KelvOptions-";

class PrivateTempFiles
{
public:
    CString Place(ByteSpan data, const wchar_t* prefix)
    {
        const std::lock_guard lock(m_lock);
        const CString parent = PrivateFolderParent(true);
        auto folder =
            std::make_unique<PrivateFolder>(parent, PrivateFolderAccessFor(true, ProcessUser()), kOptionFolderPrefix);
        const CString path = folder->Place(FormatText(kTempFileForm, prefix, ++m_placed & 0xFFFF), data);
        if (path.IsEmpty() || !folder->Seal()) {
            const CNestLog log(L"PlacePrivateTempFile");
            log.Write(L"The folder [%s] in [%s] %s: %d\n", folder->Path(), parent, DescribeFault(folder->Fault()),
                      GetLastError());
            return {};
        }
        m_folders.push_back(std::move(folder));
        return path;
    }

    // With `isLetGo`, the folder is let go and stays with the file.
    bool Remove(const CString& path, bool isLetGo = false)
    {
        const std::lock_guard lock(m_lock);
        const auto placed = std::ranges::find_if(m_folders, [&](const auto& folder) { return folder->Held(path); });
        if (path.IsEmpty() || placed == m_folders.end())
            return false;
        if (isLetGo)
            (*placed)->Release();
        m_folders.erase(placed);
        return true;
    }

    std::optional<Bytes> Read(const CString& path)
    {
        const std::lock_guard lock(m_lock);
        const auto placed = std::ranges::find_if(m_folders, [&](const auto& folder) { return folder->Held(path); });
        if (path.IsEmpty() || placed == m_folders.end())
            return std::nullopt;
        return (*placed)->Read(FileNameOf(path));
    }

private:
    std::mutex m_lock;
    unsigned m_placed = 0;
    std::vector<std::unique_ptr<PrivateFolder>> m_folders;
};

// Removed, with what the folders still hold, when the library unloads.
PrivateTempFiles& Placed()
{
    static PrivateTempFiles files;
    return files;
}

} // namespace

CString PlacePrivateTempFile(ByteSpan data, const wchar_t* prefix)
{
    return Placed().Place(data, prefix);
}

bool RemovePrivateTempFile(const CString& path)
{
    return Placed().Remove(path);
}

void HandOverPrivateTempFile(const CString& path)
{
    Placed().Remove(path, true);
}

bool RemoveHandedOverFile(const CString& path)
{
    LetGoFile file(path, kOptionFolderPrefix);
    if (file)
        return RemoveHandedOverFile(file, path);
    const CNestLog log(L"RemoveHandedOverFile");
    log.Write(L"The file [%s] is read and left: it lies in no folder that only an administrator can fill.\n", path);
    return false;
}

bool RemoveHandedOverFile(LetGoFile& file, const CString& path)
{
    if (file.Remove())
        return true;
    const DWORD error = GetLastError();
    const CNestLog log(L"RemoveHandedOverFile");
    log.Write(L"The file [%s] is read and left with its folder: they cannot be removed (%d), as while the host that "
              L"placed them holds them, until this program's start has returned.\n",
              path, error);
    return false;
}

std::optional<Bytes> ReadPrivateTempFile(const CString& path)
{
    return Placed().Read(path);
}

bool NamesHandedOverFolder(const CString& path)
{
    CString normal = path;
    normal.Replace(L'/', L'\\');
    return std::ranges::any_of(FolderOf(normal).Split(L'\\'), [](const CString& folder) {
        return folder.Left(static_cast<int>(std::size(kOptionFolderPrefix)) - 1).EqualsNoCase(kOptionFolderPrefix);
    });
}

LetGoFile OpenHandedOverFile(const CString& path)
{
    LetGoFile file(path, kOptionFolderPrefix);
    if (!file) {
        const CNestLog log(L"OpenHandedOverFile");
        log.Write(L"The file [%s] is not read: it lies in no folder that only an administrator can fill.\n", path);
    }
    return file;
}

void CTempFile::Reset()
{
    Close();
    FreeBuffers();
}

bool CTempFile::Create()
{
    Reset();
    if (IsProcessElevated()) {
        m_path = PlacePrivateTempFile({});
        return !m_path.IsEmpty();
    }
    const CString folder = TempFolder();
    wchar_t path[MAX_PATH] = {};
    if (folder.IsEmpty() || !GetTempFileNameW(folder, L"K_R", 0, path))
        return false;
    m_path = path;
    return true;
}

bool CTempFile::WriteAll(ByteSpan data)
{
    if (data.empty())
        return false;
    if (IsProcessElevated()) {
        Reset();
        m_path = PlacePrivateTempFile(data);
        return !m_path.IsEmpty();
    }
    if (!Create())
        return false;
    m_file.Reset(
        CreateFileW(m_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    // A file that cannot be opened stays, empty, with its path, for the caller to delete.
    if (!m_file)
        return false;
    const bool isWritten = WriteAllBytes(m_file.Get(), data);
    if (!isWritten)
        Delete();
    Close();
    return isWritten;
}

bool CTempFile::ReadAll(const CString& path)
{
    // The argument may be this object's own path.
    CString pathCopy = path;
    Reset();
    // Read sharing only: a file that its writer still holds open is not read half-written.
    auto data = ReadFileBytes(pathCopy, FILE_SHARE_READ);
    if (!data)
        return false;
    m_path = std::move(pathCopy);
    m_data = std::move(*data);
    m_data.resize(m_data.size() + sizeof(wchar_t));
    return true;
}

bool CTempFile::Close()
{
    return !m_file || CloseHandle(m_file.Release());
}

bool CTempFile::Delete()
{
    if (!Close())
        return false;
    if (RemovePrivateTempFile(m_path) || !FileExists(m_path))
        return true;
    // What its path leads to may not be what it was, and an elevated process could remove any file.
    return IsProcessElevated() ? RemoveHandedOverFile(m_path) : DeleteFileW(m_path);
}

void CTempFile::FreeBuffers()
{
    m_path.Empty();
    m_data = {};
}

bool WriteOptionFile(CTempFile& file, const OptionText& options, LastLine lastLine)
{
    const CString text = lastLine == LastLine::Ended ? options.Lines() : options.Join(L"\n");
    return options.IsValid() && file.WriteAll(Utf16Bytes(text, Terminator::Included));
}

bool StartWithOptionFile(const CString& program, const OptionText& options, LastLine lastLine,
                         const std::function<void(const CString& commandLine)>& announce)
{
    CTempFile file;
    if (program.IsEmpty())
        return false;
    if (!WriteOptionFile(file, options, lastLine)) {
        file.Delete();
        return false;
    }
    const CommandLine command = CommandLine(program).Options(OptionText().Value(L"/FU", file.Path()));
    if (announce)
        announce(command.Text());
    if (ExecCommandLine(command)) {
        HandOverPrivateTempFile(file.Path());
        return true;
    }
    file.Delete();
    return false;
}

} // namespace kelv
