#include "common/registry.h"

#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/encoding.h"

#include <sddl.h>
#include <winternl.h>

#include <algorithm>
#include <array>
#include <string_view>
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
    StepKey() = default;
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
    const RegistryFunctions* m_functions = nullptr;
    HKEY m_key = nullptr;
};

// The steps of a path, read in place: the names between its separators, skipping empty ones.
class PathSteps
{
public:
    explicit PathSteps(std::wstring_view path) : m_rest(path) {}

    // The next step; empty after the last.
    std::wstring_view Next()
    {
        while (!m_rest.empty() && m_rest.front() == L'\\')
            m_rest.remove_prefix(1);
        const std::wstring_view step = m_rest.substr(0, m_rest.find(L'\\'));
        m_rest.remove_prefix(step.size());
        return step;
    }

private:
    std::wstring_view m_rest;
};

// Whether a path names its steps as they are, with no separator at either end or two together.
bool IsPlainPath(std::wstring_view path)
{
    return !path.empty() && path.front() != L'\\' && path.back() != L'\\' && path.find(L"\\\\") == path.npos;
}

// The registry compares key names without regard to letter case in all of Unicode, not only in A to Z, and so must
// this.
bool IsSameKeyName(std::wstring_view first, std::wstring_view second)
{
    return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// Whether `kernelName` is `rootName` followed by each step of `path`.
bool NamesPath(std::wstring_view kernelName, std::wstring_view rootName, std::wstring_view path)
{
    if (kernelName.size() < rootName.size() || !IsSameKeyName(kernelName.substr(0, rootName.size()), rootName))
        return false;
    kernelName.remove_prefix(rootName.size());
    PathSteps steps(path);
    for (std::wstring_view step = steps.Next(); !step.empty(); step = steps.Next()) {
        if (kernelName.size() <= step.size() || kernelName.front() != L'\\' ||
            !IsSameKeyName(kernelName.substr(1, step.size()), step))
            return false;
        kernelName.remove_prefix(step.size() + 1);
    }
    return kernelName.empty();
}

// KEY_INFORMATION_CLASS's KeyNameInformation, which answers a KEY_NAME_INFORMATION: the name's length in bytes, then
// the key's full name in the kernel, such as \REGISTRY\USER\<SID>\Software.
constexpr int kKeyNameInformation = 3;
constexpr NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
// Room for the names of usual lengths without an allocation: a poll reads one.
constexpr std::size_t kInlineNameBytes = 1024;

// The kernel's name of the key that a handle holds open. A module's handles are made as the module chooses, and one
// that is no key of the kernel's has no name, so it cannot be shown to be the key that its path names.
class KernelName : Pinned
{
public:
    // False for a handle that the kernel cannot name.
    bool Read(HKEY key)
    {
        ULONG* buffer = m_inline.data();
        auto bytes = static_cast<ULONG>(m_inline.size() * sizeof(ULONG));
        for (int attempt = 0; attempt < 2; ++attempt) {
            ULONG needed = 0;
            const NTSTATUS status = NtQueryKey(key, kKeyNameInformation, buffer, bytes, &needed);
            if (status >= 0) {
                const ULONG nameBytes = buffer[0];
                if (nameBytes > bytes - sizeof(ULONG) || nameBytes == 0)
                    return false;
                m_name = std::wstring_view(reinterpret_cast<const wchar_t*>(buffer + 1), nameBytes / sizeof(wchar_t));
                return true;
            }
            if ((status != kBufferOverflow && status != kBufferTooSmall) || needed <= bytes)
                return false;
            m_spilled.resize(needed / sizeof(ULONG) + 1);
            buffer = m_spilled.data();
            bytes = static_cast<ULONG>(m_spilled.size() * sizeof(ULONG));
        }
        return false;
    }

    std::wstring_view View() const { return m_name; }

private:
    std::array<ULONG, kInlineNameBytes / sizeof(ULONG)> m_inline;
    std::vector<ULONG> m_spilled;
    std::wstring_view m_name;
};

bool IsPredefinedKey(HKEY key)
{
    const auto value = reinterpret_cast<ULONG_PTR>(key);
    return value >= reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT) &&
           value <= reinterpret_cast<ULONG_PTR>(HKEY_CURRENT_USER_LOCAL_SETTINGS);
}

