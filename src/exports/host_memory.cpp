#include "exports/host_memory.h"

#include "common/trace_log.h"
#include "kelv/results.h"
#include "platform/guard.h"

#include <algorithm>

namespace kelv {

int HandOverReply(const PrinterReply& reply, BYTE** block)
{
    const bool isRead = reply.result > 0;
    if (!block || (!isRead && reply.announcedSize == 0))
        return reply.result;
    const std::size_t size = isRead ? reply.bytes.size() : reply.announcedSize;
    auto* const bytes = static_cast<BYTE*>(GlobalAlloc(GPTR, size + 1));
    if (!bytes)
        return KELV_E_OUT_OF_MEMORY;
    std::ranges::copy(reply.bytes, bytes);
    *block = bytes;
    return reply.result;
}

void FreeReply(const wchar_t* exportName, BYTE* block) noexcept
{
    GuardExport([&] {
        const CNestLog log(exportName);
        if (block && GlobalFree(block))
            log.Write(L"Error : Buffer Free\n");
    });
}

} // namespace kelv
