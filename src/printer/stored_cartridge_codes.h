// The cartridge codes that were last seen in the process's printer, one byte for each ink level.
#pragma once

#include "platform/byte_reader.h"

namespace kelv {

// Nothing for a slot that has no stored code.
std::optional<std::uint8_t> GetCartridgeCodeFromReg(int slot);

// Stores the codes unless they are there already. False when there are too few or the printer has no key.
bool SetCartridgeCodeToReg(ByteSpan codes);

// Whether the model keeps a code for every cartridge that it takes, not only for those in its slots.
bool KeepsAllCartridgeCodes();
// Stores that many; missing ones are 0. False when the printer has no key.
bool SetAllCartridgeCodesToReg(Bytes codes);

// True when the model has slots and each has this code stored.
bool IsSameCartridgeCode(ByteSpan codes);

} // namespace kelv
