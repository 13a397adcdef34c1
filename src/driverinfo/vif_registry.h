#pragma once

#include "driverinfo/locked_ptr_list.h"
#include "platform/cstring.h"

#include <windows.h>

#include <variant>

namespace kelv {

class CDatTextFile;
struct DriverFiles;

// A "REGPATH" line: gives a key under HKEY_LOCAL_MACHINE a short id.
struct RegPathEntry
{
    CString keyId;
    CString keyPath;
};

// A "REGENTER" line: one value of the key with that id.
struct RegValueEntry
{
    CString keyId;
    CString name;
    std::variant<int, CString> data;
};

// The registry image: the keys and values that section "Install" of a driver's
// model data file describes.
class CVifRegistry
{
public:
    CVifRegistry() = default;
    ~CVifRegistry();

    // A load replaces the whole image. It succeeds when it finds a key and a
    // value; otherwise the image is empty.
    bool Load(const CString& printerName);
    bool LoadForPrinter(HANDLE printer, const CString& printerName);
    bool LoadForDriverName(const CString& driverName);
    bool LoadFromVifPath(const CString& vifFile);

    // Replace only the keys, or only the values. True when there is at least one.
    bool LoadRegPaths(CDatTextFile& file);
    bool LoadEntries(const CString& printerName, CDatTextFile& file);
    bool LoadEntriesForPrinter(HANDLE printer, const CString& printerName, CDatTextFile& file);
    bool LoadEntriesForDriverName(const CString& driverName, CDatTextFile& file);
    bool LoadEntriesFromVifPath(const CString& vifFile, CDatTextFile& file);

    // A value that is missing or of the other type gives "" or -1.
    CString QueryString(const CString& keyPath, const CString& valueName) const;
    int QueryInt(const CString& keyPath, const CString& valueName) const;

    // Decimal, or hexadecimal after "0x"; saturates at the limits of a signed
    // number.
    static int ParseDword(const CString& data);
    // The text that a quoted string, DRIVERDIR, SYSTEMDIR or MACRO+"text" stands
    // for; empty when it is malformed.
    static CString ExpandPathMacro(const CString& data, const CString& driverDirectory);
    static bool CheckOsCondition(const CString& word);

private:
    enum class Directory { Required, Optional };

    void Clear();
    bool LoadFrom(const DriverFiles& files, Directory directory);
    bool LoadValues(CDatTextFile& file, const CString& driverDirectory, Directory directory);
    const RegValueEntry* Find(const CString& keyPath, const CString& valueName) const;

    CLockedPtrList<RegPathEntry> m_keys;
    CLockedPtrList<RegValueEntry> m_values;
};

} // namespace kelv
