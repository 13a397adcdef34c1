#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"
#include "platform/private_folder.h"
#include "support/downloader_interface.h"

#include <functional>
#include <optional>

namespace kelv {

class CNestLog;

struct DownloadOrder
{
    DownloadCode code;
    DownloadItemCode item;
    CString softwareName;
    CString folder{};
    const wchar_t* query = nullptr;
    // Called on any thread. The value is that of DownloadEvent::Progress.
    std::function<void(DownloadEvent event, int value)> listener{};
};

struct DownloadOutcome
{
    std::int64_t result; // The module's.
    bool obtained;
    CString output;
};

// The downloader module of a printer's driver, loaded for as long as the object lives.
class Downloader
{
public:
    explicit Downloader(const CString& printerName);

    bool IsLoaded() const { return static_cast<bool>(m_module); }
    // Whether the module has the "Download" export.
    bool OffersDownload() const;

    // Nothing when the module or its export is missing, or raises an exception.
    std::optional<DownloadOutcome> Download(const DownloadOrder& order) const;
    // Asks a download that any object of the process runs to stop.
    void Cancel() const;

private:
    UniqueModule m_module;
};

// The folder for all downloads, without a closing backslash; empty when the user has no temporary folder.
[[nodiscard]] CString DownloadFolder();

// The folder that a download is made into, such as the unclog tool's package, whose installer is checked there, or the
// support content, for as long as the object lives. For a host whose token is the user's, the download folder. For an
// elevated host, a PrivateFolder made for that one download beside its run folders, which the user's programs can
// neither fill nor make a link: the downloader module runs with the host's rights, and the package's information file
// chooses what runs.
class PackageFolder : Pinned
{
public:
    explicit PackageFolder(const CNestLog& log);

    // Empty when there is none to use.
    [[nodiscard]] const CString& Path() const { return m_path; }

private:
    std::optional<PrivateFolder> m_private;
    CString m_path;
};

} // namespace kelv
