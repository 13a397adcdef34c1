#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"

#include <optional>

namespace kelv {

// The calls behind a CRegistry: Windows' own, or those of something that stands in for the registry.
struct RegistryFunctions
{
    decltype(&RegOpenKeyExW) openKey;
    decltype(&RegCreateKeyExW) createKey;
    decltype(&RegCloseKey) closeKey;
    decltype(&RegDeleteKeyW) deleteKey;
    // Deletes the key that `key` names, never one that a name leads to: the only deletion under the rule on links
    // below.
    LSTATUS(WINAPI* deleteOpenKey)(HKEY key);
    decltype(&RegEnumKeyExW) enumKey;
    decltype(&RegQueryInfoKeyW) queryInfoKey;
    decltype(&RegEnumValueW) enumValue;
    decltype(&RegQueryValueExW) queryValue;
    decltype(&RegSetValueExW) setValue;
    decltype(&RegDeleteValueW) deleteValue;
    // Its store may hold keys that the user can make, whatever the root: the rule on links below holds for all of them.
    bool mayHoldUsersKeys = false;
};

const RegistryFunctions& WindowsRegistry();

// One open registry key. No error is reported: a closed key, like any failure, gives the default, an empty text or
// false. Reads pay no attention to a value's type.
//
// In an elevated process no key where the user may make keys is changed through a link that the user could have made:
// Create, an Open for any right beyond reading, and DeleteKeyTree keep a key only when the handle that is then used
// shows it to be the key that its path names and no link. It was opened without REG_OPTION_OPEN_LINK, which never
// hands back a link, and its kernel name is its predefined root's followed by the path; a key's handle as the root
// stands for the path that its kernel name gives at the call. A key that is there takes one open; a path is walked one
// step at a time, each relative to the step before, only where that open finds nothing or another key, and a create
// makes a step only once an open of it as itself and a list of its parent have found it missing. A step that fails is
// refused with a trace line, and a key is deleted on its own handle, never by a name. The user may make keys below
// every root of Windows' functions but HKEY_LOCAL_MACHINE (HKEY_CURRENT_USER, HKEY_USERS, HKEY_CLASSES_ROOT, which
// merges the user's classes, and a key's handle), and below any root of functions that may hold the user's keys.
// Reads, unelevated processes and HKEY_LOCAL_MACHINE with Windows' functions, where only administrators make keys and
// Windows keeps links of its own, follow links as Windows does. A path that is not empty but has no step, such as
// "\\", opens nothing under the rule.
class CRegistry : Pinned
{
public:
    enum class Mode { Open, Create };

    static constexpr DWORD kNoValue = 0xFFFFFFFF;

    CRegistry() = default;
    // Access 0 is KEY_READ for Mode::Open and KEY_ALL_ACCESS for Mode::Create.
    CRegistry(HKEY root, const CString& path, Mode mode = Mode::Open, REGSAM access = 0);
    ~CRegistry() { Close(); }

    // Both close the key that was open. Create opens an existing key too, but is true only for a new one.
    bool Open(HKEY root, const CString& path, REGSAM access = 0);
    bool Create(HKEY root, const CString& path, REGSAM access = KEY_ALL_ACCESS);
    void Close();
    bool IsOpen() const { return m_key != nullptr; }
    HKEY Get() const { return m_key; }

    // Names by index; empty after the last.
    CString EnumSubKeys(DWORD index) const;
    CString EnumValue(DWORD index) const;
    // A value's data by index, as text of at most 256 bytes.
    CString EnumValueData(DWORD index) const;
    CString EnumValueEx(DWORD index, CString& name) const;

    // A path with no step, empty or of separators alone, would name this key itself, and deletes nothing. Under the
    // rule on links, a link in any step of `path` refuses the whole deletion, and a link inside the tree ends it there:
    // the link stays, and so does its target. So does this key's tree when the key was opened for reading by a path,
    // which may have led it through a link, or is a key's handle opened with an empty path. Each key's subkeys are
    // listed once: one made meanwhile keeps its parent, and the deletion ends with false.
    bool DeleteKeyTree(const CString& path);
    bool DeleteValue(const wchar_t* name);

    // Both are 0 for a missing value.
    DWORD GetValueType(const wchar_t* name) const;
    DWORD GetValueSize(const wchar_t* name) const;
    bool IsStringValue(const wchar_t* name) const;
    bool IsDWORDValue(const wchar_t* name) const;
    bool IsBinaryValue(const wchar_t* name) const;

    // A value of more than `byteLimit` bytes, unless that is 0, gives the default.
    CString QueryStringValue(const wchar_t* name, const CString& fallback = {}, DWORD byteLimit = 0) const;
    DWORD QueryDWORDValue(const wchar_t* name, DWORD fallback = kNoValue) const;
    // Nothing for a missing or empty value.
    std::optional<Bytes> QueryBinaryValue(const wchar_t* name) const;
    // False for a missing or empty value, and for one that does not fit.
    bool QueryValue(void* buffer, DWORD size, const wchar_t* name) const;

    bool SetStringValue(const wchar_t* name, const CString& text);
    bool SetDWORDValue(const wchar_t* name, DWORD value);
    bool SetBinaryValue(const wchar_t* name, ByteSpan data);

protected:
    // Asked at each open; a key is used and closed with the functions that opened it.
    using ChooseFunctions = const RegistryFunctions& (*)();

    explicit CRegistry(ChooseFunctions choose) : m_choose(choose) {}
    CRegistry(ChooseFunctions choose, HKEY root, const CString& path, Mode mode, REGSAM access);

private:
    bool Query(const wchar_t* name, DWORD* type, void* data, DWORD* size) const;
    bool Set(const wchar_t* name, DWORD type, ByteSpan data);
    // Whether the user may make keys below `root` with the current functions.
    bool IsUsersPlace(HKEY root) const;
    // Whether the rule on links holds for a change of a key below `root` with the current functions.
    bool GuardsLinks(HKEY root, REGSAM access) const;
    void Place(HKEY root, const CString& path, bool isGuarded);

    ChooseFunctions m_choose = WindowsRegistry;
    const RegistryFunctions* m_functions = nullptr;
    HKEY m_key = nullptr;
    REGSAM m_access = 0;
    // Where the user may make keys, and so where the rule on links holds for this key's subkeys.
    bool m_isUsersPlace = false;
    // Opened under the rule, or as its root itself: no link of the user's led here.
    bool m_isReachedAsItself = false;
};

} // namespace kelv
