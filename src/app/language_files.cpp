/*
 * Finds the files that depend on the driver's language: the resource module, the strings and the
 * help files. For the first two the language module is asked first, and the model profile stands
 * in when it gives no existing file. The profile lists its languages in one section, and the
 * section chosen from that list names the files. For help files the profile supplies only a key,
 * which the language module or the driver information file turns into a path.
 */
#include "app/language_files.h"

#include "app/language_control.h"
#include "common/open_printer.h"
#include "common/side_logs.h"
#include "common/trace_log.h"
#include "driverinfo/driver_record.h"
#include "driverinfo/vif_file.h"
#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kelv {
namespace {

// Entries that end beyond this many characters of the section take no part.
constexpr DWORD kLanguageSectionSize = 130;
// The second choice when the wanted language has no usable file.
constexpr LANGID kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Removes the text up to the first separator, and the separator; returns the former.
std::wstring_view TakeUntil(std::wstring_view& text, wchar_t separator)
{
    const std::wstring_view taken = text.substr(0, text.find(separator));
    // The minimum covers a text without the separator: "abc" is taken whole, and 3 characters are
    // removed instead of 4. From "a=b" the "a" is taken and "b" remains.
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

// Whatever is no hexadecimal digit is skipped, the "x" of "0x" among it.
unsigned HexDigitsOf(std::wstring_view text)
{
    // "0x11" gives 17: the 0 adds nothing, the x is skipped, and the two ones make 1 * 16 + 1. A
    // text without digits gives 0.
    unsigned value = 0;
    for (const wchar_t digit : text) {
        if (const int digitValue = DigitValue(digit, 16); digitValue >= 0)
            value = value * 16 + static_cast<unsigned>(digitValue);
    }
    return value;
}

LanguageEntry ParseLanguageEntry(std::wstring_view line)
{
    // The braces matter: their initialisers are evaluated from left to right, and each call
    // removes its part from the line. "ENU=0x09,0x01" becomes section "ENU", primary 9 and sub 1.
    return {.section = CString(TakeUntil(line, L'=')),
            .primary = HexDigitsOf(TakeUntil(line, L',')),
            .sub = HexDigitsOf(TakeUntil(line, L','))};
}

// Only a file counts, where the system's test would take a folder as well: a folder of that name would be chosen as the
// language's module, which then does not load, where a later language's module would.
bool ResDllExists(const CString& section, const CString& profileFile)
{
    const CString path = JoinPath(FolderOf(profileFile), ReadIniString(profileFile, section, L"ResDll"));
    return path.GetLength() < MAX_PATH && FileExists(path);
}

CString LanguageFileFromProfile(const CString& key, const PrinterNames& names)
{
    const auto file = GetLanguageProfileString(GetProfileValue(names), key);
    // The name is joined to the install folder, whereas ResDllExists looks in the profile's own
    // folder.
    return file ? PathInInstallFolder(*file, names) : CString();
}

CString LanguageFile(const std::optional<CString>& moduleAnswer, const CString& profileKey, const PrinterNames& names)
{
    if (moduleAnswer) {
        // As in ResDllExists, a folder is no answer, and the profile is asked instead.
        if (FileExists(*moduleAnswer))
            return *moduleAnswer;
        RpcLogWriteString(L"Error : the language module names a missing file", moduleAnswer->GetString());
    }
    return LanguageFileFromProfile(profileKey, names);
}

} // namespace

std::vector<LanguageEntry> ReadLanguageSection(const CString& profileFile)
{
    if (profileFile.IsEmpty())
        return {};
    std::array<wchar_t, kLanguageSectionSize> buffer{};
    std::wstring_view lines(buffer.data(),
                            GetPrivateProfileSectionW(L"Language", buffer.data(), kLanguageSectionSize, profileFile));

    std::vector<LanguageEntry> entries;
    // An entry counts only if its terminator lies within the returned length. When the section
    // does not fit, the system returns the size less two, here 128, and the entry that was cut off
    // is dropped instead of being read in part.
    while (lines.find(L'\0') != lines.npos)
        entries.push_back(ParseLanguageEntry(TakeUntil(lines, L'\0')));
    return entries;
}

CString ChooseLanguageEntry(std::span<const LanguageEntry> entries, LANGID language)
{
    // The order of the enumerators is the ranking, so keep it from worst to best.
    enum class Fit { None, English, Primary, Exact };
    const auto fit = [language](const LanguageEntry& entry) {
        if (entry.primary == PRIMARYLANGID(language))
            return entry.sub == SUBLANGID(language) ? Fit::Exact : Fit::Primary;
        return entry.primary == LANG_ENGLISH ? Fit::English : Fit::None;
    };
    // Among equals the first entry wins, and even one that does not fit is chosen when there is
    // nothing better. With ENU (9, 1) and JPN (0x11, 1), British English (9, 2) gives ENU by its
    // primary language, and German gives ENU as the English entry.
    return entries.empty() ? CString() : std::ranges::max_element(entries, {}, fit)->section;
}

CString GetResDllName(const CString& profileFile, LANGID language)
{
    const std::vector<LanguageEntry> entries = ReadLanguageSection(profileFile);
    // Each round tests only the best entry for its language. If neither has its file, the loop
    // below takes the first entry in the list that does.
    for (const LANGID wanted : {language, kUsEnglish}) {
        if (CString section = ChooseLanguageEntry(entries, wanted); ResDllExists(section, profileFile))
            return section;
    }
    for (const LanguageEntry& entry : entries) {
        if (ResDllExists(entry.section, profileFile))
            return entry.section;
    }
    return {};
}

// Nothing means that no language has a usable file; a missing key in the chosen section gives the
// fallback instead.
std::optional<int> GetLanguageProfileInt(const CString& profileFile, const CString& key, int fallback)
{
    const CString section = GetResDllName(profileFile);
    if (section.IsEmpty())
        return std::nullopt;
    return ReadIniInt(profileFile, section, key, fallback);
}

std::optional<CString> GetLanguageProfileString(const CString& profileFile, const CString& key)
{
    const CString section = GetResDllName(profileFile);
    const CString value = section.IsEmpty() ? CString() : ReadIniString(profileFile, section, key);
    // A missing key and an empty value are the same to the callers.
    if (value.IsEmpty())
        return std::nullopt;
    return value;
}

CString GetResPath(const PrinterNames& names)
{
    // The module is loaded for this one question and released when the statement ends, so keep the
    // path instead of asking again.
    return LanguageFile(CMultiLangCtrl(names).GetUiResourcePath(), L"ResDll", names);
}

CString GetStringsPath(const PrinterNames& names)
{
    return LanguageFile(CMultiLangCtrl(names).GetLocalizableStringsPath(), L"Strings", names);
}

CString GetStringsFileFromProfile(const PrinterNames& names)
{
    return LanguageFileFromProfile(L"Strings", names);
}

CString GetHelpFilePath(const PrinterNames& names, const CString& profileFile)
{
    // The profile's value is the name of a key, not a path. Without it the language module is not
    // loaded, and the help file of the driver's record is used.
    if (const auto helpKey = GetLanguageProfileString(profileFile, L"VifHelpFile")) {
        const CMultiLangCtrl language(names);
        if (const auto path = language.GetHelpPath(*helpKey))
            return HelpFileForHost(*path);
        // Reached when the module gives no path. The first section with a value decides, and the
        // control can read the file even without a module.
        for (const wchar_t* section : {kVifCommonSection, kVifUserModeSection}) {
            if (const CString file = language.GetVifDriverDataStr(section, *helpKey); !file.IsEmpty())
                return HelpFileForHost(PathInInstallFolder(file, names));
        }
    }
    const auto driver = ReadDriverRecord(OpenedPrinter(names.printerName).Get());
    return driver ? HelpFileForHost(driver->helpFile) : CString();
}

CString GetCsicHelpFilePath(const PrinterNames& names, const CString& profileFile)
{
    const auto helpKey = GetLanguageProfileString(profileFile, L"VifCsicHelp");
    if (!helpKey)
        return {};
    const CMultiLangCtrl language(names);
    // An initialised module has the last word: when it knows no path, the result is empty and the
    // driver information file is not read. Unlike GetHelpFilePath, this does not turn to the
    // driver's record.
    if (language.IsInitialized())
        return HelpFileForHost(language.GetHelpPath(*helpKey).value_or(CString()));
    return HelpFileForHost(PathInInstallFolder(language.GetVifDriverDataStr(kVifCommonSection, *helpKey), names));
}

// Only a path that is not full is refused, and only in an elevated process: "guide.chm" becomes
// empty there, but is returned unchanged to an ordinary host.
CString HelpFileForHost(const CString& path)
{
    if (path.IsEmpty() || IsFullPath(path) || !IsProcessElevated())
        return path;
    // The driver's names are joined to its install folder: one that is still no full path had no such folder to go in.
    CNestLog(nullptr).Write(L"Without the driver's install path an elevated host opens no help file [%s]\n", path);
    return {};
}

} // namespace kelv
