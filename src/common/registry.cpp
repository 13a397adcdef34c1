#include "common/registry.h"

#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/encoding.h"

#include <winternl.h>

#include <vector>

// Deletes an open key, the one that the handle names, by no name. Documented for drivers as ZwDeleteKey; a user-mode
// caller uses this name, which the headers here lack.
extern "C" NTSTATUS NTAPI NtDeleteKey(HANDLE key);
// ZwQueryKey in wdm.h, which a user-mode caller calls by the name NtQueryKey.
extern "C" NTSTATUS NTAPI NtQueryKey(HANDLE key, int informationClass, void* information, ULONG length,
                                     ULONG* resultLength);

namespace kelv {
namespace {

constexpr DWORD kNameCapacity = 256;
constexpr DWORD kEnumeratedDataBytes = 256;

// Windows keeps a link's target in this value, of type REG_LINK. A plain key of the user's with such a value of another
// type is taken for a link too: it is only refused, which costs nothing.
constexpr wchar_t kLinkValue[] = L"SymbolicLinkValue";
// What changes nothing: KEY_READ's READ_CONTROL only reads the access list.
constexpr REGSAM kReadingRights = KEY_READ | SYNCHRONIZE | GENERIC_READ;
constexpr REGSAM kViewFlags = KEY_WOW64_32KEY | KEY_WOW64_64KEY;
// What the deletion of a tree needs on each of its keys.
constexpr REGSAM kTreeRights = DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;

bool ChangesAnything(REGSAM access)
{
    return (access & ~(kReadingRights | kViewFlags)) != 0;
}

// The names of a path's steps. None for an empty path, which names the root itself, and none for one of separators
// alone.
std::vector<CString> StepsOf(const CString& path)
{
    std::vector<CString> steps = path.Split(L'\\');
    std::erase_if(steps, [](const CString& step) { return step.IsEmpty(); });
    return steps;
}

// A key of one step, closed with the functions that opened it.
class StepKey
{
public:
    StepKey(const RegistryFunctions& functions, HKEY key) : m_functions(&functions), m_key(key) {}
    StepKey(StepKey&& other) noexcept : m_functions(other.m_functions), m_key(std::exchange(other.m_key, nullptr)) {}
    StepKey& operator=(StepKey&& other) noexcept
    {
        std::swap(m_functions, other.m_functions);
        std::swap(m_key, other.m_key);
        return *this;
    }
    ~StepKey()
    {
        if (m_key)
            m_functions->closeKey(m_key);
    }

    HKEY Get() const { return m_key; }
    [[nodiscard]] HKEY Release() { return std::exchange(m_key, nullptr); }

private:
    const RegistryFunctions* m_functions;
    HKEY m_key;
};

enum class LinkCheck { NotALink, Link, Untold };

LinkCheck CheckLinkValue(const RegistryFunctions& functions, HKEY key)
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    const LSTATUS status = functions.queryValue(key, kLinkValue, nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND)
        return LinkCheck::NotALink;
    return status == ERROR_SUCCESS ? LinkCheck::Link : LinkCheck::Untold;
}

// KEY_INFORMATION_CLASS's KeyNameInformation, which answers a KEY_NAME_INFORMATION: the name's length in bytes, then
// the key's full name in the kernel, such as \REGISTRY\USER\<SID>\Software.
constexpr int kKeyNameInformation = 3;
constexpr NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
constexpr ULONG kNameBufferBytes = 512;

// The kernel's name of the key that `key` holds open; nothing for a handle that the kernel cannot name. A module's
// handles are made as the module chooses, and one that is no key of the kernel's cannot be shown to be the key that
// its path names.
std::optional<CString> KernelNameOf(HKEY key)
{
    std::vector<ULONG> buffer(kNameBufferBytes / sizeof(ULONG));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONG));
        ULONG needed = 0;
        const NTSTATUS status = NtQueryKey(key, kKeyNameInformation, buffer.data(), bytes, &needed);
        if (status >= 0) {
            const ULONG nameBytes = buffer[0];
            if (nameBytes > bytes - sizeof(ULONG) || nameBytes == 0)
                return std::nullopt;
            return CString(
                std::wstring_view(reinterpret_cast<const wchar_t*>(&buffer[1]), nameBytes / sizeof(wchar_t)));
        }
        if ((status != kBufferOverflow && status != kBufferTooSmall) || needed <= bytes)
            return std::nullopt;
        buffer.resize(needed / sizeof(ULONG) + 1);
    }
    return std::nullopt;
}

