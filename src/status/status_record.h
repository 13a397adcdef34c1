#pragma once

// No Windows header here: the reply decoders also build natively.

#include "status/printer_codes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelv {

inline constexpr std::size_t kMaxInkSlots = 20;
inline constexpr std::size_t kMaxMaintenanceBoxes = 10;
inline constexpr std::size_t kMaxBoxCounters = 20;
inline constexpr std::size_t kMaxPaperSettings = 10;
inline constexpr std::size_t kMaxPaperSources = 3;
inline constexpr std::size_t kMaxJobDataSize = 33;
inline constexpr std::size_t kMaxFatalErrorSize = 5;

struct InkSlot
{
    std::uint8_t level = 0; // See ink_level.
    std::uint16_t cartridgeCode = 0;
    std::uint16_t colorCode = 0;
    std::uint8_t cartridgeSize = kNoCode; // The extra byte of a four-byte ink entry.
};

// A field of any length read as one big-endian number, of which the last four
// bytes count.
struct FlagField
{
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFF;

    std::uint32_t length = 0;
    std::uint32_t value = 0;
};

struct SerialField
{
    std::uint32_t length = 0; // As the reply states it, so possibly more than `bytes` holds.
    std::array<std::uint8_t, 20> bytes;

    SerialField() { bytes.fill(kNoCode); }
};

// Printers may send other units; the amounts are then unknown.
enum class PaperRemainUnit : std::uint8_t { Centimetres = 0, Feet = 1, Sheets = 2 };

struct PaperRemain
{
    bool reported = false;
    PaperRemainUnit unit = PaperRemainUnit::Centimetres;
    std::array<std::uint16_t, 2> amounts{}; // First and second roll, ready to
                                            // show: no byte swap is left to do.
};

// The paper that the printer's panel has registered for one source.
struct PaperSetting
{
    static constexpr std::uint8_t kCustomSize = 'c';
    static constexpr std::uint8_t kTenthsOfMillimetre = 0;
    static constexpr std::uint8_t kHundredthsOfInch = 1;

    std::uint16_t sourceCode = 0;
    std::uint8_t mediaCode = 0;
    std::uint8_t sizeCode = 0;
    std::uint8_t unit = 0;
    std::uint16_t width = 0;
    std::uint16_t length = 0;
};

// What a large-format printer says of one source.
struct PaperSource : PaperSetting
{
    std::uint8_t userMediaNumber = 0;  // 0: none.
    bool loaded = false;               // Without paper, size and remaining amount mean nothing.
    std::uint32_t extendedMediaId = 0; // From version 3 on; 0: none.
    bool isReady = false;              // The paper state is exactly "loaded", not just any with paper.
    bool isCurrentRoll = false;        // From version 4 on: the roll that is fed when a job leaves the choice open.
};

struct MediaInfoV2
{
    std::uint8_t version = 0;
    std::uint8_t sourceCount = 0;
    std::array<PaperSource, kMaxPaperSources> sources{};
};

// The paper that a paper-settings error is about. The form says which of the
// other members the printer sent.
struct PaperMismatch
{
    std::uint8_t form = kNoCode;
    std::uint8_t mediaCode = kNoCode;
    std::uint8_t sizeCode = kNoCode;
    std::uint8_t cause = kNoCode; // Only in the long variant of form 0.
    std::uint16_t value = 0;      // Only in form 2.
};

struct BoxCounter
{
    static constexpr std::uint8_t kNearlyFull = 1;
    static constexpr std::uint8_t kFull = 2;

    std::uint8_t state = 0;
    std::uint8_t resettable = 0; // Not 0: it is.
};

struct Battery
{
    bool present = false; // The reply describes this battery.
    bool inUse = false;
    bool installed = false;
    bool charging = false;
    std::uint8_t level = 0;
    bool levelValid = false;
    std::uint8_t detail = 0;
};

struct SubscriptionInfo
{
    std::uint8_t contractState = 0; // Byte 2; 0: no contract.
    std::uint8_t notice = 0;        // Byte 3.
    std::int32_t errorNumber = 0;   // Bytes 4 to 7.
};

// The status record: one decoded status reply. Comments give the id of the
// binary field and the key of the text field that fill a member. A new record
// reads as "no status". No count exceeds its array.
struct QO_PRINTER_STATUS
{
    // Bits of bodyInfo, bodyInfo2 and supplyDisplay.
    static constexpr std::uint8_t kPaperWidthSensorOn = 0x08;
    static constexpr std::uint8_t kReelAlert = 0x20;
    static constexpr std::uint8_t kStackerPresent = 0x10;
    static constexpr std::uint8_t kHideInkLevels = 0x01;
    static constexpr std::uint8_t kSuppressSupplyWarnings = 0x02;
    // Values of inkSet.
    static constexpr std::uint8_t kFirstInkSet = '1';
    static constexpr std::uint8_t kSecondInkSet = 'Q';

    std::vector<std::uint8_t> statusCodes{kNoCode}; // 0x01, ST
    std::vector<std::uint8_t> errorCodes{kNoCode};  // 0x02, ER
    std::vector<std::uint8_t> warningCodes;         // 0x04, WR

