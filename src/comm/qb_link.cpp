/*
 * Holds the two helpers shared by users of a QbLink: one traces a guarded call's exception, the
 * other turns a raw channel list into records.
 */
#include "comm/qb_link.h"

#include "common/trace_log.h"

#include <algorithm>
#include <cstring>

namespace kelv {

int TraceIfException(CNestLog& log, const wchar_t* call, int result)
{
    if (result == QBER_EXCEPTION)
        log.Write(L"Exception Error : %s\n", call);
    return result;
}

std::vector<QbChannelEntry> ParseChannelList(std::span<const std::uint8_t> bytes, int count)
{
    const auto claimed = static_cast<std::size_t>(std::max(count, 0));
    // The smaller bound wins: a count of 5 with 20 bytes gives 2 records, and a negative count,
    // such as an error code, gives none.
    std::vector<QbChannelEntry> channels(std::min(claimed, bytes.size() / sizeof(QbChannelEntry)));
    if (!channels.empty())
        std::memcpy(channels.data(), bytes.data(), channels.size() * sizeof(QbChannelEntry));
    return channels;
}

} // namespace kelv
