#include "standins/printer/chips.h"

#include "standins/printer/answers.h"
#include "standins/printer/printer.h"

#include <string>

namespace standin::printer {
namespace {

constexpr std::uint8_t kLogoFlags = 0x24;
constexpr std::uint8_t kInvalidFlags = 0x39;
constexpr std::uint8_t kBoxLogoFlags = 0x5A;

// No sample model has more than eight slots.
std::uint8_t SlotsWith(const Chips& chips, Chip kind)
{
    std::uint8_t bits = 0;
    for (const auto& [slot, chip] : chips.cartridges) {
        if (chip == kind)
            bits |= 1 << slot;
    }
    return bits;
}

CartridgeChip ChipData(Model model, int slot, Chip kind)
{
    if (kind == Chip::OtherMaker)
        return {.ic1 = 7777, .ic2 = 7, .year = 23, .month = 11, .vendor = "INKMATE"};
    const bool large = model == Model::LargeFormat;
    return {.ic1 = static_cast<std::uint16_t>((large ? 9001 : 401) + slot),
            .ic2 = 1,
            .vendor = kind == Chip::Refilled ? "REINK" : "NORVO",
            .typeCode = "N" + std::to_string((large ? 901 : 401) + slot)};
}

void ScriptSlot(int slot, Chip kind)
{
    const std::string question{'i', 'i', 2, 0, 1, static_cast<char>(slot + 1)};
    if (kind == Chip::Silent)
        WithholdAnswer(question);
    else if (kind == Chip::Invalid)
        ScriptAnswer(question, "ii:NA;\f");
    else
        RestoreAnswer(question);
}

} // namespace

StatusReply FitChips(Model model, const Chips& chips, Condition condition)
{
    StatusReply reply = SampleStatus(model, condition);
    std::vector<CartridgeChip> data;
    for (int slot = 0; slot < std::ssize(reply.inks); ++slot) {
        const Chip kind = chips.cartridges.contains(slot) ? chips.cartridges.at(slot) : Chip::Genuine;
        data.push_back(ChipData(model, slot, kind));
        ScriptSlot(slot, kind);
    }
    SetCartridgeChips(data);

    std::uint8_t boxes = 0;
    for (const int box : chips.otherMakersBoxes)
        boxes |= 1 << box;
    reply.fields[kBoxLogoFlags] = {boxes};
    reply.fields[kInvalidFlags] = {SlotsWith(chips, Chip::Invalid)};
    reply.fields[kLogoFlags] = chips.generation == ChipGeneration::First
                                   ? Bytes{SlotsWith(chips, Chip::OtherMaker), 0, SlotsWith(chips, Chip::Refilled), 0}
                                   : Bytes(4, 0xFF);
    SetStatus(reply.Binary());
    return reply;
}

} // namespace standin::printer
