#pragma once

// Which of a status's warnings to show when there is room for one only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelv {

using WarningCodes = std::vector<std::uint8_t>;

// The subscription warning, else the first code of the earliest category, else the first code. 0 when either list is
// empty.
std::uint8_t SelectWarningCodeByCategory(std::span<const std::uint8_t> codes, std::span<const std::uint8_t> categories);

// Picks a warning by the usual order of categories.
std::uint8_t GetModelIntList(std::span<const std::uint8_t> codes);

struct PairedWarningChoice
{
    std::uint8_t code = 0;
    std::size_t remainingCount = 0; // How many codes there were to pick from; with none, `code` means nothing.
};

// Picks a warning for a model with paired inks (InkWarningType 1), where one of a pair running low is no reason to
// warn.
PairedWarningChoice GetModelIntList2(std::span<const std::uint8_t> codes);

inline constexpr int kPairedInkWarnings = 1;

// Picks in the way that the model's InkWarningType asks for.
std::optional<std::uint8_t> MostUrgentWarning(std::span<const std::uint8_t> codes, int inkWarningType);

std::optional<std::size_t> FindCodeIndex(std::span<const std::uint8_t> codes, std::uint8_t code);

// Removes every low-ink warning.
void RemoveCategory1Codes(WarningCodes& codes);

// Removes one nearly-full warning for each maintenance box.
void RemoveCodes20_22_24(WarningCodes& codes);

} // namespace kelv
