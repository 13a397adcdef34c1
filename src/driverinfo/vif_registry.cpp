#include "driverinfo/vif_registry.h"

#include "common/system.h"
#include "driverinfo/dat_text_file.h"
#include "driverinfo/driver_file_locator.h"
#include "driverinfo/driver_settings.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kInstallSection[] = L"Install";
constexpr int kFirstConditionField = 3;

CString TrimmedField(const CString& line, int index)
{
    return CDatTextFile::Trimmed(CDatTextFile::GetField(line, index));
}

// `rest` is what follows a macro: +"text".
CString AppendToDirectory(const CString& directory, const CString& rest)
{
    if (directory.IsEmpty() || !rest.View().starts_with(L'+'))
        return {};
    const CString text = CDatTextFile::Unquote(rest.Mid(1));
    return text.IsEmpty() ? CString() : directory + CDatTextFile::Trimmed(text);
}

bool ConditionsHold(const CString& line)
{
    for (int field = kFirstConditionField;; ++field) {
        const CString word = TrimmedField(line, field);
        if (word.IsEmpty())
            return field == kFirstConditionField;
        if (CVifRegistry::CheckOsCondition(word))
            return true;
    }
}

std::unique_ptr<RegPathEntry> ParseKey(const CString& line)
{
    constexpr std::wstring_view kRoot = L"HKEY_LOCAL_MACHINE\\";
    const CString fullPath = CDatTextFile::Unquote(TrimmedField(line, 1));
    const size_t root = fullPath.View().find(kRoot);
    if (root == std::wstring_view::npos)
        return nullptr;
    RegPathEntry key{TrimmedField(line, 0), CString(fullPath.View().substr(root + kRoot.size()))};
    return key.keyId.IsEmpty() || key.keyPath.IsEmpty() ? nullptr : std::make_unique<RegPathEntry>(std::move(key));
}

std::unique_ptr<RegValueEntry> ParseValue(const CString& line, const CString& driverDirectory)
{
    RegValueEntry value{TrimmedField(line, 0), CDatTextFile::Unquote(TrimmedField(line, 1)), 0};
    const CString data = TrimmedField(line, 2);
    if (value.keyId.IsEmpty() || value.name.IsEmpty() || data.IsEmpty() || !ConditionsHold(line))
        return nullptr;

    if (CDatTextFile::ClassifyValue(data) == CDatTextFile::ValueType::Number)
        value.data = CVifRegistry::ParseDword(data);
    else if (CString text = CVifRegistry::ExpandPathMacro(data, driverDirectory); !text.IsEmpty())
        value.data = std::move(text);
    else
        return nullptr;
    return std::make_unique<RegValueEntry>(std::move(value));
}

} // namespace

CVifRegistry::~CVifRegistry()
{
    Clear();
}

bool CVifRegistry::Load(const CString& printerName)
{
    return LoadFrom(CDriverFileLocator::FindPrinterFiles(printerName), Directory::Required);
}

bool CVifRegistry::LoadForPrinter(HANDLE printer, const CString& printerName)
{
    return LoadFrom(CDriverFileLocator::FindPrinterFiles(printer, printerName), Directory::Required);
}

bool CVifRegistry::LoadForDriverName(const CString& driverName)
{
    return LoadFrom(CDriverFileLocator::FindDriverFiles(driverName), Directory::Required);
}

bool CVifRegistry::LoadFromVifPath(const CString& vifFile)
{
    return LoadFrom(CDriverFileLocator::FilesBesideVif(vifFile), Directory::Optional);
}

bool CVifRegistry::LoadRegPaths(CDatTextFile& file)
{
    m_keys.DeleteAll();
    if (!file.FindSection(kInstallSection))
        return false;
    while (const auto line = file.GetKeyValue(L"REGPATH")) {
        if (auto key = ParseKey(*line))
            m_keys.AddTailUnlocked(key.release());
    }
    return !m_keys.IsEmpty();
}

bool CVifRegistry::LoadEntries(const CString& printerName, CDatTextFile& file)
{
    return LoadValues(file, CDriverFileLocator::GetDriverDirectory(printerName), Directory::Required);
}

bool CVifRegistry::LoadEntriesForPrinter(HANDLE printer, const CString& printerName, CDatTextFile& file)
{
    return LoadValues(file, CDriverFileLocator::GetDriverDirectoryForHandle(printer, printerName), Directory::Required);
}

