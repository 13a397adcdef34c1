#include "statuswindow/fresh_status.h"

#include "comm/qb_stat_channel.h"
#include "status/status_info.h"

namespace kelv {

std::unique_ptr<CPrinterStatus> ReadStatusAs(StatusNumber number, CQbStatChannel& reader, const CStatusInfo& maker)
{
    if (!reader.IsOpen() && reader.OpenStatusChannel() != ChannelResult::Yes)
        return nullptr;
    // Not a polling reader's override, which would leave the reply in the printer's key.
    if (reader.CQbStatChannel::GetPrinterStatus() != kStatusRead)
        return nullptr;
    const QbChannelEntry channel = reader.SelectedChannel();
    return maker.CreateStatusObject({channel.number, reader.StatusData(), number, channel.IsNetwork()});
}

} // namespace kelv
