#include "support/clock.h"

#include "support/diagnostics.h"
#include "support/library.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace rig {
namespace {

using Counter = BOOL(WINAPI*)(LARGE_INTEGER*);
using Seconds = __time64_t(__cdecl*)(__time64_t*);

std::mutex g_lock;
Counter g_realCounter = &QueryPerformanceCounter;
Seconds g_realSeconds = &_time64;
bool g_isHeld = false;
// In the counter's units. While held, the patched modules read g_held; else the real count plus g_offset. The seconds
// of _time64 follow the same: those of the real clock when held, plus what the counter has moved since.
std::atomic<LONGLONG> g_held{0};
std::atomic<LONGLONG> g_offset{0};
std::atomic<__time64_t> g_secondsAtHold{0};
std::atomic<LONGLONG> g_countAtHold{0};
std::atomic<bool> g_holds{false};
std::atomic<int> g_reads{0};

LONGLONG Frequency()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

LONGLONG RealCount()
{
    LARGE_INTEGER counter{};
    g_realCounter(&counter);
    return counter.QuadPart;
}

LONGLONG ModuleCount()
{
    return g_holds ? g_held.load() : RealCount() + g_offset;
}

BOOL WINAPI ReadPatchedCounter(LARGE_INTEGER* counter)
{
    if (g_holds)
        ++g_reads;
    counter->QuadPart = ModuleCount();
    return TRUE;
}

__time64_t __cdecl ReadPatchedSeconds(__time64_t* result)
{
    if (g_holds)
        ++g_reads;
    const __time64_t seconds = g_secondsAtHold + (ModuleCount() - g_countAtHold) / Frequency();
    if (result)
        *result = seconds;
    return seconds;
}

template <typename Function>
bool Patch(HMODULE module, const char* name, Function replacement, Function& real)
{
    void* const former = PatchImport(module, name, reinterpret_cast<void*>(replacement));
    if (former && former != reinterpret_cast<void*>(replacement))
        real = reinterpret_cast<Function>(former);
    return former != nullptr;
}

} // namespace

HeldClock::HeldClock(HMODULE module)
{
    const std::lock_guard lock(g_lock);
    if (g_isHeld)
        AbortCase(L"a clock is held already");
    g_isHeld = true;
    g_reads = 0;
    if (!g_holds && g_countAtHold == 0) {
        g_countAtHold = RealCount();
        g_secondsAtHold = g_realSeconds(nullptr);
    }
    g_held = RealCount() + g_offset;
    g_holds = true;
    const bool patched = Patch(module, "QueryPerformanceCounter", &ReadPatchedCounter, g_realCounter);
    if (!Patch(module, "_time64", &ReadPatchedSeconds, g_realSeconds) && !patched)
        AbortCase(L"the module reads neither QueryPerformanceCounter nor _time64");
}

HeldClock::~HeldClock()
{
    const std::lock_guard lock(g_lock);
    g_offset = g_held - RealCount();
    g_holds = false;
    g_isHeld = false;
}

void HeldClock::Advance(std::chrono::milliseconds span)
{
    g_held += span.count() * Frequency() / std::milli::den;
}

int HeldClock::Reads() const
{
    return g_reads;
}

} // namespace rig
