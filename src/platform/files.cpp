#include "platform/files.h"

#include "platform/handles.h"
#include "platform/machine_folders.h"

#include <shlobj.h>

#include <algorithm>
#include <mutex>

namespace kelv {
namespace {

constexpr DWORD kLongestSystemText = 32768;

// The folder for all users' data does not move while a process runs, so the machine is asked until it names a folder
// that is there, and the name is kept. A caller that wants it made is then not asked again either: once named, the
// folder is there, and the system's folder for all users' data is not taken away under running programs. Neither has a
// destructor: static objects ask for the folder while the library unloads.
constinit std::mutex g_commonDataLock;
wchar_t g_commonDataFolder[MAX_PATH];

bool IsSeparator(wchar_t character)
{
    return character == L'\\' || character == L'/';
}

// "Naming Files, Paths, and Namespaces" lists these, and says that the superscript digits count as digits in them.
constexpr std::wstring_view kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL"};
constexpr std::wstring_view kNumberedDevices[] = {L"COM", L"LPT"};
constexpr std::wstring_view kDeviceDigits = L"0123456789\u00B9\u00B2\u00B3";

} // namespace

bool IsFullPath(const CString& path)
{
    return (path.GetAt(1) == L':' && IsSeparator(path.GetAt(2))) ||
           (IsSeparator(path.GetAt(0)) && IsSeparator(path.GetAt(1)));
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return {};
    return CString(folder).TrimRight(L"\\") + L'\\' + CString(name).TrimLeft(L"\\");
}

bool IsSingleEntryName(std::wstring_view name)
{
    return name.find_first_not_of(L". ") != name.npos && name.find_first_of(L"\\/:") == name.npos;
}

bool StaysInFolder(std::wstring_view path)
{
    for (size_t start = 0;;) {
        const size_t separator = path.find_first_of(L"\\/", start);
        if (!IsSingleEntryName(path.substr(start, separator - start)))
            return false;
        if (separator == path.npos)
            return true;
        start = separator + 1;
    }
}

bool IsDeviceName(std::wstring_view name)
{
    std::wstring_view base = name.substr(0, name.find(L'.'));
    base = base.substr(0, base.find_last_not_of(L' ') + 1);
    if (std::ranges::any_of(kDevices, [&](std::wstring_view device) { return EqualsNoCase(base, device); }))
        return true;
    return base.size() == 4 && kDeviceDigits.find(base[3]) != base.npos &&
           std::ranges::any_of(kNumberedDevices,
                               [&](std::wstring_view device) { return EqualsNoCase(base.substr(0, 3), device); });
}

CString FileNameOf(const CString& path)
{
    return path.Mid(path.ReverseFind(L'\\') + 1);
}

CString FolderOf(const CString& path)
{
    return path.Left(path.ReverseFind(L'\\'));
}

CString WorkingFolderOf(const CString& path)
{
    const CString folder = FolderOf(path);
    return folder.GetLength() == 2 && folder.GetAt(1) == L':' ? folder + L'\\' : folder;
}

CString RealPath(HANDLE handle)
{
    const CString path =
        ReadSizedText([&](wchar_t* buffer, DWORD size) { return GetFinalPathNameByHandleW(handle, buffer, size, 0); });
    const CString local = L"\\\\?\\";
    const CString remote = local + L"UNC";
    if (path.StartsWith(remote + L'\\'))
        return L"\\" + path.Mid(remote.GetLength());
    return path.StartsWith(local) ? path.Mid(local.GetLength()) : path;
}

bool LiesInside(const CString& realPath, const CString& folder)
{
    const UniqueHandle opened(CreateFileW(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    CString start = opened ? RealPath(opened.Get()) : CString();
    return !start.IsEmpty() && realPath.StartsWith(start.TrimRight(L"\\") + L'\\');
}

UniqueHandle HoldEntry(const CString& path, DWORD share)
{
    constexpr DWORD kAccess = FILE_READ_DATA | READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    UniqueHandle held(CreateFileW(path, kAccess, share, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!held || !GetFileInformationByHandle(held.Get(), &information))
        return {};
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return held;
}

std::optional<FileStamp> StampOf(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION information{};
    FILE_BASIC_INFO times{};
    if (!GetFileInformationByHandle(file, &information) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
        return std::nullopt;
    const auto join = [](DWORD high, DWORD low) { return (ULONGLONG{high} << 32) | low; };
    return FileStamp{.volume = information.dwVolumeSerialNumber,
                     .id = join(information.nFileIndexHigh, information.nFileIndexLow),
                     .size = join(information.nFileSizeHigh, information.nFileSizeLow),
                     .lastWrite = times.LastWriteTime.QuadPart,
                     .change = times.ChangeTime.QuadPart};
}

std::optional<FileStamp> StampWithoutHolding(const CString& path)
{
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const UniqueHandle entry(CreateFileW(path, FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    return entry ? StampOf(entry.Get()) : std::nullopt;
}

bool FileExists(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathIsListed(const CString& path)
{
    WIN32_FIND_DATAW found{};
    return static_cast<bool>(UniqueFind(FindFirstFileW(path, &found)));
}

bool FolderExists(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolders(const CString& path)
{
    if (path.IsEmpty() || FolderExists(path))
        return !path.IsEmpty();
    CreateFolders(FolderOf(path));
    return CreateDirectoryW(path, nullptr) || FolderExists(path);
}

CString SpecialFolder(int csidl, bool create)
{
    if (csidl == CSIDL_COMMON_APPDATA) {
        const std::lock_guard lock(g_commonDataLock);
        if (g_commonDataFolder[0] == L'\0') {
            const CString named = MachineFolderPath(MachineFolder::CommonAppData);
            if (named.GetLength() < MAX_PATH && (FolderExists(named) || (create && CreateFolders(named))))
                std::ranges::copy(named.View(), g_commonDataFolder);
        }
        return g_commonDataFolder;
    }
    wchar_t folder[MAX_PATH] = {};
    return SHGetSpecialFolderPathW(nullptr, folder, csidl, create) ? folder : L"";
}

CString TempFolder()
{
    return ReadSizedText([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); });
}

std::optional<Bytes> ReadFileBytes(const CString& path, DWORD share)
{
    const UniqueHandle file(CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
    return file ? ReadAllBytes(file.Get()) : std::nullopt;
}

std::optional<Bytes> ReadAllBytes(HANDLE file)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart > MAXLONG)
        return std::nullopt;
    Bytes bytes(size.LowPart);
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file, bytes.data(), size.LowPart, &read, nullptr) || read != size.LowPart))
        return std::nullopt;
    return bytes;
}

bool WriteFileBytes(const CString& path, ByteSpan bytes)
{
    const UniqueHandle file(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr));
    return file && WriteAllBytes(file.Get(), bytes);
}

bool WriteAllBytes(HANDLE file, ByteSpan bytes)
{
    DWORD written = 0;
    return bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                             written == bytes.size());
}

CString ReadSizedText(const std::function<DWORD(wchar_t* buffer, DWORD size)>& call)
{
    for (DWORD size = 512; size <= kLongestSystemText; size *= 2) {
        std::wstring buffer(size, L'\0');
        const DWORD length = call(buffer.data(), size);
        if (length < size)
            return buffer.substr(0, length);
    }
    return {};
}

} // namespace kelv
