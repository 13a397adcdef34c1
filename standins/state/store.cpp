#include "standins/state/store.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/module.h"

namespace standin {
namespace {

// A key's name cannot hold a backslash, which shared printers' names do.
constexpr wchar_t kBackslashInKeyName = L'\u2216';
constexpr DWORD kNameCapacity = 1024;
constexpr wchar_t kJournalCount[] = L"Count";

CString EntryName(int index)
{
    return kelv::FormatText(L"%d", index);
}

} // namespace

CString BinFolder()
{
    return kelv::FolderOf(kelv::ModulePath(nullptr));
}

Store::Store(const CString& name) : m_path(kelv::JoinPath(kStateKey, name)) {}

Store Store::Child(const CString& name) const
{
    CString keyName = name;
    keyName.Replace(L'\\', kBackslashInKeyName);
    Store child;
    child.m_path = m_path + L"\\." + keyName;
    return child;
}

kelv::UniqueKey Store::Open() const
{
    kelv::UniqueKey key;
    RegOpenKeyExW(HKEY_CURRENT_USER, m_path, 0, KEY_ALL_ACCESS, key.Put());
    return key;
}

std::vector<CString> Store::Children() const
{
    const kelv::UniqueKey key = Open();
    std::vector<CString> children;
    wchar_t name[kNameCapacity];
    for (DWORD i = 0; key && RegEnumKeyW(key.Get(), i, name, kNameCapacity) == ERROR_SUCCESS; ++i)
        children.emplace_back(name + 1).Replace(kBackslashInKeyName, L'\\');
    return children;
}

std::vector<CString> Store::Names() const
{
    const kelv::UniqueKey key = Open();
    std::vector<CString> names;
    for (DWORD i = 0; key; ++i) {
        wchar_t name[kNameCapacity];
        DWORD length = kNameCapacity;
        if (RegEnumValueW(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name);
    }
    return names;
}

bool Store::Exists() const
{
    return static_cast<bool>(Open());
}

void Store::Clear() const
{
    const StateLock lock;
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path);
}

bool Store::Has(const CString& name) const
{
    return RegGetValueW(HKEY_CURRENT_USER, m_path, name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

void Store::Remove(const CString& name) const
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, m_path, name);
}

void Store::Set(const CString& name, DWORD type, ByteSpan value) const
{
    RegSetKeyValueW(HKEY_CURRENT_USER, m_path, name, type, value.data(), static_cast<DWORD>(value.size()));
}

int Store::Number(const CString& name, int fallback) const
{
    int value = 0;
    DWORD size = sizeof(value);
    const LSTATUS result = RegGetValueW(HKEY_CURRENT_USER, m_path, name, RRF_RT_REG_DWORD, nullptr, &value, &size);
    return result == ERROR_SUCCESS ? value : fallback;
}

void Store::SetNumber(const CString& name, int value) const
{
    Set(name, REG_DWORD, kelv::BytesOf(value));
}

int Store::Add(const CString& name, int amount) const
{
    const StateLock lock;
    const int value = Number(name) + amount;
    SetNumber(name, value);
    return value;
}

CString Store::Text(const CString& name, const CString& fallback) const
{
    const Bytes data = Data(name);
    return data.empty() ? fallback : kelv::FromUtf16Bytes(data);
}

void Store::SetText(const CString& name, const CString& value) const
{
    Set(name, REG_SZ, kelv::Utf16Bytes(value, kelv::Terminator::Included));
}

Bytes Store::Data(const CString& name) const
{
    const kelv::UniqueKey key = Open();
    Bytes data(kNameCapacity);
    LSTATUS result = ERROR_MORE_DATA;
    while (key && result == ERROR_MORE_DATA) {
        auto size = static_cast<DWORD>(data.size());
        result = RegQueryValueExW(key.Get(), name, nullptr, nullptr, data.data(), &size);
        data.resize(size);
    }
    return result == ERROR_SUCCESS ? data : Bytes();
}

void Store::SetData(const CString& name, ByteSpan value) const
{
    Set(name, REG_BINARY, value);
}

void Store::RecordData(const CString& journal, ByteSpan entry) const
{
    const StateLock lock;
    const Store entries = Child(journal);
    entries.SetData(EntryName(entries.Add(kJournalCount) - 1), entry);
}

std::vector<Bytes> Store::Entries(const CString& journal) const
{
    const StateLock lock;
    const Store entries = Child(journal);
    std::vector<Bytes> all;
    for (int i = 0, count = entries.Number(kJournalCount); i < count; ++i)
        all.push_back(entries.Data(EntryName(i)));
    return all;
}

void Store::Record(const CString& journal, const CString& line) const
{
    RecordData(journal, kelv::Utf16Bytes(line));
}

std::vector<CString> Store::Lines(const CString& journal) const
{
    std::vector<CString> lines;
    for (const Bytes& entry : Entries(journal))
        lines.push_back(kelv::FromUtf16Bytes(entry));
    return lines;
}

} // namespace standin