bool IsPredefinedKey(HKEY key)
{
    const auto value = reinterpret_cast<ULONG_PTR>(key);
    return value >= reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) &&
           value <= reinterpret_cast<ULONG_PTR>(HKEY_CURRENT_USER_LOCAL_SETTINGS);
}

// The kernel's name of `root`. A predefined key, such as HKEY_CURRENT_USER or the module's HKEY_LOCAL_MACHINE, is no
// handle of the kernel's: it is named by a real handle of it, opened with an empty name. RegOpenKeyExW answers an
// empty name below a predefined key with that key itself, so the handle then comes from RegCreateKeyExW, which opens
// the key that is there. With `create`, a root that is not there yet, such as the module's store before its first key,
// is made, as the path's first step would make it.
std::optional<CString> NameOfRoot(const RegistryFunctions& functions, HKEY root, REGSAM view, bool create)
{
    if (!IsPredefinedKey(root))
        return KernelNameOf(root);
    HKEY opened = nullptr;
    if (functions.openKey(root, L"", 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS)
        opened = nullptr;
    if ((opened == root || (!opened && create)) && functions.createKey(root, L"", 0, nullptr, 0, KEY_QUERY_VALUE | view,
                                                                       nullptr, &opened, nullptr) != ERROR_SUCCESS)
        opened = nullptr;
    if (!opened || opened == root)
        return std::nullopt;
    const StepKey held(functions, opened);
    return KernelNameOf(opened);
}

// Tells whether the key named `name` below `parent`, opened from there as itself, is the key that its path names and no
// link, by what cannot change while its handle is held. Whether a key is a link is fixed when it is made
// (REG_OPTION_CREATE_LINK), but its maker may set, change or remove its SymbolicLinkValue at any moment, so the value
// alone tells only what it was. Its kernel name must be its parent's and its own: RegCreateKeyExW's documented options
// are REG_OPTION_BACKUP_RESTORE, _CREATE_LINK, _NON_VOLATILE and _VOLATILE, and a create that followed a link lands on
// a key of another name. And an open of the same name without REG_OPTION_OPEN_LINK ("The key is a symbolic link", which
// RegOpenKeyExW applies to the key that it opens, not to the steps before it) must name the same key: a link with no
// target fails to open, a link with one names its target, and a plain key never becomes a link. A key deleted and made
// again as a link under the same name leaves the held handle on the deleted key, where no later step can lead.
// The registry compares key names without regard to letter case in all of Unicode, not only in A to Z, and so must
// this.
bool IsSameKeyName(const CString& first, const CString& second)
{
    return CompareStringOrdinal(first, first.GetLength(), second, second.GetLength(), TRUE) == CSTR_EQUAL;
}

LinkCheck CheckLink(const RegistryFunctions& functions, HKEY parent, const std::optional<CString>& parentName,
                    const CString& name, HKEY opened, REGSAM view)
{
    const LinkCheck byValue = CheckLinkValue(functions, opened);
    // An empty name opens the root itself, which the path takes as given.
    if (byValue != LinkCheck::NotALink || name.IsEmpty())
        return byValue;
    const std::optional<CString> kernelName = KernelNameOf(opened);
    if (!parentName || !kernelName || !IsSameKeyName(*kernelName, *parentName + L'\\' + name))
        return LinkCheck::Untold;
    HKEY followed = nullptr;
    if (functions.openKey(parent, name, 0, KEY_QUERY_VALUE | view, &followed) != ERROR_SUCCESS || !followed)
        return LinkCheck::Untold;
    const StepKey held(functions, followed);
    const std::optional<CString> followedName = KernelNameOf(followed);
    return followedName && IsSameKeyName(*followedName, *kernelName) ? LinkCheck::NotALink : LinkCheck::Untold;
}

void TraceLink(LinkCheck check, const CString& path)
{
    const CNestLog log(L"CRegistry");
    if (check == LinkCheck::Link)
        log.Write(L"The registry key %s is a link, and is not followed\n", path);
    else
        log.Write(L"The registry key %s cannot be told from a link, and is not used\n", path);
}

struct ReachedKey
{
    StepKey key;
    bool isNew = false;
};

// Opens `path` below `root`, or with `create` makes what is missing of it, one step at a time, each relative to the
// step before and opened as itself (REG_OPTION_OPEN_LINK), never as a link's target; a step made here is opened so too,
// in case a link took its place meanwhile. A link in any step refuses the path, as does a step that cannot be shown to
// be the key that its path names and no link (CheckLink). The last step is opened with `access`, and every step can
// read values. An empty path opens `root` itself, and one of separators alone nothing, as the open by a name does.
// `tracedPath` names `root` in the trace.
std::optional<ReachedKey> ReachAsItself(const RegistryFunctions& functions, HKEY root, const CString& path,
                                        REGSAM access, bool create, const CString& tracedPath)
{
    std::vector<CString> steps = StepsOf(path);
    if (steps.empty() && !path.IsEmpty())
        return std::nullopt;
    if (steps.empty())
        steps.emplace_back();
    const REGSAM view = access & kViewFlags;
    // The kernel's name of the step before, which each step's name must continue.
    std::optional<CString> parentName =
        steps.front().IsEmpty() ? std::nullopt : NameOfRoot(functions, root, view, create);
    std::optional<ReachedKey> reached;
    CString walked = tracedPath;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const bool isLast = index + 1 == steps.size();
        const REGSAM stepAccess = (isLast ? access : 0) | view | KEY_QUERY_VALUE;
        const HKEY parent = reached ? reached->key.Get() : root;
        HKEY opened = nullptr;
        DWORD disposition = 0;
        const LSTATUS status = create
                                   ? functions.createKey(parent, steps[index], 0, nullptr, REG_OPTION_OPEN_LINK,
                                                         stepAccess, nullptr, &opened, &disposition)
                                   : functions.openKey(parent, steps[index], REG_OPTION_OPEN_LINK, stepAccess, &opened);
        if (status != ERROR_SUCCESS || !opened)
            return std::nullopt;
        StepKey step(functions, opened);
        if (!walked.IsEmpty() && !steps[index].IsEmpty())
            walked += L'\\';
        walked += steps[index];
        const LinkCheck check = CheckLink(functions, parent, parentName, steps[index], opened, view);
        if (check != LinkCheck::NotALink) {
            TraceLink(check, walked);
            return std::nullopt;
        }
        if (parentName) {
            *parentName += L'\\';
            *parentName += steps[index];
        }
        reached = ReachedKey{std::move(step), disposition == REG_CREATED_NEW_KEY};
    }
    return reached;
}

