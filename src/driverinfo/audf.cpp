#include "driverinfo/audf.h"

#include "common/system.h"
#include "driverinfo/audf_path_finder.h"
#include "platform/encoding.h"
#include "platform/guard.h"
#include "platform/module.h"

#include <algorithm>
#include <span>

namespace kelv {
namespace {

enum class Ordinal : WORD {
    CreateKey = 2,
    OpenKey = 4,
    DeleteKey = 6,
    CloseKey = 7,
    EnumKey = 9,
    QueryValue = 11,
    DeleteValue = 13,
    SetValue = 15,
    EnumValue = 17,
    QueryInfoKey = 19,
    Entry20 = 20,
};

// Entries are usable in two groups, each whole or not at all. The second also needs the first.
constexpr Ordinal kKeyEntries[] = {Ordinal::CreateKey, Ordinal::OpenKey,    Ordinal::DeleteKey,
                                   Ordinal::EnumKey,   Ordinal::QueryValue, Ordinal::DeleteValue,
                                   Ordinal::SetValue,  Ordinal::EnumValue,  Ordinal::QueryInfoKey};
constexpr Ordinal kFurtherEntries[] = {Ordinal::CloseKey, Ordinal::Entry20};

// The loaded module and its entries.
class CAudf
{
public:
    bool IsLoaded() const { return static_cast<bool>(m_module); }

    void Load(const CString& path)
    {
        m_module = LoadModule(path);
        if (m_module && Resolve(kKeyEntries))
            Resolve(kFurtherEntries);
    }

    void Unload()
    {
        std::ranges::fill(m_entries, nullptr);
        m_module.Reset();
    }

    template <class Result, class... Arguments>
    Result Call(Ordinal ordinal, Result failure, Arguments... arguments) const
    {
        const auto entry = reinterpret_cast<Result(WINAPI*)(Arguments...)>(m_entries[static_cast<WORD>(ordinal)]);
        return CallEntry(failure, entry, arguments...);
    }

private:
    void* Find(Ordinal ordinal) const
    {
        return reinterpret_cast<void*>(GetProcAddress(m_module.Get(), MAKEINTRESOURCEA(static_cast<WORD>(ordinal))));
    }

    bool Resolve(std::span<const Ordinal> group)
    {
        if (!std::ranges::all_of(group, [this](Ordinal ordinal) { return Find(ordinal) != nullptr; }))
            return false;
        for (const Ordinal ordinal : group)
            m_entries[static_cast<WORD>(ordinal)] = Find(ordinal);
        return true;
    }

