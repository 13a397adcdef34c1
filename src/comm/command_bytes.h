// The printer's commands as bytes, and the two ways in which a print server takes them inside SNMP.
#pragma once

#include "platform/byte_reader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace kelv {

struct CSnmpNode;

// The plain form: two letters, the parameters' count in 16 bits, the parameters.
Bytes D4Command(std::string_view letters, ByteSpan parameters);
Bytes D4Command(std::string_view letters, std::initializer_list<std::uint8_t> parameters);

// The functions of the "ex" command that end a wait for a consumable.
enum class ExFunction : std::uint8_t {
    CsicReplacementReset = 25,
    MaintenanceBoxReset = 33,
    InvalidIcReplacementReset = 58,
};

// A printer that takes no D4 commands has its own spelling of a few.
enum class CommandSet { D4, Remote };

namespace command {

inline constexpr std::uint8_t kAllSlots = 0;

Bytes Status();
Bytes SoftReset(CommandSet set);
Bytes JobCancel(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName);
Bytes Ex(ExFunction function, CommandSet set);
Bytes CartridgeCodes();
Bytes AppletData();
// Slots count from 1.
Bytes InkInformation(std::uint8_t slot);
Bytes ShortInkInformation();
Bytes UserMediaName(std::uint8_t number);
// These two give nothing for an argument that the printer does not know.
std::optional<Bytes> Cleaning(std::uint8_t code);
std::optional<Bytes> BlackPrintMode(std::uint8_t mode);

} // namespace command

// The longest command, counted after escaping, that fits the 128 bytes allowed for its object identifier.
inline constexpr std::size_t kMaxEscapedCommandSize = 113;

// A GetRequest for the object of the D4 branch that is named by the command. Both packets escape the command
// themselves.
Bytes SnmpD4Packet(ByteSpan command);

// The same for a print server without that branch.
Bytes SnmpNetWkPacket(ByteSpan command);

// The printer's reply inside a binding of the print server's answer: the value without its first byte. May be empty.
ByteSpan CommandReplyOf(const CSnmpNode& binding);

} // namespace kelv
