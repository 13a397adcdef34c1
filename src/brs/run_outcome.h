// Where a BRS run stopped, and why. The numbers are those of the registry value "BRSSubResult".
#pragma once

#include <cstdint>

namespace kelv {

enum class BrsStage : std::uint8_t {
    None = 0,
    ChannelList = 1,
    OpenChannel = 2,
    Status = 4,
    Send = 5,
    Receive = 6,
    Parse = 7,
    Serial = 8,
    WriteFile = 9,
};

// Any other number is a negative result of the communication module or, for a file, a Win32 error.
enum BrsError : std::int32_t {
    kBrsNoError = 0,

    kBrsNoCommunication = 0x1000,
    kBrsAlreadyRunning = 0x1001,

    kBrsNoResultPath = 0x2000,
    kBrsBadPrinter = 0x2001,
    kBrsNoOutputFolder = 0x2004,
    kBrsNoFolderForPath = 0x2005,
    kBrsNoDriverName = 0x2006,
    kBrsNoPortName = 0x2007,
    kBrsNoSystemFolder = 0x2008, // The driver's or Windows'.
    kBrsNoSerial = 0x2009,
    kBrsNoMemory = 0x200A,
    kBrsBadSerial = 0x200B,
    kBrsSnmpMalformed = 0x200C,
    kBrsSnmpRefused = 0x200D,
    kBrsSnmpBindingCount = 0x200E,
    kBrsSnmpNoValue = 0x200F,
    kBrsSnmpShortValue = 0x2010,

    kBrsReplyTooShort = 0x3000,
    kBrsWrongHeader = 0x3001,
    kBrsWrongPage = 0x3002,
    kBrsNoColon = 0x3003,
    kBrsNotAvailable = 0x3004,
    kBrsNoPages = 0x3005,
    kBrsNoSizeTag = 0x3006,
    kBrsBadDataSize = 0x3007,
    kBrsSizeNotClosed = 0x3008,
    kBrsNoDataTag = 0x3009,
    kBrsDataNotClosed = 0x3010,
    kBrsPageNotStored = 0x3011,
    kBrsReplyCutShort = 0x3012,
    kBrsPageCountChanged = 0x3013,
    kBrsFieldsTooShort = 0x3014,
    kBrsBadFirstPageSize = 0x3015,
    kBrsPageSizeChanged = 0x3017,
};

struct BrsOutcome
{
    BrsStage stage = BrsStage::None;
    std::uint32_t page = 0;
    std::int32_t error = kBrsNoError;

    constexpr std::uint32_t SubResult() const
    {
        if (error == kBrsNoError)
            return 0;
        return static_cast<std::uint32_t>(stage) << 24 | (page & 0xFF) << 16 | static_cast<std::uint16_t>(error);
    }

    bool operator==(const BrsOutcome&) const = default;
};

} // namespace kelv
