#include "comm/qb_channel.h"

#include "comm/qb_api_base.h"
#include "comm/status_channels.h"
#include "common/trace_log.h"

#include <algorithm>

namespace kelv {

CQbApiChannel::CQbApiChannel(NameMode mode, const CString& name, std::uint32_t channel) : m_nameMode(mode)
{
    if (IsEnabled() && (mode == NameMode::Port || mode == NameMode::Printer))
        m_name = name;
    if (channel != QBCH_NONE)
        SelectChannel(channel, QBMODE_COMMAND);
}

std::uint32_t CQbApiChannel::EnumStatusChannel(int index)
{
    const CNestLog log(L"CQbApiChannel::EnumStatusChannel");
    return index >= 0 && index < std::ssize(kStatusChannels) ? kStatusChannels[index].number : QBCH_NONE;
}

bool CQbApiChannel::QueryChannelList()
{
    CNestLog log(L"CQbApiChannel::QBGetAvailableChannel");
    if (QBGetAvailableChannel(m_nameMode, Name()) <= 0)
        return false;
    for (const QbChannelEntry& entry : ChannelList())
        log.Write(L"Channel = %#x, Mode = %#x\n", entry.number, entry.mode);
    return true;
}

ChannelResult CQbApiChannel::SelectChannel(std::uint32_t channel, std::uint16_t modeBits)
{
    CNestLog log(L"CQbApiChannel::SelectChannel");
    log.Write(L"SelChannel = %#x, SelMode = %#x\n", channel, modeBits);
    if (IsOpen())
        return ChannelResult::Error;

    if (ChannelList().empty() && !QueryChannelList()) {
        log.Write(L"failed QBGetAvailableChannel()\n");
        m_selected = QbChannelEntry();
        return ChannelResult::Error;
    }

    // Only the first record of a number counts.
    const auto entry = std::ranges::find(ChannelList(), channel, &QbChannelEntry::number);
    const QbChannelEntry chosen = entry != ChannelList().end() && entry->Offers(modeBits) ? *entry : QbChannelEntry();
    m_selected = chosen;
    log.Write(L"result get channel: Channel = %#x, Mode = %#x\n", chosen.number, chosen.mode);
    return IsSelected() ? ChannelResult::Yes : ChannelResult::No;
}

int CQbApiChannel::OpenChannel()
{
    CNestLog log(L"CQbApiChannel::OpenChannel");
    if (!IsSelected())
        return 0;
    // Opening again would lose the handle of the open channel.
    if (IsOpen())
        return m_hChannel;

    const int handle = QBOpenChannel(m_nameMode, Name(), SelectedChannel().number);
    // A handle of 0 is no channel: callers take only one above 0 as open, and kept, it would refuse every later
    // selection and be handed to the module to close.
    m_hChannel = handle != 0 ? handle : kNoChannel;
    log.Write(L"m_hChannel : %d\n", handle);
    return handle;
}

void CQbApiChannel::CloseChannel()
{
    if (const int handle = m_hChannel.exchange(kNoChannel); handle > 0)
        QBCloseChannel(handle);
}

void CQbApiChannel::CancelAndCloseChannel()
{
    if (IsOpen())
        QBReceiveCancel(m_hChannel);
    CloseChannel();
}

int CQbApiChannel::SetOption(int option, std::span<std::uint8_t> value)
{
    return Layer().QBSetOption(m_hChannel, option, value);
}

} // namespace kelv
