#include "platform/guard.h"

#include <windows.h>

namespace kelv {

// Clang sees exceptions only in calls, so the call must stay a real one. Not noexcept: that would end the process while
// the stack unwinds to the handler.
__attribute__((noinline)) std::optional<std::uint32_t> CatchAnyException(void (*call)(void*), void* context)
{
    volatile DWORD code = 0;
    __try {
        call(context);
    } __except (code = GetExceptionCode(), EXCEPTION_EXECUTE_HANDLER) {
        return static_cast<std::uint32_t>(code);
    }
    return std::nullopt;
}

} // namespace kelv
