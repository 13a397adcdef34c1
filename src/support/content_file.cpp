#include "support/content_file.h"

#include "app/application.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/utility_data.h"
#include "ordering/promotion.h"
#include "platform/access_list.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/shared_folder.h"
#include "support/content_loader.h"
#include "support/downloader.h"

#include <shlobj.h>

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kLastServerAccessValue[] = L"ContentXML_LastServerAccess";
constexpr int kRefreshDays = 30;

// Results of the downloader module that do not count as a contact with the server.
constexpr std::int64_t kVersionNotAsked[] = {-8, -7, -6, -5};
constexpr std::int64_t kContentNotAsked[] = {-10, -8, -7, -6, -5, 1};

CString SoftwareName()
{
    return FormatText(L"%s Content", GetApp().baseInfo.modelId);
}

CString SoftwareFolder(const CString& downloadFolder = DownloadFolder())
{
    return JoinPath(downloadFolder, SoftwareName());
}

SYSTEMTIME LocalTime()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

void StampServerAccess()
{
    if (const CString& path = GetApp().baseInfo.currentUserKey; !path.IsEmpty()) {
        CRegistry(HKEY_CURRENT_USER, path, CRegistry::Mode::Open, KEY_ALL_ACCESS)
            .SetBinaryValue(kLastServerAccessValue, BytesOf(LocalTime()));
    }
}

CheckDate DateOf(const SYSTEMTIME& time)
{
    return {.year = time.wYear, .month = time.wMonth, .day = time.wDay};
}

// Nothing without a path: an elevated host may have no file (ContentFilePath).
std::optional<CheckDate> CreationDate(const CString& path)
{
    if (path.IsEmpty())
        return std::nullopt;
    const UniqueHandle file(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILETIME created;
    FILETIME local;
    SYSTEMTIME time;
    if (!file || !GetFileTime(file.Get(), &created, nullptr, nullptr) || !FileTimeToLocalFileTime(&created, &local) ||
        !FileTimeToSystemTime(&local, &time))
        return std::nullopt;
    return DateOf(time);
}

// Other users' hosts read the file, so an elevated host writes it only into the shared data folder, through the
// handles of its judged folders, and only with what it read itself: the user's other programs can add a link to that
// folder, and change what the user's own folders hold.
bool WriteSharedContent(ByteSpan content, const CNestLog& log)
{
    const CString commonData = SpecialFolder(CSIDL_COMMON_APPDATA);
    const CString& driverName = GetApp().baseInfo.driverName;
    const CString target = ContentFilePath();
    if (commonData.IsEmpty() || target.IsEmpty() ||
        !FolderOf(target).EqualsNoCase(FolderOf(UtilityDataFolder(commonData, driverName)))) {
        log.Write(L"[%s] is not the shared data folder's, and is not written\n", target);
        return false;
    }
    const SharedFolder shared(commonData, {L"NORVO", driverName, L"UT"});
    if (shared.Write(kContentFileName, content))
        return true;
    log.Write(L"[%s] was not written: %s, %d\n", target, DistrustText(shared.Verdict()), GetLastError());
    return false;
}

bool DeployContentFile(const CString& source, const CNestLog& log)
{
    if (IsProcessElevated()) {
        const auto content = ReadFileBytes(source, FILE_SHARE_READ);
        return content && WriteSharedContent(*content, log);
    }
    const CString target = ContentFilePath();
    if (!target.IsEmpty() && CreateFolders(FolderOf(target)) && CopyFileW(source, target, FALSE))
        return true;
    log.Write(L"%s was not copied: %d\n", source, GetLastError());
    return false;
}

ContentDownload DownloadAndDeployXml(const std::function<void()>& onAbandoned)
{
    const CNestLog log(L"DownloadAndDeployXml");
    // An elevated host downloads into a folder of its own, which goes with what it holds.
    const PackageFolder folder(log);
    if (folder.Path().IsEmpty())
        return ContentDownload::Failed;
    const auto DownloadXmlCallback = [&](DownloadEvent event, int) {
        if (event == DownloadEvent::Abandoned)
            onAbandoned();
    };
    const auto outcome = Downloader(GetApp().baseInfo.printerName)
                             .Download({.code = DownloadCode::Content,
                                        .item = DownloadItemCode::Content,
                                        .softwareName = SoftwareName(),
                                        .folder = folder.Path(),
                                        .query = L"PR=AIO&PR=INK",
                                        .listener = DownloadXmlCallback});
    if (!outcome || std::ranges::count(kContentNotAsked, outcome->result) != 0)
        return ContentDownload::Failed;

    StampServerAccess();
    if (outcome->result != 0)
        return ContentDownload::NeedsPlaceholder;
    const CString downloaded = JoinPath(SoftwareFolder(folder.Path()), kContentFileName);
    if (!FileExists(downloaded) || ContentFilePath().IsEmpty()) {
        log.Write(L"There is no downloaded file, or no folder for it\n");
        return ContentDownload::Failed;
    }
    return DeployContentFile(downloaded, log) ? ContentDownload::Deployed : ContentDownload::NeedsPlaceholder;
}

} // namespace