CString SubKeyOf(const RegistryFunctions& functions, HKEY key, DWORD index)
{
    wchar_t name[kNameCapacity] = {};
    DWORD length = kNameCapacity;
    return functions.enumKey(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS
               ? CString::FromField(name, kNameCapacity)
               : CString();
}

std::vector<CString> SubKeysOf(const RegistryFunctions& functions, HKEY key)
{
    std::vector<CString> names;
    for (CString name; !(name = SubKeyOf(functions, key, static_cast<DWORD>(names.size()))).IsEmpty();)
        names.push_back(name);
    return names;
}

// Deletes a reached key child by child, each opened as itself relative to its parent, and the key on its own handle
// last, never by a name, which an open would take through a link whose value came after the check. A link that the
// check sees, as a child or as the key, ends the deletion and stays. The children are listed once, so that a program
// that makes more cannot keep the deletion going: the key with a child made meanwhile is not deleted, which ends the
// deletion with false.
bool DeleteReachedTree(const RegistryFunctions& functions, ReachedKey& reached, const CString& tracedPath, REGSAM view)
{
    for (const CString& child : SubKeysOf(functions, reached.key.Get())) {
        auto subkey = ReachAsItself(functions, reached.key.Get(), child, kTreeRights | view, false, tracedPath);
        if (!subkey || !DeleteReachedTree(functions, *subkey, tracedPath + L'\\' + child, view))
            return false;
    }
    return functions.deleteOpenKey(reached.key.Get()) == ERROR_SUCCESS;
}

// Deletes `path` below `parent` by its name, its subkeys first, following links as Windows does: where the rule on
// links does not hold.
bool DeleteTreeByName(const RegistryFunctions& functions, HKEY parent, const CString& path, REGSAM access)
{
    HKEY opened = nullptr;
    if (functions.openKey(parent, path, 0, access, &opened) == ERROR_SUCCESS && opened) {
        const StepKey key(functions, opened);
        for (CString child; !(child = SubKeyOf(functions, key.Get(), 0)).IsEmpty();) {
            if (!DeleteTreeByName(functions, key.Get(), child, access))
                return false;
        }
    }
    return functions.deleteKey(parent, path) == ERROR_SUCCESS;
}

LSTATUS WINAPI DeleteWindowsKey(HKEY key)
{
    return static_cast<LSTATUS>(RtlNtStatusToDosError(NtDeleteKey(key)));
}

} // namespace

