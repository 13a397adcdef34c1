// What the simulated printer says to the commands that it is sent. Like the
// rest of the printer's state, what is set here is shared by a test and every
// process of its scenario.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace standin::printer {

// The printer's reply to `sent`; empty when it stays silent. Channel 4 speaks
// SNMP, every other channel plain commands.
std::vector<std::uint8_t> Answer(std::uint32_t channel, std::span<const std::uint8_t> sent);

// Answers every command that begins with `command` ("rj", or "ii\2\0\1\3"s for
// one slot) with `reply`, whether it comes plain or inside SNMP. The longest
// matching beginning counts.
void ScriptAnswer(std::string_view command, std::string_view reply);

// The same with one reply for each arrival; an empty one is silence, and the
// last one repeats.
void ScriptAnswers(std::string_view command, const std::vector<std::string>& replies);

// Leaves every command that begins with `command` unanswered.
void WithholdAnswer(std::string_view command);

// Gives `command` its ordinary answer again.
void RestoreAnswer(std::string_view command);

// The commands that reached the printer, oldest first, without their SNMP
// wrapping.
std::vector<std::string> ReceivedCommands();

// The object identifiers under which a print server takes commands.
enum class PrintServer {
    Current, // both branches; the default
    Old,     // only 1.3.6.1.4.1.5927.1.2.2.40; the other is "no such name"
};
void SetPrintServer(PrintServer kind);

// Sets the content bytes of a MIB object, named in dotted form; an empty value
// makes it "no such name".
void SetMibValue(std::string_view oid, std::string_view value);

// The community that may read MIB objects over the network ("murvel" at first).
// Commands always use "public".
void SetMibCommunity(std::string_view community);

// What the chip of one cartridge holds.
struct CartridgeChip
{
    std::uint16_t ic1 = 0;
    std::uint16_t ic2 = 0;
    std::uint8_t year = 24;
    std::uint8_t month = 6;
    std::string vendor = "NORVO";
    std::string typeCode = "NAVL";
};

// Replaces the cartridges, in slot order. The printer starts with four genuine
// ones.
void SetCartridgeChips(const std::vector<CartridgeChip>& chips);

// The data of the printer's BRS pages, from page 1 (page 0 only announces them), said `copies` times over. With none
// it answers "NA".
void SetBrsPages(const std::vector<std::string>& pages, std::size_t copies = 1);

// What "vi" reports. The serial ID that "cd" reports is that of the model's sample status.
inline constexpr std::string_view kFirmwareVersion = "KV24.06.A1";

} // namespace standin::printer