    std::array<InkSlot, kMaxInkSlots> inks{};     // 0x0F
    std::uint8_t inkLevelCount = 0;               // 0x0F, IQ
    std::uint8_t inkCodeCount = 0;                // 0x0F, INK
    std::uint8_t inkSet = 0;                      // 0x27
    std::uint8_t supplyDisplay = kNoCode;         // 0x0A; test its bits with HasSupplyDisplayBit.
    std::uint8_t inkConsumptionCounterLength = 0; // 0x4B; only 1 is valid.
    std::uint8_t inkConsumptionCounter = kNoCode; // 0x4B
    bool hasRankField = false;                    // 0x2F
    SubscriptionInfo subscription;                // 0x54

    // Worked out when the status object is made. inkFlags has, for slot i: bit i
    // empty, 12+i unreadable or missing, 24+i initial fill, 36+i unrecognised,
    // 48+i not genuine. inkFlags2 has bit i for "not set".
    std::uint64_t inkFlags = 0;
    std::uint64_t inkFlags2 = 0;
    std::uint64_t warningFlags = 0;

    FlagField inkLogoFlags;                                       // 0x24
    FlagField inkRcCode{.value = FlagField::kAbsent};             // 0x0E
    FlagField invalidCartridgeFlags{.value = FlagField::kAbsent}; // 0x39
    FlagField boxLogoFlags;                                       // 0x5A
    FlagField boxRcCode{.value = FlagField::kAbsent};             // 0x2A
    std::uint8_t textRcCode = kNoCode;                            // RC

    std::uint8_t boxCount = 0;                                // 0x0D
    std::array<std::uint8_t, kMaxMaintenanceBoxes> boxLevels; // 0x0D: percent left, or a supply_letter.
    std::uint8_t boxCountersLength = 0;                       // 0x37, as the reply states it,
    std::uint8_t boxCounterSize = 0;                          // and likewise the size of an element.
    std::vector<BoxCounter> boxCounters;                      // 0x37
    std::vector<std::uint32_t> wasteInkCounters;              // 0x4D

    bool cancelRequested = false;      // 0x13, CA
    std::uint32_t jobId = 0;           // 0x19
    std::vector<std::uint8_t> jobData; // 0x19: what follows the job id (the sending host).

    std::uint16_t paperPath = 0;             // 0x06: the paper source in use.
    bool discTrayOrRollAlert = false;        // 0x06: the disc tray is in use or, on a model without one, a roll.
    bool rollPaperAlert = false;             // No field sets it.
    bool photoPaperAlert = false;            // No field sets it.
    bool feederTrayAlert = false;            // 0x06
    PaperMismatch paperMismatch;             // 0x07
    PaperRemain paperRemain;                 // 0x21
    std::uint16_t paperWidthDots = 0;        // 0x2C, ready to use.
    std::uint8_t mediaKind = 0;              // 0x2D, byte 0
    std::uint8_t mediaValue = 0;             // 0x2D, byte 1
    std::vector<PaperSetting> paperSettings; // 0x3F, unless large-format
    MediaInfoV2 mediaInfo;                   // 0x3F, large-format

    std::uint8_t bodyInfo = kPaperWidthSensorOn; // 0x28, first byte
    std::uint8_t bodyInfo2 = kStackerPresent;    // 0x28, second byte
    std::array<Battery, 2> batteries{};          // 0x22
    SerialField serialNumber;                    // 0x1F
    SerialField serialId;                        // 0x40

    std::uint8_t fatalErrorLength = 0;                         // 0x25, as the reply states it.
    std::array<std::uint8_t, kMaxFatalErrorSize> fatalError{}; // 0x25

    // These choose among the options that ErrorInfo.xml has for an error.
    std::uint8_t paperErrorPlace = 0;      // 0x35: paper jam, paper out.
    std::uint8_t openCover = 0;            // 0x3E
    std::uint8_t blackPrintMode = kNoCode; // 0x4E; 2: printing with one black ink.
    std::uint8_t error55Detail = 0;        // 0x3B
    std::uint8_t error2B4DDetail = 0;      // 0x5D

    // Decoded, but of no known meaning.
    std::uint8_t field17 = kNoCode;
    std::optional<std::uint8_t> field33;

    QO_PRINTER_STATUS() { boxLevels.fill(kNoCode); }

    void Reset() { *this = {}; }

    std::uint8_t FirstStatusCode() const { return statusCodes.empty() ? kNoCode : statusCodes.front(); }
    std::uint8_t FirstErrorCode() const { return errorCodes.empty() ? kNoCode : errorCodes.front(); }
    bool HasWarning(std::uint8_t code) const { return std::ranges::find(warningCodes, code) != warningCodes.end(); }
    bool HasSupplyDisplayBit(std::uint8_t bit) const { return supplyDisplay != kNoCode && (supplyDisplay & bit) != 0; }

    // The slots for which the printer sent a level.
    std::span<const InkSlot> ReportedInks() const
    {
        return std::span(inks).first(std::min<std::size_t>(inkLevelCount, inks.size()));
    }

    std::span<const std::uint8_t> ReportedBoxLevels() const
    {
        return std::span(boxLevels).first(std::min<std::size_t>(boxCount, boxLevels.size()));
    }
};

} // namespace kelv
