#include "support/downloader.h"

#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/module.h"
#include "status/job_clog_tool.h"

#include <cstdarg>

namespace kelv {
namespace {

int OnDownloadEvent(void* context, DownloadEvent event, ...)
{
    std::va_list arguments;
    va_start(arguments, event);
    const int value = event == DownloadEvent::Progress ? va_arg(arguments, int) : 0;
    va_end(arguments);
    GuardExport([&] { static_cast<const DownloadOrder*>(context)->listener(event, value); });
    return TRUE;
}

} // namespace

Downloader::Downloader(const CString& printerName)
{
    const auto vif = CJobClogUtyTool::GetVifName(printerName);
    if (const CString name = ReadIniString(vif.path, L"DownLoad", L"FRESKADLL"); !name.IsEmpty())
        m_module = LoadModule(JoinPath(vif.folder, name));
}

bool Downloader::OffersDownload() const
{
    DownloadEntry* download = nullptr;
    return FindEntry(m_module.Get(), "Download", download);
}

std::optional<DownloadOutcome> Downloader::Download(const DownloadOrder& order) const
{
    const CNestLog log(L"Downloader::Download");
    DownloadItem item{.softwareName = order.softwareName, .code = order.item};
    DownloadRequest request{.itemCount = 1,
                            .items = &item,
                            .folder = order.folder.IsEmpty() ? nullptr : order.folder.GetString(),
                            .callback = order.listener ? OnDownloadEvent : nullptr,
                            .context = order.listener ? const_cast<DownloadOrder*>(&order) : nullptr,
                            .query = order.query};
    DownloadEntry* download = nullptr;
    std::int64_t result = 0;
    if (!FindEntry(m_module.Get(), "Download", download) ||
        TryForeignCall([&] { result = download(order.code, &request); })) {
        log.Write(L"There is no usable downloader module\n");
        return std::nullopt;
    }
    log.Write(L"Download(%d, %s): %d\n", order.code, order.softwareName, result);
    return DownloadOutcome{.result = result,
                           .obtained = item.wanted != 0,
                           .output = CString::FromField(item.output, std::size(item.output))};
}

void Downloader::Cancel() const
{
    if (DownloadCancelEntry* cancel = nullptr; FindEntry(m_module.Get(), "DL_Cancel", cancel))
        TryForeignCall([=] { cancel(); });
}

CString DownloadFolder()
{
    return JoinPath(TempFolder(), L"NORVO");
}

// The user's environment chooses the user's temporary folder, and any program of the user's may make its NORVO a link
// to an administrator's folder or rewrite the package there once it is downloaded: an elevated host downloads into a
// folder of its own in place of the download folder.
PackageFolder::PackageFolder(const CNestLog& log)
{
    if (!IsProcessElevated()) {
        m_path = DownloadFolder();
        return;
    }
    const CString parent = PrivateFolderParent(true);
    m_private.emplace(parent, PrivateFolderAccessFor(true, ProcessUser()), L"KelvDownload-");
    if (m_private->Fault() == FolderFault::None)
        m_path = m_private->Path();
    else
        log.Write(L"The download folder [%s] in [%s] %s: %d\n", m_private->Path(), parent,
                  DescribeFault(m_private->Fault()), GetLastError());
}

} // namespace kelv