// A path's root, held by a handle of the kernel's, and its name. A predefined key, such as HKEY_CURRENT_USER or the
// module's HKEY_LOCAL_MACHINE, is no handle of the kernel's: it is held by a real handle of it, opened with an empty
// name. RegOpenKeyExW answers an empty name below a predefined key with that key itself, so the handle then comes from
// RegCreateKeyExW, which opens the key that is there. With `create`, a root that is not there yet, such as the module's
// store before its first key, is made, as the path's first step would make it. Any other root is a key's handle, taken
// as given.
class HeldRoot : Pinned
{
public:
    HeldRoot(const RegistryFunctions& functions, HKEY root, REGSAM access, bool create)
    {
        if (!IsPredefinedKey(root)) {
            m_key = root;
        } else {
            HKEY opened = nullptr;
            if (functions.openKey(root, L"", 0, access, &opened) != ERROR_SUCCESS)
                opened = nullptr;
            if ((opened == root || (!opened && create)) &&
                functions.createKey(root, L"", 0, nullptr, 0, access, nullptr, &opened, nullptr) != ERROR_SUCCESS)
                opened = nullptr;
            if (opened == root)
                opened = nullptr;
            m_owned = StepKey(functions, opened);
            m_key = opened;
        }
        m_isNamed = m_key && m_name.Read(m_key);
    }

    bool IsHeld() const { return m_isNamed; }
    HKEY Get() const { return m_key; }
    std::wstring_view Name() const { return m_name.View(); }

private:
    StepKey m_owned;
    HKEY m_key = nullptr;
    KernelName m_name;
    bool m_isNamed = false;
};

// The kernel's name of the hive of the process's user, \\REGISTRY\\USER\\<SID>, which HKEY_CURRENT_USER stands for
// (RegOpenCurrentUser's documentation: it maps to the current user's branch of HKEY_USERS, cached for all of a
// process's threads). Read from the process's token once: its user does not change.
const std::optional<CString>& CurrentUsersHiveName()
{
    static const std::optional<CString> name = []() -> std::optional<CString> {
        HANDLE opened = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
            return std::nullopt;
        const UniqueHandle token(opened);
        BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
        DWORD size = 0;
        wchar_t* sid = nullptr;
        if (!GetTokenInformation(token.Get(), TokenUser, user, sizeof user, &size) ||
            !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid))
            return std::nullopt;
        const UniqueLocal<wchar_t> owned(sid);
        return CString(L"\\REGISTRY\\USER\\") + sid;
    }();
    return name;
}

// The kernel's name of a predefined key of Windows' functions where it is fixed, with no call of the registry: what a
// poll needs. Nothing for the others, whose names are read from a handle of them each time. A key that
// RegOverridePredefKey maps elsewhere no longer matches its fixed name, and its paths are walked below the handle that
// it gives then.
std::optional<std::wstring_view> FixedNameOf(HKEY root)
{
    if (root == HKEY_CURRENT_USER) {
        const std::optional<CString>& name = CurrentUsersHiveName();
        return name ? std::optional(name->View()) : std::nullopt;
    }
    if (root == HKEY_LOCAL_MACHINE)
        return L"\\REGISTRY\\MACHINE";
    if (root == HKEY_USERS)
        return L"\\REGISTRY\\USER";
    return std::nullopt;
}

// Whether the key that `key` holds is the one that `path` names below the predefined `root`.
bool IsKeyOfPath(const RegistryFunctions& functions, HKEY root, std::wstring_view path, HKEY key, REGSAM view)
{
    KernelName name;
    if (!name.Read(key))
        return false;
    if (&functions == &WindowsRegistry()) {
        if (const std::optional<std::wstring_view> fixed = FixedNameOf(root))
            return NamesPath(name.View(), *fixed, path);
    }
    const HeldRoot held(functions, root, KEY_QUERY_VALUE | view, false);
    return held.IsHeld() && NamesPath(name.View(), held.Name(), path);
}

// A path below a predefined key, which keeps its place.
struct PlacedPath
{
    HKEY root = nullptr;
    CString path;
};

// The roots that a key's handle is placed below, in this order: the module's store is HKEY_LOCAL_MACHINE's, and lies in
// the user's hive.
const HKEY kPlacingRoots[] = {HKEY_LOCAL_MACHINE, HKEY_USERS};

