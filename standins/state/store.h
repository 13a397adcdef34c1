#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/sync.h"

#include <vector>

namespace standin {

using kelv::Bytes;
using kelv::ByteSpan;
using kelv::CString;

// Under HKEY_CURRENT_USER.
inline constexpr wchar_t kStateKey[] = L"Software\\KelvStandIns";
// Where stand-ins and tests put their files. The rig empties it, and the key, before every test case.
inline constexpr wchar_t kFolder[] = L"C:\\KelvStandIns";

// The folder of the running program, where the build puts the library and every stand-in.
CString BinFolder();

// Makes several reads and writes one step for all processes. Its holder may take it again.
class StateLock : public kelv::NamedMutexLock
{
public:
    StateLock() : NamedMutexLock(L"KelvStandInState") {}
};

// A stand-in's named values, kept in the registry so that every process of a test sees the same, at once.
class Store
{
public:
    explicit Store(const CString& name);

    // Any text can name a child. It exists from its first write.
    Store Child(const CString& name) const;
    std::vector<CString> Children() const;
    std::vector<CString> Names() const;
    bool Exists() const;
    // Removes the store with all its values and children.
    void Clear() const;

    bool Has(const CString& name) const;
    void Remove(const CString& name) const;

    int Number(const CString& name, int fallback = 0) const;
    void SetNumber(const CString& name, int value) const;
    // Gives the new value.
    int Add(const CString& name, int amount = 1) const;

    CString Text(const CString& name, const CString& fallback = {}) const;
    void SetText(const CString& name, const CString& value) const;

    Bytes Data(const CString& name) const;
    void SetData(const CString& name, ByteSpan value) const;

    // Journals: lists that only grow, for what a stand-in was asked. Child(journal).Clear() empties one.
    void Record(const CString& journal, const CString& line) const;
    std::vector<CString> Lines(const CString& journal) const;
    void RecordData(const CString& journal, ByteSpan entry) const;
    std::vector<Bytes> Entries(const CString& journal) const;

private:
    Store() = default;

    kelv::UniqueKey Open() const;
    void Set(const CString& name, DWORD type, ByteSpan value) const;

    CString m_path;
};

} // namespace standin
