#pragma once

// The interface of the driver's downloader module, which fetches files from the maker's servers.

#include <cstddef>
#include <cstdint>

namespace kelv {

enum class DownloadCode : std::int32_t { Package = 9, Version = 17, Content = 18 };
enum class DownloadItemCode : std::int32_t { UnclogTool = 61, Content = 97 };

// The callback ignores other events.
enum class DownloadEvent : std::int32_t {
    Progress = 1, // A 32-bit percentage follows.
    Abandoned = 5,
};

using DownloadCallback = int(void* context, DownloadEvent event, ...);

struct DownloadItem
{
    const wchar_t* softwareName = nullptr;
    std::uint64_t reserved1 = 0;
    DownloadItemCode code{};
    std::int32_t wanted = 1; // The module clears it for an item that it did not obtain.
    std::uint64_t reserved2 = 0;
    wchar_t output[512] = {}; // The path of what was fetched.
};
static_assert(sizeof(DownloadItem) == 1056 && offsetof(DownloadItem, wanted) == 20);

struct DownloadRequest
{
    std::uint64_t reserved1 = 0;
    std::int32_t itemCount = 0;
    std::int32_t reserved2 = 0;
    DownloadItem* items = nullptr;
    const wchar_t* folder = nullptr;
    DownloadCallback* callback = nullptr;
    void* context = nullptr;
    std::uint64_t reserved3 = 0;
    const wchar_t* query = nullptr;
};
static_assert(sizeof(DownloadRequest) == 64 && offsetof(DownloadRequest, query) == 56);

// The export "Download" blocks until the transfer is over, and gives 0 for success. "DL_Cancel" asks it to stop.
using DownloadEntry = std::int64_t(DownloadCode code, DownloadRequest* request);
using DownloadCancelEntry = void();

} // namespace kelv