    UniqueModule m_module;
    void* m_entries[static_cast<WORD>(Ordinal::Entry20) + 1] = {};
};

// Built first and so destroyed last: the application object turns redirection off in its destructor.
[[gnu::init_priority(101)]] CAudf g_audf;

CString Widened(const wchar_t* text)
{
    return text;
}

CString Widened(const char* text)
{
    return ToWide(text);
}

template <class Char>
bool Init(const Char* argument, CString (*findModule)(const CString&))
{
    if (!argument || !AudfIsSupportedOS())
        return false;
    if (!g_audf.IsLoaded())
        g_audf.Load(findModule(Widened(argument)));
    return g_audf.IsLoaded();
}

template <class... Arguments>
LSTATUS Call(Ordinal ordinal, Arguments... arguments)
{
    return g_audf.Call(ordinal, kAudfUnavailable, arguments...);
}

// The module is handed a copy of the name, which it may write to.
template <class... Arguments>
LSTATUS CallForSubKey(Ordinal ordinal, HKEY key, const wchar_t* subKey, Arguments... rest)
{
    std::wstring copy = subKey ? subKey : L"";
    return Call(ordinal, key, copy.empty() ? nullptr : copy.data(), rest...);
}

} // namespace

bool AudfIsSupportedOS()
{
    return IsWindowsVersionAtLeast(5, 0);
}

template <class Char>
bool AudfInit(const Char* printerName)
{
    return Init(printerName, CAudfPathFinder<Char>::ForPrinter);
}

template <class Char>
bool AudfInitForDriver(const Char* driverName)
{
    return Init(driverName, CAudfPathFinder<Char>::ForDriver);
}

template <class Char>
bool AudfInitForDataFile(const Char* vifFile)
{
    return Init(vifFile, CAudfPathFinder<Char>::ForDataFile);
}

template <class Char>
bool AudfInitFromPath(const Char* modulePath)
{
    return Init(modulePath, [](const CString& path) { return path; });
}

template bool AudfInit(const wchar_t*);
template bool AudfInit(const char*);
template bool AudfInitForDriver(const wchar_t*);
template bool AudfInitForDriver(const char*);
template bool AudfInitForDataFile(const wchar_t*);
template bool AudfInitForDataFile(const char*);
template bool AudfInitFromPath(const wchar_t*);
template bool AudfInitFromPath(const char*);

void AudfTerm()
{
    g_audf.Unload();
}

LSTATUS WINAPI AudfRegCreateKeyExW(HKEY key, const wchar_t* subKey, DWORD reserved, wchar_t* keyClass, DWORD options,
                                   REGSAM access, SECURITY_ATTRIBUTES* security, HKEY* result, DWORD* disposition)
{
    return CallForSubKey(Ordinal::CreateKey, key, subKey, reserved, keyClass, options, access, security, result,
                         disposition);
}

LSTATUS WINAPI AudfRegOpenKeyExW(HKEY key, const wchar_t* subKey, DWORD options, REGSAM access, HKEY* result)
{
    return CallForSubKey(Ordinal::OpenKey, key, subKey, options, access, result);
}

LSTATUS WINAPI AudfRegDeleteKeyW(HKEY key, const wchar_t* subKey)
{
    return CallForSubKey(Ordinal::DeleteKey, key, subKey);
}

LSTATUS WINAPI AudfRegEnumKeyExW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved,
                                 wchar_t* keyClass, DWORD* classLength, FILETIME* lastWrite)
{
    return Call(Ordinal::EnumKey, key, index, name, nameLength, reserved, keyClass, classLength, lastWrite);
}

LSTATUS WINAPI AudfRegQueryValueExW(HKEY key, const wchar_t* name, DWORD* reserved, DWORD* type, BYTE* data,
                                    DWORD* size)
{
    return Call(Ordinal::QueryValue, key, name, reserved, type, data, size);
}

LSTATUS WINAPI AudfRegDeleteValueW(HKEY key, const wchar_t* name)
{
    return Call(Ordinal::DeleteValue, key, name);
}

LSTATUS WINAPI AudfRegSetValueExW(HKEY key, const wchar_t* name, DWORD reserved, DWORD type, const BYTE* data,
                                  DWORD size)
{
    return Call(Ordinal::SetValue, key, name, reserved, type, data, size);
}

LSTATUS WINAPI AudfRegEnumValueW(HKEY key, DWORD index, wchar_t* name, DWORD* nameLength, DWORD* reserved, DWORD* type,
                                 BYTE* data, DWORD* size)
{
    return Call(Ordinal::EnumValue, key, index, name, nameLength, reserved, type, data, size);
}

LSTATUS WINAPI AudfRegQueryInfoKeyW(HKEY key, wchar_t* keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                                    DWORD* longestSubKey, DWORD* longestClass, DWORD* values, DWORD* longestName,
                                    DWORD* largestData, DWORD* securitySize, FILETIME* lastWrite)
{
    return Call(Ordinal::QueryInfoKey, key, keyClass, classLength, reserved, subKeys, longestSubKey, longestClass,
                values, longestName, largestData, securitySize, lastWrite);
}

LSTATUS WINAPI AudfRegCloseKey(HKEY key)
{
    return Call(Ordinal::CloseKey, key);
}

int AudfCallEntry20(DWORD value, void* first, void* second)
{
    return g_audf.Call(Ordinal::Entry20, -1, value, first, second);
}

} // namespace kelv
