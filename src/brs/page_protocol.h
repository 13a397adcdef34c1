// The bytes of the BRS exchange: requests for pages, and what the printer says.
#pragma once

#include "brs/run_outcome.h"
#include "platform/byte_reader.h"

namespace kelv {

enum BrsVersion { BRS_VER_1 = 1, BRS_VER_2 = 2 };

// Bytes from a reply, which they outlive, or the reason why there are none.
struct BrsPayload
{
    BrsError error = kBrsNoError;
    Bytes data{};
};

// What host and printer have agreed on so far. Page 0 announces how many pages follow it, and their size.
struct BrsPageProtocol
{
    static constexpr std::uint16_t kFirstPageSizeOverSnmp = 254;

    bool isD4Listed = false; // Chooses the command: "bz" and not "PI".
    BrsVersion m_nBrsVer = BRS_VER_1;
    std::uint16_t firstPageSize = 0xFFFF;
    std::uint16_t pageSize = 486;
    std::uint16_t nModeMax = 0; // The number of the last page.

    Bytes Request(std::uint16_t page) const;
    // A valid page need not have data. What page 0 announces is taken over only when it is valid.
    BrsPayload Parse(std::uint16_t page, ByteSpan reply);
};

// The serial number in a binary status reply.
std::optional<ByteSpan> FindSerialField(ByteSpan status);

// Whether the command set of a device ID has "D4".
bool DeviceIdListsD4(std::string_view deviceId);

// The printer's reply inside a print server's SNMP response.
BrsPayload UnwrapSnmpReply(ByteSpan packet);

} // namespace kelv