bool IsXmlDownloadAvailable()
{
    const CString path = ContentFilePath();
    return !path.IsEmpty() && FileExists(path);
}

bool IsRefreshDue(const ContentDates& dates, int expiration)
{
    const int sinceAccess = DayNumber(dates.today) - DayNumber(dates.lastServerAccess);
    const int fileAge = DayNumber(dates.today) - DayNumber(dates.fileCreation);
    return sinceAccess >= kRefreshDays && fileAge >= 0 && fileAge < std::int64_t{expiration} * kRefreshDays;
}

bool CWendraXml::IsXMLDateExpire(const CString& modelProfile)
{
    const CNestLog log(L"CWendraXml::IsXMLDateExpire");
    const CBaseInfo& printer = GetApp().baseInfo;
    SYSTEMTIME stamp{};
    if (const CRegistry key(HKEY_CURRENT_USER, printer.currentUserKey);
        key.IsOpen() && !key.QueryValue(&stamp, sizeof stamp, kLastServerAccessValue)) {
        log.Write(L"The server has never been asked\n");
        return false;
    }
    const auto created = CreationDate(ContentFilePath());
    return !created ||
           !IsRefreshDue({.today = DateOf(LocalTime()), .lastServerAccess = DateOf(stamp), .fileCreation = *created},
                         ReadIniInt(modelProfile, printer.modelId, L"ContentExpiration"));
}

bool IsServerContentVersion(const CString& version)
{
    // The request for the version names no folder, so the module writes the version file where it likes, which is
    // the user's temporary folder, by path: the user's other programs could make a folder there a link, and have an
    // elevated host make or overwrite a file wherever it may. Such a host takes the answer that the version is not
    // known to be the same, and so downloads the content into a folder of its own when it is due.
    if (IsProcessElevated()) {
        CNestLog(L"IsServerContentVersion").Write(L"An elevated host does not ask the server for the version\n");
        return false;
    }
    const auto outcome =
        Downloader(GetApp().baseInfo.printerName)
            .Download(
                {.code = DownloadCode::Version, .item = DownloadItemCode::Content, .softwareName = SoftwareName()});
    if (!outcome || std::ranges::count(kVersionNotAsked, outcome->result) != 0)
        return false;
    StampServerAccess();
    return outcome->result == 0 && ReadIniString(outcome->output, L"Common", L"NewVersion") == version;
}

ContentDownload DownloadXmlPlus(const std::function<void()>& onAbandoned)
{
    const CNestLog log(L"DownloadXmlPlus");
    if (SettlePromotion(GetApp().baseInfo.printerName))
        return DownloadAndDeployXml(onAbandoned);
    log.Write(L"The user has not accepted the online terms\n");
    return ContentDownload::NeedsPlaceholder;
}

bool CreateDummyContentXml()
{
    const CNestLog log(L"CreateDummyContentXml");
    // An elevated host needs no file of its own to copy nothing from.
    if (IsProcessElevated())
        return WriteSharedContent({}, log);
    const CString folder = JoinPath(SoftwareFolder(), L"DummyContentFile");
    const CString dummy = JoinPath(folder, kContentFileName);
    return CreateFolders(folder) && WriteFileBytes(dummy, {}) && DeployContentFile(dummy, log);
}

} // namespace kelv
