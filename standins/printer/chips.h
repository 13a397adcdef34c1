// Puts cartridges and maintenance boxes of any origin into the simulated printer:
//
//     FitChips(Model::Desktop, {.cartridges = {{2, Chip::Refilled}}});
#pragma once

#include "standins/printer/status_reply.h"

#include <map>
#include <set>

namespace standin::printer {

enum class Chip {
    Genuine,
    OtherMaker, ///< Vendor "INKMATE", and numbers that the driver does not know.
    Refilled,   ///< The original numbers under the vendor "REINK".
    Invalid,    ///< Its data cannot be read.
    Silent,     ///< The question about it gets no answer at all.
};

enum class ChipGeneration {
    First,  ///< The printer judges the chips and says so in its status.
    Second, ///< Its status names only invalid chips: the host has to judge the chip data.
};

struct Chips
{
    std::map<int, Chip> cartridges{}; ///< By slot, from 0. The others are genuine.
    std::set<int> otherMakersBoxes{};
    ChipGeneration generation = ChipGeneration::First;
};

/// Sets the chip data, and a status that agrees with it. That status is returned, for a test to vary and set again.
StatusReply FitChips(Model model, const Chips& chips, Condition condition = Condition::Ready);

} // namespace standin::printer
