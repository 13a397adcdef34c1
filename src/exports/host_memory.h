// Handing results to the host: through its pointers, into its buffers, and in blocks that it frees.
#pragma once

#include "comm/printer_reply.h"

#include <windows.h>

#include <span>

namespace kelv {

// Stores a value through a pointer that may be null.
template <typename Target, typename Value>
void SetOut(Target* target, Value value)
{
    if (target)
        *target = static_cast<Target>(value);
}

// A buffer of the host's; empty when either part is missing.
template <typename Element>
std::span<Element> HostBuffer(Element* buffer, const DWORD* size)
{
    return buffer && size ? std::span(buffer, *size) : std::span<Element>();
}

// Gives the host a block with the reply's bytes and a zero, if there are any, or a zeroed block of the announced size
// of a reply whose read then failed. Returns the reply's result, or KELV_E_OUT_OF_MEMORY.
int HandOverReply(const PrinterReply& reply, BYTE** block);
// Frees such a block, in a trace scope of the given name.
void FreeReply(const wchar_t* exportName, BYTE* block) noexcept;

} // namespace kelv
