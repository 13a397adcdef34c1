#pragma once

#include "comm/qb_interface.h"

namespace kelv {

/// How the status that a channel gives is to be read.
enum class ReplyKind : std::uint16_t { None = 0, StatusReply = 1, PortStatus = 2 };

struct StatusChannel
{
    ReplyKind replyKind;
    std::uint32_t number;
};

/// The channels that can give a status, in the order in which they are tried.
inline constexpr StatusChannel kStatusChannels[] = {
    {ReplyKind::StatusReply, QBCH_NETWORK}, {ReplyKind::StatusReply, QBCH_D4},
    {ReplyKind::StatusReply, QBCH_NOT_D4},  {ReplyKind::StatusReply, QBCH_REMOTE},
    {ReplyKind::StatusReply, QBCH_DATA},    {ReplyKind::PortStatus, QBCH_PORT_STATUS},
};

constexpr ReplyKind ReplyKindOf(std::uint32_t channel)
{
    for (const StatusChannel& row : kStatusChannels) {
        if (row.number == channel)
            return row.replyKind;
    }
    return ReplyKind::None;
}

} // namespace kelv
