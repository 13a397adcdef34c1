#pragma once

// The bytes with which a printer reports its condition. A printer may send
// codes that have no name here; what those mean is up to its ErrorInfo.xml.

#include <cstdint>

namespace kelv {

// Stands where the printer sent no code.
inline constexpr std::uint8_t kNoCode = 0xFF;

namespace status_code {
inline constexpr std::uint8_t kError = 0x00; // The first error code says which.
inline constexpr std::uint8_t kBusy = 0x02;
inline constexpr std::uint8_t kPrinting = 0x03;
inline constexpr std::uint8_t kReady = 0x04;
inline constexpr std::uint8_t kCleaning = 0x07;
inline constexpr std::uint8_t kInkNotSet = 0x08; // The first ink charge is still to be done.
inline constexpr std::uint8_t kShuttingDown = 0x0A;
} // namespace status_code

namespace error_code {
inline constexpr std::uint8_t kFatal = 0x00; // Its ErrorInfo.xml entry also serves every code that has none.
inline constexpr std::uint8_t kOtherInterface = 0x01;
inline constexpr std::uint8_t kCoverOpen = 0x02;
inline constexpr std::uint8_t kPaperJam = 0x04;
inline constexpr std::uint8_t kInk = 0x05; // The slots' levels say what is wrong.
inline constexpr std::uint8_t kPaperOut = 0x06;
inline constexpr std::uint8_t kPaperSettings = 0x0C;
inline constexpr std::uint8_t kMaintenanceBoxFull = 0x10;
inline constexpr std::uint8_t kMaintenanceBoxFault = 0x22;
inline constexpr std::uint8_t kPaperSource = 0x29; // The paper path says which source.
inline constexpr std::uint8_t kError2B = 0x2B;
inline constexpr std::uint8_t kLastMaintenanceBoxFault = 0x2D;
inline constexpr std::uint8_t kMiddleMaintenanceBoxFault = 0x3A;
inline constexpr std::uint8_t kMaintenanceBoxNotSet = 0x3C;
inline constexpr std::uint8_t kBlackPrintOffer = 0x47; // An ink is out, but the job could go on in black.
inline constexpr std::uint8_t kMaintenanceBoxNearlyFull = 0x4A;
inline constexpr std::uint8_t kError4D = 0x4D;
inline constexpr std::uint8_t kError55 = 0x55;
inline constexpr std::uint8_t kPaperSource2 = 0x59;
inline constexpr std::uint8_t kMaintenanceBoxNearlyFull2 = 0x73;
inline constexpr std::uint8_t kMaintenanceBoxFull2 = 0x74;
inline constexpr std::uint8_t kSubscription = 0x7F;
} // namespace error_code

// The high four bits of a warning code are its category.
namespace warning_code {
inline constexpr std::uint8_t kPaperLow = 0x00;
inline constexpr std::uint8_t kInkLow = 0x10;                  // Plus the slot.
inline constexpr std::uint8_t kFirstMaintenanceBoxLow = 0x20;  // The left or only box.
inline constexpr std::uint8_t kLastMaintenanceBoxLow = 0x22;   // The right box.
inline constexpr std::uint8_t kMiddleMaintenanceBoxLow = 0x24; // The centre box of three.
inline constexpr std::uint8_t kInkVeryLow = 0x30;              // Plus the slot.
inline constexpr std::uint8_t kSubscription = 0x4E;
inline constexpr std::uint8_t kInkSupplyEnd = 0xA0;
} // namespace warning_code

// What a reply holds in place of the level of an ink or a maintenance box.
namespace supply_letter {
inline constexpr std::uint8_t kInitialFill = 'f';
inline constexpr std::uint8_t kNotGenuine = 'g';
inline constexpr std::uint8_t kUnrecognised = 'i';
inline constexpr std::uint8_t kMissing = 'n';
inline constexpr std::uint8_t kReadError = 'r';
inline constexpr std::uint8_t kNotSet = 's';
inline constexpr std::uint8_t kWriteError = 'w';
} // namespace supply_letter

// The level of a decoded ink slot: a percentage, or one of the conditions above
// kFull.
namespace ink_level {
inline constexpr std::uint8_t kEmpty = 0;
inline constexpr std::uint8_t kFull = 100;
inline constexpr std::uint8_t kChipError = 249;    // 'r' and 'w' where ICViewType2 is set.
inline constexpr std::uint8_t kInitialFill = 250;  // 'f'
inline constexpr std::uint8_t kNotGenuine = 251;   // 'g'
inline constexpr std::uint8_t kNotSet = 252;       // 's'
inline constexpr std::uint8_t kUnrecognised = 253; // 'i'
inline constexpr std::uint8_t kUnreadable = 254;   // 'n', 'r' and 'w' where ICViewType2 is not set.
inline constexpr std::uint8_t kMissing = 255;      // 'n' where ICViewType2 is set.
} // namespace ink_level

} // namespace kelv