// Where `path` below the key that `key` holds lies, below the predefined key whose name begins the key's kernel name
// now; nothing for a key that the kernel cannot name or that is below none of them.
std::optional<PlacedPath> PlaceBelowPredefined(const RegistryFunctions& functions, HKEY key, const CString& path,
                                               REGSAM view)
{
    KernelName name;
    if (!name.Read(key))
        return std::nullopt;
    for (const HKEY root : kPlacingRoots) {
        std::optional<CString> rootName;
        if (&functions == &WindowsRegistry()) {
            if (const std::optional<std::wstring_view> fixed = FixedNameOf(root))
                rootName = CString(*fixed);
        } else {
            const HeldRoot held(functions, root, KEY_QUERY_VALUE | view, false);
            if (held.IsHeld())
                rootName = CString(held.Name());
        }
        const std::wstring_view keyName = name.View();
        if (!rootName || keyName.size() <= static_cast<std::size_t>(rootName->GetLength()) ||
            keyName[rootName->GetLength()] != L'\\' ||
            !IsSameKeyName(keyName.substr(0, rootName->GetLength()), rootName->View()))
            continue;
        CString placed(keyName.substr(rootName->GetLength() + 1));
        for (const CString& step : StepsOf(path)) {
            placed += L'\\';
            placed += step;
        }
        return PlacedPath{root, placed};
    }
    return std::nullopt;
}

enum class LinkCheck { Link, Untold };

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

// What the rule on links rests on. A key is made a link when it is made (RegCreateKeyExW's REG_OPTION_CREATE_LINK) and
// never becomes one later, though its maker may set, change or remove its target at any moment. An open without
// REG_OPTION_OPEN_LINK (OBJ_OPENLINK in the kernel's OBJECT_ATTRIBUTES, which alone opens a link itself) never hands
// back a link: one with a target opens its target, and one without fails to open. So a key reached by such an open is
// no link, and stays none while its handle is held. Its kernel name then shows where it is: the key that the path names
// when that name is its root's followed by the path, at every step, since a link at any step would have led to another
// name. The root is always a predefined key, whose place and name stay: a key's handle given as the root stands for
// the path that its name gives (PlaceBelowPredefined), since a program of the user's may rename keys between two looks
// at their names, and a name read of a handle at one moment says nothing of another. A key that passes sat at its path
// when its name was read, where a program of the user's could have renamed it without any link. Nothing rests on a
// second open of a name, which a program of the user's could answer with another key.

// The usual case, where every step is there: one open of the whole path, following links, kept when its name passes.
// Nothing when the path must be walked instead, or with `failed` when a walk could do no better.
std::optional<ReachedKey> OpenWhole(const RegistryFunctions& functions, HKEY root, const CString& path, REGSAM access,
                                    bool& failed)
{
    const REGSAM view = access & kViewFlags;
    CString joined;
    if (!IsPlainPath(path.View())) {
        for (const CString& step : StepsOf(path)) {
            if (!joined.IsEmpty())
                joined += L'\\';
            joined += step;
        }
    }
    HKEY opened = nullptr;
    const LSTATUS status =
        functions.openKey(root, joined.IsEmpty() ? path : joined, 0, access | KEY_QUERY_VALUE, &opened);
    failed = status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND;
    if (status != ERROR_SUCCESS || !opened)
        return std::nullopt;
    ReachedKey reached{StepKey(functions, opened)};
    if (!IsKeyOfPath(functions, root, path.View(), opened, view))
        return std::nullopt;
    return reached;
}

// What a listing of a key's subkeys can be judged by: how many there are, the longest name, and when one was last made
// or deleted.
struct ListedState
{
    DWORD subKeys = 0;
    DWORD longestName = 0;
    FILETIME written{};

    bool operator==(const ListedState& other) const
    {
        return subKeys == other.subKeys && longestName == other.longestName &&
               CompareFileTime(&written, &other.written) == 0;
    }
};

std::optional<ListedState> ListedStateOf(const RegistryFunctions& functions, HKEY key)
{
    ListedState state;
    if (!functions.queryInfoKey ||
        functions.queryInfoKey(key, nullptr, nullptr, nullptr, &state.subKeys, &state.longestName, nullptr, nullptr,
                               nullptr, nullptr, nullptr, &state.written) != ERROR_SUCCESS)
        return std::nullopt;
    return state;
}

// Whether a step is there as itself, a link or not, below a parent held open: REG_OPTION_OPEN_LINK opens a link
// itself. Where that open finds nothing, the parent's subkeys are listed too, for functions that follow a link whatever
// the options. The listing shows a step missing only when it read every name to its end and the parent kept the same
// subkeys meanwhile: a name that it could not read, or one that a deletion moved past it, would hide the step.
enum class Presence { Missing, There, Untold };

