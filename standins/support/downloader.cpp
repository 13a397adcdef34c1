#include "standins/support/downloader.h"

#include "platform/files.h"
#include "platform/format.h"

namespace standin::downloader {

std::string SampleContent()
{
    return std::string(kelv::AsText(kelv::ReadFileBytes(BinFolder() + L"\\support\\Content.xml").value()));
}

void PublishContent(std::string_view xml, const CString& version)
{
    kelv::WriteFileBytes(ServerFolder(kelv::DownloadItemCode::Content) + L"\\Content.xml", kelv::AsBytes(xml));
    State().SetText(L"Version", version);
}

void FailWith(int result)
{
    State().SetNumber(L"Result", result);
}

void Hold(bool hold)
{
    State().SetNumber(L"Hold", hold);
}

void Abandon(bool abandon)
{
    State().SetNumber(L"Abandon", abandon);
}

std::vector<CString> Calls()
{
    return State().Lines(L"Calls");
}

CString LastFolder()
{
    return State().Text(L"Folder");
}

CString ServerFolder(kelv::DownloadItemCode item)
{
    const CString folder = kelv::FormatText(L"%s\\DownloadServer\\%d", kFolder, item);
    kelv::CreateFolders(folder);
    return folder;
}

} // namespace standin::downloader