const RegistryFunctions& WindowsRegistry()
{
    static const RegistryFunctions kFunctions{
        .openKey = RegOpenKeyExW,
        .createKey = RegCreateKeyExW,
        .closeKey = RegCloseKey,
        .deleteKey = RegDeleteKeyW,
        .deleteOpenKey = DeleteWindowsKey,
        .enumKey = RegEnumKeyExW,
        .enumValue = RegEnumValueW,
        .queryValue = RegQueryValueExW,
        .setValue = RegSetValueExW,
        .deleteValue = RegDeleteValueW,
    };
    return kFunctions;
}

CRegistry::CRegistry(HKEY root, const CString& path, Mode mode, REGSAM access)
    : CRegistry(WindowsRegistry, root, path, mode, access)
{
}

CRegistry::CRegistry(ChooseFunctions choose, HKEY root, const CString& path, Mode mode, REGSAM access)
    : m_choose(choose)
{
    if (mode == Mode::Create)
        Create(root, path, access ? access : KEY_ALL_ACCESS);
    else
        Open(root, path, access);
}

bool CRegistry::IsUsersPlace(HKEY root) const
{
    return m_functions->mayHoldUsersKeys || root != HKEY_LOCAL_MACHINE;
}

bool CRegistry::GuardsLinks(HKEY root, REGSAM access) const
{
    return IsUsersPlace(root) && ChangesAnything(access) && IsProcessElevated();
}

void CRegistry::Place(HKEY root, const CString& path, bool isGuarded)
{
    m_isUsersPlace = IsUsersPlace(root);
    m_isReachedAsItself = isGuarded || path.IsEmpty();
}

bool CRegistry::Open(HKEY root, const CString& path, REGSAM access)
{
    Close();
    m_functions = &m_choose();
    m_access = access ? access : KEY_READ;
    const bool isGuarded = GuardsLinks(root, m_access);
    if (isGuarded) {
        if (auto reached = ReachAsItself(*m_functions, root, path, m_access, false, {}); reached)
            m_key = reached->key.Release();
    } else if (m_functions->openKey(root, path, 0, m_access, &m_key) != ERROR_SUCCESS) {
        m_key = nullptr;
    }
    Place(root, path, isGuarded);
    return IsOpen();
}

bool CRegistry::Create(HKEY root, const CString& path, REGSAM access)
{
    Close();
    m_functions = &m_choose();
    m_access = access;
    DWORD disposition = 0;
    // A create may make keys, whatever access it asks for.
    const bool isGuarded = GuardsLinks(root, access | KEY_CREATE_SUB_KEY);
    if (isGuarded) {
        if (auto reached = ReachAsItself(*m_functions, root, path, access, true, {}); reached) {
            m_key = reached->key.Release();
            disposition = reached->isNew ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        }
    } else if (m_functions->createKey(root, path, 0, nullptr, 0, access, nullptr, &m_key, &disposition) !=
               ERROR_SUCCESS) {
        m_key = nullptr;
    }
    Place(root, path, isGuarded);
    return IsOpen() && disposition == REG_CREATED_NEW_KEY;
}

void CRegistry::Close()
{
    if (IsOpen())
        m_functions->closeKey(std::exchange(m_key, nullptr));
}

CString CRegistry::EnumSubKeys(DWORD index) const
{
    wchar_t name[kNameCapacity] = {};
    wchar_t keyClass[kNameCapacity] = {};
    DWORD length = kNameCapacity;
    DWORD classLength = kNameCapacity;
    FILETIME written{};
    if (!IsOpen() ||
        m_functions->enumKey(m_key, index, name, &length, nullptr, keyClass, &classLength, &written) != ERROR_SUCCESS)
        return {};
    return CString::FromField(name, kNameCapacity);
}

