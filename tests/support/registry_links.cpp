#include "support/registry_links.h"

#include "platform/format.h"
#include "platform/handles.h"
#include "platform/module.h"

#include <sddl.h>

#include <winternl.h>

#include <algorithm>
#include <optional>

namespace rig {
namespace {

using kelv::CString;

constexpr wchar_t kLinkValue[] = L"SymbolicLinkValue";

// KEY_INFORMATION_CLASS's KeyNameInformation: the name's length in bytes, then the key's full name in the kernel.
constexpr int kKeyNameInformation = 3;
constexpr NTSTATUS kBufferOverflow = static_cast<NTSTATUS>(0x80000005);
constexpr NTSTATUS kBufferTooSmall = static_cast<NTSTATUS>(0xC0000023);
constexpr NTSTATUS kNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kPathNotFound = static_cast<NTSTATUS>(0xC000003A);

// ZwQueryKey and ZwOpenKey in wdm.h, taken from ntdll itself: a test patches the program's own import of NtQueryKey to
// act at the library's calls, and the rig's looks at a key must be none of them.
struct KernelKeyCalls
{
    NTSTATUS(NTAPI* queryKey)(HANDLE key, int informationClass, void* information, ULONG length,
                              ULONG* needed) = nullptr;
    NTSTATUS(NTAPI* openKey)(HANDLE* key, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes) = nullptr;
};

const KernelKeyCalls& KernelKeys()
{
    static const KernelKeyCalls calls = [] {
        KernelKeyCalls found;
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        kelv::FindEntry(ntdll, "NtQueryKey", found.queryKey);
        kelv::FindEntry(ntdll, "NtOpenKey", found.openKey);
        return found;
    }();
    return calls;
}

// The kernel's full name of the key that a handle holds open, such as \REGISTRY\USER\<SID>\Software; empty when it
// cannot be told.
CString KernelNameOf(HANDLE key)
{
    std::vector<ULONG> buffer(256);
    for (;;) {
        const auto bytes = static_cast<ULONG>(buffer.size() * sizeof(ULONG));
        ULONG needed = 0;
        const NTSTATUS status = KernelKeys().queryKey(key, kKeyNameInformation, buffer.data(), bytes, &needed);
        if ((status == kBufferOverflow || status == kBufferTooSmall) && needed > bytes) {
            buffer.resize(needed / sizeof(ULONG) + 1);
            continue;
        }
        if (status < 0 || buffer[0] > bytes - sizeof(ULONG))
            return {};
        return CString(
            std::wstring_view(reinterpret_cast<const wchar_t*>(buffer.data() + 1), buffer[0] / sizeof(wchar_t)));
    }
}

// Whether the key that `key` holds, opened as itself, is a link, read as the library reads one: by how the key was made
// (REG_OPTION_CREATE_LINK), which an open of its own kernel name that follows links shows, and never by a value that it
// holds. That open reaches a plain key itself, whatever values it has; of a link it reaches its target, another key, or
// fails on a link whose target is missing or was never set.
bool IsLink(HKEY key)
{
    const CString name = KernelNameOf(key);
    if (name.IsEmpty())
        return false;
    UNICODE_STRING kernelName{.Length = static_cast<USHORT>(name.GetLength() * sizeof(wchar_t)),
                              .MaximumLength = static_cast<USHORT>(name.GetLength() * sizeof(wchar_t)),
                              .Buffer = const_cast<wchar_t*>(name.GetString())};
    OBJECT_ATTRIBUTES attributes{
        .Length = sizeof(OBJECT_ATTRIBUTES), .ObjectName = &kernelName, .Attributes = OBJ_CASE_INSENSITIVE};
    HANDLE opened = nullptr;
    const NTSTATUS status = KernelKeys().openKey(&opened, KEY_QUERY_VALUE, &attributes);
    if (status == kNameNotFound || status == kPathNotFound)
        return true;
    if (status < 0 || !opened)
        return false;
    const kelv::UniqueHandle followed(opened);
    return KernelNameOf(followed.Get()).CompareNoCase(name) != 0;
}

// The link's target, as its SymbolicLinkValue names it, below HKEY_CURRENT_USER; empty for none there.
CString TargetOf(HKEY link)
{
    wchar_t name[1024] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof name - sizeof(wchar_t);
    const CString hive = UsersHiveName() + L'\\';
    if (RegQueryValueExW(link, kLinkValue, nullptr, &type, reinterpret_cast<BYTE*>(name), &size) != ERROR_SUCCESS ||
        type != REG_LINK)
        return {};
    const CString target(std::wstring_view(name, size / sizeof(wchar_t)));
    return target.GetLength() > hive.GetLength() && target.Left(hive.GetLength()).CompareNoCase(hive) == 0
               ? target.Mid(hive.GetLength())
               : CString();
}

// The value at `index` with all of its data, however long, in a line; nothing after the last.
std::optional<CString> DescribeValue(HKEY key, DWORD index, const CString& path)
{
    std::vector<wchar_t> name(16384);
    std::vector<BYTE> data(1024);
    for (;;) {
        DWORD length = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        const LSTATUS status = RegEnumValueW(key, index, name.data(), &length, nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA && size > data.size()) {
            data.resize(size);
            continue;
        }
        if (status == ERROR_NO_MORE_ITEMS)
            return std::nullopt;
        if (status != ERROR_SUCCESS)
            return kelv::FormatText(L"%s: value %u cannot be read (%d)", path, static_cast<unsigned>(index),
                                    static_cast<int>(status));
        CString line = kelv::FormatText(L"%s: %s (%u) =", path, CString(std::wstring_view(name.data(), length)),
                                        static_cast<unsigned>(type));
        for (DWORD at = 0; at < size; ++at)
            line += kelv::FormatText(L" %02X", static_cast<unsigned>(data[at]));
        return line;
    }
}

void Describe(HKEY key, const CString& path, std::vector<CString>& lines)
{
    lines.push_back(path);
    for (DWORD index = 0;; ++index) {
        const std::optional<CString> line = DescribeValue(key, index, path);
        if (!line)
            break;
        lines.push_back(*line);
    }
    wchar_t name[256] = {};
    for (DWORD index = 0;; ++index) {
        DWORD length = std::size(name);
        if (RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        kelv::UniqueKey child;
        if (RegOpenKeyExW(key, name, REG_OPTION_OPEN_LINK, KEY_READ, child.Put()) == ERROR_SUCCESS)
            Describe(child.Get(), path + L'\\' + name, lines);
        else
            lines.push_back(path + L'\\' + name + L": cannot be opened");
    }
}

} // namespace

CString UsersHiveName()
{
    kelv::UniqueHandle token;
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    wchar_t* sid = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()) ||
        !GetTokenInformation(token.Get(), TokenUser, buffer, sizeof buffer, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid))
        return {};
    const kelv::UniqueLocal<wchar_t> owned(sid);
    return CString(L"\\REGISTRY\\USER\\") + sid;
}

