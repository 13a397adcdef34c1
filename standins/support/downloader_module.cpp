#include "platform/files.h"
#include "platform/format.h"
#include "standins/support/downloader.h"
#include "standins/support/unclog_tool.h"

#include <atomic>
#include <filesystem>

using namespace kelv;
using namespace standin::downloader;

namespace {

std::atomic<bool> g_isCancelled = false;

template <typename... Values>
void Notify(const DownloadRequest& request, DownloadEvent event, Values... values)
{
    if (request.callback)
        request.callback(request.context, event, values...);
}

bool Transfer(const DownloadRequest& request)
{
    constexpr DWORD kPollMs = 20;
    const bool abandons = request.callback && State().Number(L"Abandon");
    Notify(request, DownloadEvent::Progress, 50);
    if (abandons)
        Notify(request, DownloadEvent::Abandoned);
    while (State().Number(L"Hold") && !g_isCancelled)
        Sleep(kPollMs);
    if (abandons || g_isCancelled)
        return false;
    Notify(request, DownloadEvent::Progress, 100);
    return true;
}

// Gives the path of the information file.
CString Deliver(DownloadCode code, const DownloadRequest& request, const DownloadItem& item)
{
    const CString folder = JoinPath(request.folder ? CString(request.folder) : TempFolder(), item.softwareName);
    const CString elsewhere = code == DownloadCode::Package ? State().Text(L"InformationFolder") : CString();
    const CString information = JoinPath(elsewhere.IsEmpty() ? folder : elsewhere, L"Information.ini");
    CreateFolders(FolderOf(information));
    const auto write = [&](const wchar_t* key, const CString& value) {
        WritePrivateProfileStringW(L"Common", key, value, information);
    };
    CreateFolders(folder);
    if (code == DownloadCode::Version) {
        write(L"NewVersion", State().Text(L"Version"));
        return information;
    }
    std::filesystem::copy(ServerFolder(item.code).View(), folder.View(),
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
    if (code == DownloadCode::Package) {
        standin::unclog_tool::KeepTheMachinesRoots();
        write(L"Installer", folder + L'\\' + State().Text(L"Installer"));
        write(L"SilentInstallEx", State().Text(L"Parameters"));
    }
    return information;
}

} // namespace

extern "C" std::int64_t Download(DownloadCode code, DownloadRequest* request)
{
    DownloadItem& item = *request->items;
    g_isCancelled = false;
    State().Record(L"Calls", FormatText(L"%d %s (%d)", code, item.softwareName, item.code));
    State().SetText(L"Folder", request->folder ? request->folder : L"");
    int result = State().Number(L"Result");
    if (result == 0 && std::filesystem::is_empty(ServerFolder(item.code).View()))
        result = kNotOnServer;
    if (result == 0 && !Transfer(*request))
        result = kCancelled;
    if (result == 0)
        Deliver(code, *request, item).CopyTo(item.output);
    else
        item.wanted = 0;
    return result;
}

extern "C" void DL_Cancel()
{
    State().Record(L"Calls", L"DL_Cancel");
    g_isCancelled = true;
}