CString CRegistry::EnumValue(DWORD index) const
{
    wchar_t name[kNameCapacity] = {};
    DWORD length = kNameCapacity;
    if (!IsOpen() ||
        m_functions->enumValue(m_key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return {};
    return CString::FromField(name, kNameCapacity);
}

CString CRegistry::EnumValueData(DWORD index) const
{
    CString name;
    return EnumValueEx(index, name);
}

CString CRegistry::EnumValueEx(DWORD index, CString& name) const
{
    wchar_t buffer[kNameCapacity] = {};
    BYTE data[kEnumeratedDataBytes] = {};
    DWORD length = kNameCapacity;
    DWORD size = kEnumeratedDataBytes;
    name.Empty();
    if (!IsOpen() ||
        m_functions->enumValue(m_key, index, buffer, &length, nullptr, nullptr, data, &size) != ERROR_SUCCESS)
        return {};
    name = CString::FromField(buffer, kNameCapacity);
    return FromUtf16Bytes(data);
}

bool CRegistry::DeleteKeyTree(const CString& path)
{
    // A path with no step names this key itself, which a caller that failed to find a subkey's name does not mean.
    if (!IsOpen() || StepsOf(path).empty())
        return false;
    if (m_isUsersPlace && IsProcessElevated()) {
        if (!m_isReachedAsItself) {
            const CNestLog log(L"CRegistry");
            log.Write(
                L"The registry key above %s was opened for reading and may be a link's target, so nothing is deleted\n",
                path);
            return false;
        }
        const REGSAM view = m_access & kViewFlags;
        auto reached = ReachAsItself(*m_functions, m_key, path, kTreeRights | view, false, {});
        return reached && DeleteReachedTree(*m_functions, *reached, path, view);
    }
    return DeleteTreeByName(*m_functions, m_key, path, m_access);
}

bool CRegistry::DeleteValue(const wchar_t* name)
{
    return IsOpen() && m_functions->deleteValue(m_key, name) == ERROR_SUCCESS;
}

bool CRegistry::Query(const wchar_t* name, DWORD* type, void* data, DWORD* size) const
{
    return IsOpen() &&
           m_functions->queryValue(m_key, name, nullptr, type, static_cast<BYTE*>(data), size) == ERROR_SUCCESS;
}

DWORD CRegistry::GetValueType(const wchar_t* name) const
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    return Query(name, &type, nullptr, &size) ? type : REG_NONE;
}

DWORD CRegistry::GetValueSize(const wchar_t* name) const
{
    DWORD size = 0;
    return Query(name, nullptr, nullptr, &size) ? size : 0;
}

bool CRegistry::IsStringValue(const wchar_t* name) const
{
    const DWORD type = GetValueType(name);
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

bool CRegistry::IsDWORDValue(const wchar_t* name) const
{
    const DWORD type = GetValueType(name);
    return type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN;
}

bool CRegistry::IsBinaryValue(const wchar_t* name) const
{
    return GetValueType(name) == REG_BINARY;
}

CString CRegistry::QueryStringValue(const wchar_t* name, const CString& fallback, DWORD byteLimit) const
{
    DWORD size = byteLimit ? byteLimit : GetValueSize(name);
    Bytes data(size + std::size_t{1});
    return size != 0 && Query(name, nullptr, data.data(), &size) ? FromUtf16Bytes(data) : fallback;
}

DWORD CRegistry::QueryDWORDValue(const wchar_t* name, DWORD fallback) const
{
    DWORD value = fallback;
    DWORD size = sizeof(value);
    return Query(name, nullptr, &value, &size) ? value : fallback;
}

// A value that changes between its size and its read gives nothing, never a buffer of zeros taken for its data.
std::optional<Bytes> CRegistry::QueryBinaryValue(const wchar_t* name) const
{
    DWORD size = GetValueSize(name);
    Bytes data(size);
    if (size == 0 || !Query(name, nullptr, data.data(), &size))
        return std::nullopt;
    data.resize(size);
    return data;
}

bool CRegistry::QueryValue(void* buffer, DWORD size, const wchar_t* name) const
{
    return buffer && Query(name, nullptr, buffer, &size) && size != 0;
}

bool CRegistry::Set(const wchar_t* name, DWORD type, ByteSpan data)
{
    return IsOpen() &&
           m_functions->setValue(m_key, name, 0, type, data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

bool CRegistry::SetStringValue(const wchar_t* name, const CString& text)
{
    return Set(name, REG_SZ, Utf16Bytes(text, Terminator::Included));
}

bool CRegistry::SetDWORDValue(const wchar_t* name, DWORD value)
{
    return Set(name, REG_DWORD, BytesOf(value));
}

bool CRegistry::SetBinaryValue(const wchar_t* name, ByteSpan data)
{
    return Set(name, REG_BINARY, data);
}

} // namespace kelv
