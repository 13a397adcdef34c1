// The printer's replies to questions about its cartridges.
// No Windows header here: these decoders also build natively.
#pragma once

#include "platform/byte_reader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelv {

// What the chip of one cartridge holds. An item that the reply lacks stays all ones.
struct CsicCartridgeData
{
    std::uint8_t Format = 0xFF; // 0: there is no chip data.
    std::uint8_t Pdy = 0xFF;    // Year and month of production.
    std::uint8_t Pdm = 0xFF;
    std::uint16_t Ic1 = 0xFFFF; // These two identify the product.
    std::uint16_t Ic2 = 0xFFFF;
    std::uint8_t Ik1 = 0xFF;
    std::uint8_t Ik2 = 0xFF;
    std::wstring Log{}; // The vendor.
};

bool IsGenuineVendor(const CsicCartridgeData& chip);

std::optional<std::uint8_t> HexPairToByte(std::uint8_t high, std::uint8_t low);

// Decodes a chip-data reply; true when it was read up to its end mark. A reply without the frame leaves the record
// alone; after any other fault it holds the items that came before.
bool AnalyzeInfomationData(ByteSpan reply, CsicCartridgeData& record);

// The product code of each slot from a cartridge-code reply; empty where there is none.
std::vector<std::string> SetTcode(ByteSpan reply, int slotCount);

enum class IrReply { Malformed = -1, NotAvailable = 0, Decoded = 1 };

// The numbers of an "IR:" reply: two, or one for each slot.
IrReply AnalyzeIrReply(ByteSpan reply, std::uint32_t& first, std::uint32_t& second);
IrReply AnalyzeIrReplyPerInk(ByteSpan reply, std::span<std::uint32_t> values);

} // namespace kelv