bool MakeTargetlessRegistryLink(const CString& link)
{
    // The parent is made first as a plain key, so that only the last step becomes the link.
    const int split = link.ReverseFind(L'\\');
    kelv::UniqueKey parent;
    kelv::UniqueKey key;
    return RegCreateKeyExW(HKEY_CURRENT_USER, link.Left(split), 0, nullptr, 0, KEY_CREATE_SUB_KEY, nullptr,
                           parent.Put(), nullptr) == ERROR_SUCCESS &&
           RegCreateKeyExW(parent.Get(), link.Mid(split + 1), 0, nullptr, REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS,
                           nullptr, key.Put(), nullptr) == ERROR_SUCCESS;
}

bool SetRegistryLinkTarget(const CString& link, const CString& target)
{
    kelv::UniqueKey key;
    const CString name = UsersHiveName() + L'\\' + target;
    return RegOpenKeyExW(HKEY_CURRENT_USER, link, REG_OPTION_OPEN_LINK, KEY_SET_VALUE, key.Put()) == ERROR_SUCCESS &&
           RegSetValueExW(key.Get(), kLinkValue, 0, REG_LINK, reinterpret_cast<const BYTE*>(name.GetString()),
                          static_cast<DWORD>(name.GetLength() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool MakeRegistryLink(const CString& link, const CString& target)
{
    return MakeTargetlessRegistryLink(link) && SetRegistryLinkTarget(link, target);
}

bool IsRegistryLink(const CString& path)
{
    kelv::UniqueKey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, path, REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, key.Put()) == ERROR_SUCCESS &&
           IsLink(key.Get());
}

bool RemoveKeyTree(HKEY root, const CString& path)
{
    kelv::UniqueKey key;
    if (RegOpenKeyExW(root, path, REG_OPTION_OPEN_LINK, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, key.Put()) !=
        ERROR_SUCCESS)
        return false;
    if (!IsLink(key.Get())) {
        wchar_t child[256] = {};
        for (DWORD length = std::size(child);
             RegEnumKeyExW(key.Get(), 0, child, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             length = std::size(child)) {
            if (!RemoveKeyTree(key.Get(), child))
                return false;
        }
    }
    return RegDeleteKeyW(key.Get(), L"") == ERROR_SUCCESS;
}

std::vector<CString> DescribeKeyTree(const CString& path)
{
    std::vector<CString> lines;
    kelv::UniqueKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, REG_OPTION_OPEN_LINK, KEY_READ, key.Put()) == ERROR_SUCCESS)
        Describe(key.Get(), path, lines);
    std::ranges::sort(lines, [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    return lines;
}

LSTATUS DeleteKeyAsWindows(decltype(&RegDeleteKeyW) deleteKey, HKEY key, const wchar_t* name)
{
    if ((name && *name) || !IsLink(key))
        return deleteKey(key, name);
    const CString target = TargetOf(key);
    return target.IsEmpty() ? ERROR_FILE_NOT_FOUND : deleteKey(HKEY_CURRENT_USER, target);
}

ULONG OpenHandlesOf(HANDLE handle)
{
    PUBLIC_OBJECT_BASIC_INFORMATION information{};
    return NtQueryObject(handle, ObjectBasicInformation, &information, sizeof information, nullptr) >= 0
               ? information.HandleCount
               : 0;
}

LinkSwap::LinkSwap(const CString& link, const CString& target) : link(link), moved(link + L"~b"), target(target) {}

bool LinkSwap::Prepare() const
{
    kelv::UniqueKey between;
    return MakeTargetlessRegistryLink(link) && RegCreateKeyExW(HKEY_CURRENT_USER, link + L"~a", 0, nullptr, 0, KEY_READ,
                                                               nullptr, between.Put(), nullptr) == ERROR_SUCCESS;
}

void LinkSwap::RenameAway() const
{
    kelv::UniqueKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, link, REG_OPTION_OPEN_LINK, KEY_WRITE, key.Put()) == ERROR_SUCCESS)
        RegRenameKey(key.Get(), nullptr, moved.Mid(moved.ReverseFind(L'\\') + 1));
}

bool LinkSwap::MakePlainKey() const
{
    kelv::UniqueKey plain;
    return RegCreateKeyExW(HKEY_CURRENT_USER, link, 0, nullptr, 0, KEY_READ, nullptr, plain.Put(), nullptr) ==
           ERROR_SUCCESS;
}

void LinkSwap::Aim() const
{
    SetRegistryLinkTarget(moved, target);
}

bool LinkSwap::LinkStays() const
{
    return IsRegistryLink(link) || IsRegistryLink(moved);
}

std::vector<std::function<void()>> LinkSwap::Moves() const
{
    return {[this] {
                RenameAway();
                MakePlainKey();
            },
            [this] { Aim(); }};
}

std::vector<std::function<void()>> LinkSwap::RacingMoves() const
{
    return {[this] { RenameAway(); }, [this] { Aim(); }};
}

void MoveScript::AtCall()
{
    if (m_isMoving || m_calls++ < m_first || Finished())
        return;
    m_isMoving = true;
    m_moves[m_made++]();
    m_isMoving = false;
}

RacingMoves::Timing RacingMoves::ForRound(int round)
{
    constexpr int kRises = 3;
    constexpr int kPauses = 8;
    return {.rise = round % kRises, .pause = round / kRises % kPauses};
}

RacingMoves::RacingMoves(const CString& watched, std::vector<std::function<void()>> moves, Timing timing,
                         std::function<bool()> repeated)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, watched, REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    const ULONG own = OpenHandlesOf(key);
    m_thread = std::thread([this, key, own, moves = std::move(moves), timing] {
        Race(key, own, moves, timing);
        RegCloseKey(key);
    });
    if (repeated)
        m_repeater = std::thread([this, repeated = std::move(repeated)] {
            while (!m_stop && !repeated()) {
            }
        });
}

RacingMoves::~RacingMoves()
{
    m_stop = true;
    for (std::thread* thread : {&m_thread, &m_repeater}) {
        if (thread->joinable())
            thread->join();
    }
}

void RacingMoves::Race(HKEY watched, ULONG own, const std::vector<std::function<void()>>& moves, Timing timing)
{
    for (int rises = 0, last = static_cast<int>(own); !m_stop;) {
        const auto now = static_cast<int>(OpenHandlesOf(watched));
        if (now > last && rises++ == timing.rise)
            break;
        last = now;
    }
    for (int look = 0; look < timing.pause && !m_stop; ++look)
        OpenHandlesOf(watched);
    for (const auto& move : moves) {
        if (m_stop)
            return;
        move();
    }
}

int RaceRounds(int rounds, std::chrono::milliseconds deadline, const std::function<bool(int round)>& round)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (int number = 0; number < rounds && std::chrono::steady_clock::now() < end; ++number) {
        if (!round(number))
            return number;
    }
    return -1;
}

} // namespace rig
