// The cartridge codes that were last seen in the process's printer, one byte for each ink level.
#pragma once

#include "platform/byte_reader.h"

namespace kelv {

// Nothing for a slot that has no stored code.
std::optional<std::uint8_t> GetCartridgeCodeFromReg(int slot);

// Stores the codes unless they are there already. False when there are too few or the printer has no key.
bool SetCartridgeCodeToReg(ByteSpan codes);

// True when the model has slots and each has this code stored.
bool IsSameCartridgeCode(ByteSpan codes);

} // namespace kelv
