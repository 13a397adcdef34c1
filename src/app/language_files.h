#pragma once

#include "driverinfo/install_paths.h"
#include "platform/cstring.h"

#include <windows.h>

#include <optional>
#include <span>
#include <vector>

// The files of the user's language. The driver's language module is asked
// first; without one, the model profile lists the languages. A path that cannot
// be found is empty.
namespace kelv {

// Neither file need exist.
[[nodiscard]] CString GetResPath(const PrinterNames& names);
[[nodiscard]] CString GetStringsPath(const PrinterNames& names);
[[nodiscard]] CString GetStringsFileFromProfile(const PrinterNames& names);

// The help file of the driver (HTML Help if it ends in ".chm"), and that of the
// cartridge-chip warnings, each as HelpFileForHost gives it.
[[nodiscard]] CString GetHelpFilePath(const PrinterNames& names, const CString& profileFile);
[[nodiscard]] CString GetCsicHelpFilePath(const PrinterNames& names, const CString& profileFile);

// A help file's path as this host may hand it to HTML Help or WinHelp: in an
// elevated host only a full path, and the trace log names a file refused. Both
// viewers look a name that is no full path up for themselves, the host's
// current folder among their places, and show the file inside the host's
// process.
[[nodiscard]] CString HelpFileForHost(const CString& path);

// A line of the profile's section "Language": <section>=<primary
// language>,<sub-language>, both hexadecimal.
struct LanguageEntry
{
    CString section{};
    unsigned primary = 0;
    unsigned sub = 0;
};

[[nodiscard]] std::vector<LanguageEntry> ReadLanguageSection(const CString& profileFile);

// The section of the exact language, else of the same primary language, else of
// English, else the first.
[[nodiscard]] CString ChooseLanguageEntry(std::span<const LanguageEntry> entries, LANGID language);

// The name of the language section to use: the first whose resource module lies
// beside the profile, trying the language, then English, then each in turn.
[[nodiscard]] CString GetResDllName(const CString& profileFile, LANGID language = GetUserDefaultLangID());

// A key of that section. Nothing when there is no such section; the string also
// when it is missing or empty.
[[nodiscard]] std::optional<int> GetLanguageProfileInt(const CString& profileFile, const CString& key, int fallback);
[[nodiscard]] std::optional<CString> GetLanguageProfileString(const CString& profileFile, const CString& key);

} // namespace kelv