Presence PresenceOf(const RegistryFunctions& functions, HKEY parent, const CString& name, REGSAM view)
{
    HKEY opened = nullptr;
    const LSTATUS status = functions.openKey(parent, name, REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE | view, &opened);
    if (status == ERROR_SUCCESS && opened) {
        functions.closeKey(opened);
        return Presence::There;
    }
    if (status != ERROR_FILE_NOT_FOUND)
        return Presence::Untold;
    const std::optional<ListedState> before = ListedStateOf(functions, parent);
    if (!before)
        return Presence::Untold;
    std::vector<wchar_t> child(before->longestName + std::size_t{1});
    for (DWORD index = 0;; ++index) {
        auto length = static_cast<DWORD>(child.size());
        const LSTATUS listed =
            functions.enumKey(parent, index, child.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (listed == ERROR_NO_MORE_ITEMS)
            break;
        if (listed != ERROR_SUCCESS || length >= child.size())
            return Presence::Untold;
        if (IsSameKeyName(std::wstring_view(child.data(), length), name.View()))
            return Presence::There;
    }
    return ListedStateOf(functions, parent) == before ? Presence::Missing : Presence::Untold;
}

enum class StepState { Reached, Missing, Failed, Link, Untold };

// How many attempts a step gets in all, the first included: each looks at the step and, when it is missing, makes it,
// and a step that another made between the look and the create is looked at in the next attempt, as any that is there.
constexpr int kStepAttempts = 2;

// Whether a key reached by `name` below a parent named `parentName` is the parent's subkey of that name.
StepState NameCheck(HKEY key, std::wstring_view parentName, const CString& name)
{
    KernelName kernelName;
    if (!kernelName.Read(key))
        return StepState::Untold;
    return NamesPath(kernelName.View(), parentName, name.View()) ? StepState::Reached : StepState::Link;
}

// Reaches one step below a parent that passed, following links, and keeps it when its kernel name is the parent's
// followed by its own. With `create`, a step is made only once an open of it as itself has found it missing; a key
// that the create makes is no link, since none was asked for, and one whose name shows that the create followed a link
// that came meanwhile is deleted again on its handle. A step that another made meanwhile is looked at again as any that
// is there.
StepState ReachStep(const RegistryFunctions& functions, HKEY parent, std::wstring_view parentName, const CString& name,
                    REGSAM access, bool create, ReachedKey& reached)
{
    const REGSAM view = access & kViewFlags;
    for (int attempt = 0; attempt < kStepAttempts; ++attempt) {
        HKEY opened = nullptr;
        const LSTATUS status = functions.openKey(parent, name, 0, access, &opened);
        if (status == ERROR_SUCCESS && opened) {
            reached = ReachedKey{StepKey(functions, opened)};
            return NameCheck(opened, parentName, name);
        }
        if (status != ERROR_FILE_NOT_FOUND)
            return StepState::Failed;
        // Missing, or a link that leads nowhere.
        switch (PresenceOf(functions, parent, name, view)) {
        case Presence::There:
            return StepState::Untold;
        case Presence::Untold:
            return create ? StepState::Untold : StepState::Missing;
        case Presence::Missing:
            break;
        }
        if (!create)
            return StepState::Missing;
        DWORD disposition = 0;
        if (functions.createKey(parent, name, 0, nullptr, REG_OPTION_OPEN_LINK, access | DELETE, nullptr, &opened,
                                &disposition) != ERROR_SUCCESS ||
            !opened)
            return StepState::Failed;
        reached = ReachedKey{StepKey(functions, opened), true};
        if (disposition != REG_CREATED_NEW_KEY)
            continue;
        const StepState made = NameCheck(opened, parentName, name);
        if (made != StepState::Reached)
            functions.deleteOpenKey(opened);
        return made;
    }
    return StepState::Untold;
}

// Opens `path` below a predefined `root`, or with `create` makes what is missing of it, one step at a time, each
// relative to the step before, which has passed. A step that cannot be shown to be the key that its path names and no
// link refuses the path, with a trace line. `tracedPath` names `root` in the trace.
std::optional<ReachedKey> WalkAsItself(const RegistryFunctions& functions, HKEY root, const CString& path,
                                       REGSAM access, bool create, const CString& tracedPath)
{
    const REGSAM view = access & kViewFlags;
    // A create lists a parent when an open finds no step in it.
    const REGSAM walkedRights = KEY_QUERY_VALUE | (create ? KEY_ENUMERATE_SUB_KEYS : 0) | view;
    const HeldRoot held(functions, root, walkedRights, create);
    const std::vector<CString> steps = StepsOf(path);
    CString parentName(held.Name());
    std::optional<ReachedKey> reached;
    CString walked = tracedPath;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        if (!walked.IsEmpty())
            walked += L'\\';
        walked += steps[index];
        if (!held.IsHeld()) {
            TraceLink(LinkCheck::Untold, walked);
            return std::nullopt;
        }
        const bool isLast = index + 1 == steps.size();
        const REGSAM stepAccess = isLast ? access | KEY_QUERY_VALUE : walkedRights;
        ReachedKey step;
        const HKEY parent = reached ? reached->key.Get() : held.Get();
        switch (ReachStep(functions, parent, parentName.View(), steps[index], stepAccess, create, step)) {
        case StepState::Reached:
            break;
        case StepState::Missing:
        case StepState::Failed:
            return std::nullopt;
        case StepState::Link:
            TraceLink(LinkCheck::Link, walked);
            return std::nullopt;
        case StepState::Untold:
            TraceLink(LinkCheck::Untold, walked);
            return std::nullopt;
        }
        parentName += L'\\';
        parentName += steps[index];
        step.isNew = step.isNew && isLast;
        reached = std::move(step);
    }
    return reached;
}

