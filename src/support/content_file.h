#pragma once

// Keeps Content.xml of the process's printer in the application's data folder, and up to date.

#include "platform/cstring.h"
#include "warnings/check_dates.h"

#include <functional>

namespace kelv {

// Whether the file is there, be it only the placeholder; false where ContentFilePath names none.
[[nodiscard]] bool IsXmlDownloadAvailable();

struct ContentDates
{
    CheckDate today;
    CheckDate lastServerAccess;
    CheckDate fileCreation;
};

// The server is asked every 30 days, but only until the file is `expiration` times that old.
[[nodiscard]] bool IsRefreshDue(const ContentDates& dates, int expiration);

// The refresh rule for the content file.
class CWendraXml
{
public:
    // Despite its name, false when it is time to ask the server.
    [[nodiscard]] static bool IsXMLDateExpire(const CString& modelProfile);
};

// Asks the server whether its content has this version. False when it cannot tell, and in an elevated host, which does
// not ask.
[[nodiscard]] bool IsServerContentVersion(const CString& version);

enum class ContentDownload {
    Deployed,
    Failed,          // The next run tries again.
    NeedsPlaceholder // There is no point in trying at every run.
};

// Fetches the file if the user has accepted the online terms. `onAbandoned` is called, on any thread, when the
// downloader module gives up.
ContentDownload DownloadXmlPlus(const std::function<void()>& onAbandoned);

// Puts an empty file in place, which counts as content that names no link.
bool CreateDummyContentXml();

} // namespace kelv
