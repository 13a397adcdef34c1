// Builds the status replies of the simulated printer:
//
//     auto reply = SampleStatus(Model::Desktop, Condition::Printing);
//     reply.inks[1].level = 'g';
//     reply.fields[0x24] = {0x02};
//     SetStatus(reply.Binary());
//
// It shares no code with the library's decoders, which it is there to check.
#pragma once

#include "standins/driver/driver_package.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace standin::printer {

using Bytes = std::vector<std::uint8_t>;

/// A binary reply around a field area that is taken as it stands, well formed or not.
Bytes BinaryReply(const Bytes& fieldArea);

struct StatusReply
{
    struct Ink
    {
        std::uint8_t cartridgeCode = 0;
        std::uint8_t colorCode = 0;
        std::uint8_t level = 0; ///< Percent, or a letter such as 'n' for a missing cartridge.
    };

    std::uint8_t status = 0x04;
    std::optional<std::uint8_t> error{};
    Bytes warnings{};
    std::vector<Ink> inks{};
    Bytes boxLevels{};                      ///< Percent left, or a letter.
    std::map<std::uint8_t, Bytes> fields{}; ///< The data of any other field, by its id.

    Bytes Binary() const;
    /// The text form has no place for boxes, other fields, or letters other than 'n', 'r', 'w' and 'i'.
    Bytes Text() const;
};

/// The ink in question is the third, magenta; the box is the first.
enum class Condition { Ready, Printing, PaperOut, PaperJam, CoverOpen, InkLow, InkOut, MaintenanceBoxFull };

/// What a sample model reports, with its inks, boxes, paper and serial number.
StatusReply SampleStatus(Model model, Condition condition = Condition::Ready);

} // namespace standin::printer