// The root itself, for an empty path, which the path takes as given.
std::optional<ReachedKey> OpenRootItself(const RegistryFunctions& functions, HKEY root, REGSAM access, bool create)
{
    HKEY opened = nullptr;
    DWORD disposition = 0;
    const REGSAM rights = access | KEY_QUERY_VALUE;
    const LSTATUS status = create ? functions.createKey(root, L"", 0, nullptr, REG_OPTION_OPEN_LINK, rights, nullptr,
                                                        &opened, &disposition)
                                  : functions.openKey(root, L"", REG_OPTION_OPEN_LINK, rights, &opened);
    if (status != ERROR_SUCCESS || !opened)
        return std::nullopt;
    return ReachedKey{StepKey(functions, opened), disposition == REG_CREATED_NEW_KEY};
}

// Opens `path` below `root`, or with `create` makes what is missing of it, as the key that the path names and no link,
// never as a link's target; the last step is opened with `access`, and every step can read values. An empty path opens
// `root` itself, and one of separators alone nothing, as the open by a name does. A key's handle as the root stands for
// the path that its kernel name gives now. `tracedPath` names `root` in the trace.
std::optional<ReachedKey> ReachAsItself(const RegistryFunctions& functions, HKEY root, const CString& path,
                                        REGSAM access, bool create, const CString& tracedPath)
{
    if (path.IsEmpty())
        return OpenRootItself(functions, root, access, create);
    if (PathSteps(path.View()).Next().empty())
        return std::nullopt;
    if (!IsPredefinedKey(root)) {
        const std::optional<PlacedPath> placed = PlaceBelowPredefined(functions, root, path, access & kViewFlags);
        if (!placed) {
            TraceLink(LinkCheck::Untold, tracedPath.IsEmpty() ? path : tracedPath + L'\\' + path);
            return std::nullopt;
        }
        return ReachAsItself(functions, placed->root, placed->path, access, create, tracedPath);
    }
    bool failed = false;
    if (auto whole = OpenWhole(functions, root, path, access, failed))
        return whole;
    if (failed)
        return std::nullopt;
    return WalkAsItself(functions, root, path, access, create, tracedPath);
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

// Deletes a reached key, at `path` below the predefined `root`, child by child, each reached by its own path, and the
// key on its own handle last, never by a name, which an open would take through a link whose target came after the
// check. A link among the children ends the deletion and stays, and so does its target. The children are listed once,
// so that a program that makes more cannot keep the deletion going: the key with a child made meanwhile is not deleted,
// which ends the deletion with false.
bool DeleteReachedTree(const RegistryFunctions& functions, ReachedKey& reached, HKEY root, const CString& path,
                       REGSAM view)
{
    for (const CString& child : SubKeysOf(functions, reached.key.Get())) {
        const CString childPath = path + L'\\' + child;
        auto subkey = ReachAsItself(functions, root, childPath, kTreeRights | view, false, {});
        if (!subkey || !DeleteReachedTree(functions, *subkey, root, childPath, view))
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
        .queryInfoKey = RegQueryInfoKeyW,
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

// An empty path gives the root itself, which is reached as itself only where it is a predefined key: a key's handle may
// have been opened for reading through a link.
void CRegistry::Place(HKEY root, const CString& path, bool isGuarded)
{
    m_isUsersPlace = IsUsersPlace(root);
    m_isReachedAsItself = path.IsEmpty() ? IsPredefinedKey(root) : isGuarded;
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
        const std::optional<PlacedPath> placed =
            IsPredefinedKey(m_key) ? PlacedPath{m_key, path} : PlaceBelowPredefined(*m_functions, m_key, path, view);
        if (!placed) {
            TraceLink(LinkCheck::Untold, path);
            return false;
        }
        auto reached = ReachAsItself(*m_functions, placed->root, placed->path, kTreeRights | view, false, {});
        return reached && DeleteReachedTree(*m_functions, *reached, placed->root, placed->path, view);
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
