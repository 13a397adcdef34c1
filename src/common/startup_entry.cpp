#include "common/startup_entry.h"

#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/files.h"

namespace kelv {
namespace {

// The quoted text that follows the option. Other quoted texts, such as the program's path, are never taken for it.
CString OptionFileOf(const CString& commandLine)
{
    // Split at the quotes, the pieces are by turns outside and inside a pair.
    const std::vector<CString> pieces = commandLine.Split(L'"');
    for (std::size_t i = 0; i + 2 < pieces.size(); i += 2) {
        if (pieces[i].Mid(pieces[i].ReverseFind(L'/')).StartsWith(L"/F"))
            return pieces[i + 1];
    }
    return {};
}

} // namespace

void DelOldIconRegFile(const CString& entryName)
{
    const CNestLog log(L"DelOldIconRegFile");
    log.Write(L"SubKey = %s\n", kStartupKey);
    log.Write(L"Entry = %s\n", entryName);
    const CRegistry key(HKEY_CURRENT_USER, kStartupKey, CRegistry::Mode::Create);
    if (!key.IsOpen())
        return;

    const CString commandLine = key.QueryStringValue(entryName, {}, MAX_PATH * sizeof(wchar_t));
    log.Write(L"csParam = %s\n", commandLine);
    const CString file = OptionFileOf(commandLine);
    if (file.IsEmpty())
        return;
    log.Write(L"Path = %s\n", file);
    // The user's hive and the user's other programs choose the value, and so any file that an administrator may
    // remove: an elevated process leaves it.
    if (IsProcessElevated()) {
        log.Write(L"An elevated process removes no file that the user's entry names.\n");
        return;
    }
    if (FileExists(file))
        DeleteFileW(file);
}

} // namespace kelv
