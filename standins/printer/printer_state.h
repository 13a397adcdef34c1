// What the communication module does to the printer's state. Tests use printer.h.
#pragma once

#include "standins/printer/printer.h"

namespace standin::printer {

/// Counts the call and plays the fault that is due. Gives the result to answer with, if the fault has one.
std::optional<int> BeginCall(Call call, int* size = nullptr);

void NoteAddress(int nameMode, const char* name);
void NoteSent(std::uint32_t channel, std::span<const std::uint8_t> bytes);

/// Handles are above 0 and never used twice.
int AddOpenChannel(std::uint32_t channel);
std::optional<std::uint32_t> ChannelOfHandle(int handle);
void RemoveOpenChannel(int handle);

/// The reply that waits on an open channel; empty when there is none.
Bytes PendingReply(int handle);
void SetPendingReply(int handle, std::span<const std::uint8_t> reply);

} // namespace standin::printer