bool CVifRegistry::LoadEntriesForDriverName(const CString& driverName, CDatTextFile& file)
{
    return LoadValues(file, CDriverFileLocator::FindDriverFiles(driverName).directory, Directory::Required);
}

bool CVifRegistry::LoadEntriesFromVifPath(const CString& vifFile, CDatTextFile& file)
{
    return LoadValues(file, CDriverFileLocator::FilesBesideVif(vifFile).directory, Directory::Optional);
}

CString CVifRegistry::QueryString(const CString& keyPath, const CString& valueName) const
{
    const RegValueEntry* value = Find(keyPath, valueName);
    const CString* text = value ? std::get_if<CString>(&value->data) : nullptr;
    return text ? *text : CString();
}

int CVifRegistry::QueryInt(const CString& keyPath, const CString& valueName) const
{
    const RegValueEntry* value = Find(keyPath, valueName);
    const int* number = value ? std::get_if<int>(&value->data) : nullptr;
    return number ? *number : kNoDriverValue;
}

int CVifRegistry::ParseDword(const CString& data)
{
    const bool isHexadecimal = data.Left(2).EqualsNoCase(L"0x");
    return isHexadecimal ? ParseInt(data.Mid(2), 16) : ParseInt(data, 10);
}

CString CVifRegistry::ExpandPathMacro(const CString& data, const CString& driverDirectory)
{
    if (driverDirectory.IsEmpty())
        return {};
    const std::pair<CString, CString> macros[] = {{kDriverDirectoryMacro, driverDirectory},
                                                  {kSystemDirectoryMacro, ReadSizedText(GetSystemDirectoryW)}};
    for (const auto& [macro, directory] : macros) {
        if (data.EqualsNoCase(macro))
            return directory;
        if (const int at = data.Find(macro); at >= 0)
            return AppendToDirectory(directory, data.Mid(at + macro.GetLength()));
    }
    return CDatTextFile::Unquote(data);
}

bool CVifRegistry::CheckOsCondition(const CString& word)
{
    constexpr const wchar_t* kAlways[] = {L"", L"ALL", L"BUILD64"};
    constexpr const wchar_t* kSystems[] = {L"WIN9X", L"WINNT", L"WINNT40", L"WIN2000", L"WIN2KLATER"};
    const auto isWord = [&](const wchar_t* known) { return word.EqualsNoCase(known); };
    return std::ranges::any_of(kAlways, isWord) || (std::ranges::any_of(kSystems, isWord) && IsWindowsXPOrGreater());
}

void CVifRegistry::Clear()
{
    m_keys.DeleteAll();
    m_values.DeleteAll();
}

bool CVifRegistry::LoadFrom(const DriverFiles& files, Directory directory)
{
    CDatTextFile file;
    // No one may write the file while it is read.
    const auto contents = ReadFileBytes(CDriverFileLocator::GetSADatPathOf(files), FILE_SHARE_READ);
    if (contents && file.Load(*contents) && LoadRegPaths(file) && LoadValues(file, files.directory, directory))
        return true;
    Clear();
    return false;
}

bool CVifRegistry::LoadValues(CDatTextFile& file, const CString& driverDirectory, Directory directory)
{
    m_values.DeleteAll();
    if ((directory == Directory::Required && driverDirectory.IsEmpty()) || !file.FindSection(kInstallSection))
        return false;
    while (const auto line = file.GetKeyValue(L"REGENTER")) {
        auto value = ParseValue(*line, driverDirectory);
        if (!value)
            continue;
        // Only a direct repetition replaces a value. Anywhere else the earlier line wins.
        RegValueEntry* last = m_values.GetTail();
        if (last && last->keyId == value->keyId && last->name == value->name)
            *last = std::move(*value);
        else
            m_values.AddTailUnlocked(value.release());
    }
    return !m_values.IsEmpty();
}

const RegValueEntry* CVifRegistry::Find(const CString& keyPath, const CString& valueName) const
{
    const auto key =
        std::ranges::find_if(m_keys, [&](const auto* entry) { return entry->keyPath.EqualsNoCase(keyPath); });
    if (key == m_keys.end())
        return nullptr;
    const auto value = std::ranges::find_if(m_values, [&](const auto* entry) {
        return entry->keyId.EqualsNoCase((*key)->keyId) && entry->name.EqualsNoCase(valueName);
    });
    return value == m_values.end() ? nullptr : *value;
}

} // namespace kelv
