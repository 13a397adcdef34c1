#pragma once

#include "platform/cstring.h"

#include <cstdint>

namespace kelv {

// Whether the user wants to be told when a job seems to have gone to the wrong printer.
bool IsEnablePopUpComErr2(const CString& printerName);

// One bit for each maintenance box, and for each cartridge, that the chip check covers; 0 without XML data.
std::uint16_t GetDependXmlBitMask();
std::uint16_t GetDependXmlWord();

} // namespace kelv
