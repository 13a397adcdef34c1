#pragma once

// The driver's names for the paper that a status is about. Each call loads the driver's modules.

#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

enum class Country;
struct PaperMismatch;

// The driver's identifier for a paper size that the printer reports. Two codes mean different sizes by country.
std::optional<std::uint32_t> DriverPaperSizeId(std::uint8_t sizeCode, Country country);

// Empty when the driver has no name for it.
CString PaperPathName(std::uint16_t paperPath);
// The resource module has a wording for a size without a name.
CString PaperSizeName(std::uint8_t sizeCode);
// A line for the size and one for the media, each only if the driver can name it.
CString PaperSettingLines(const PaperMismatch& paper);

} // namespace kelv
