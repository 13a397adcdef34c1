/*
 * Replaces a module's imported clock, timer and wait functions with ones that obey the test. Each
 * of the three holders sets its shared state, then patches the imports, and the replacements look
 * at that state on every call to choose between the held behaviour and the real function. The end
 * of a holder only changes the state and leaves the imports patched, so every replacement must
 * also work with nothing held. Since the state belongs to the process and not to the object, a
 * second holder of the same kind ends the case.
 */
#include "support/clock.h"

#include "support/diagnostics.h"
#include "support/library.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <vector>

namespace rig {
namespace {

using Counter = BOOL(WINAPI*)(LARGE_INTEGER*);
using Seconds = __time64_t(__cdecl*)(__time64_t*);

// Guards the start and end of a hold. The patched readers do not take it and rely on the atomics
// below.
std::mutex g_lock;
Counter g_realCounter = &QueryPerformanceCounter;
Seconds g_realSeconds = &_time64;
bool g_isHeld = false;
// In the counter's units. While held, the patched modules read g_held; else the real count plus g_offset. The seconds
// of _time64 follow the same: those of the real clock when held, plus what the counter has moved since.
std::atomic<LONGLONG> g_held{0};
// Set when a hold ends: released at 1500 while the real count is 1200, it is 300, and a real count
// of 1300 is then read as 1600.
std::atomic<LONGLONG> g_offset{0};
// This and g_countAtHold are one pair, taken at the first hold, from which the seconds are
// reckoned ever after.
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
    // Whole seconds only: with 1000 at the hold and a counter of 10,000,000 a second that has
    // moved by 25,000,000, the result is 1002.
    const __time64_t seconds = g_secondsAtHold + (ModuleCount() - g_countAtHold) / Frequency();
    if (result)
        *result = seconds;
    return seconds;
}

template <typename Function>
bool Patch(HMODULE module, const char* name, Function replacement, Function& real)
{
    void* const former = PatchImport(module, name, reinterpret_cast<void*>(replacement));
    // At a later hold the import is already the replacement. Storing that as the real function
    // would make the replacement call itself without end.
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
    // Only the first hold takes the pair. Taking it again would drop what earlier holds had added
    // to the seconds.
    if (!g_holds && g_countAtHold == 0) {
        g_countAtHold = RealCount();
        g_secondsAtHold = g_realSeconds(nullptr);
    }
    // The hold starts from the time that the module sees now, earlier offsets included. The value
    // is stored before g_holds is set, so that no reader finds the flag with an old value.
    g_held = RealCount() + g_offset;
    g_holds = true;
    const bool patched = Patch(module, "QueryPerformanceCounter", &ReadPatchedCounter, g_realCounter);
    // _time64 is patched whether or not the counter was found; one of the two is enough.
    if (!Patch(module, "_time64", &ReadPatchedSeconds, g_realSeconds) && !patched)
        AbortCase(L"the module reads neither QueryPerformanceCounter nor _time64");
}

HeldClock::~HeldClock()
{
    const std::lock_guard lock(g_lock);
    // The offset must be ready before g_holds falls, or a reader in between would see the time
    // jump.
    g_offset = g_held - RealCount();
    g_holds = false;
    g_isHeld = false;
}

void HeldClock::Advance(std::chrono::milliseconds span)
{
    // At 10,000,000 counts a second, 250 ms add 2,500,000. Multiplying before dividing keeps the
    // fractions of a second.
    g_held += span.count() * Frequency() / std::milli::den;
}

int HeldClock::Reads() const
{
    return g_reads;
}

namespace {

using SetTimerFunction = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
using KillTimerFunction = BOOL(WINAPI*)(HWND, UINT_PTR);

std::mutex g_timerLock;
SetTimerFunction g_realSetTimer = &SetTimer;
KillTimerFunction g_realKillTimer = &KillTimer;
bool g_timersHeld = false;
UINT g_heldPeriod = 0;
std::vector<HeldTimers::Timer> g_setTimers;

bool IsTimer(const HeldTimers::Timer& timer, HWND window, UINT_PTR id)
{
    return timer.window == window && timer.id == id;
}

BOOL WINAPI KillHeldTimer(HWND window, UINT_PTR id)
{
    {
        const std::lock_guard lock(g_timerLock);
        std::erase_if(g_setTimers, [&](const HeldTimers::Timer& timer) { return IsTimer(timer, window, id); });
    }
    return g_realKillTimer(window, id);
}

// A held timer replaces one of the same window and id, as SetTimer does.
UINT_PTR WINAPI SetHeldTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC procedure)
{
    const std::lock_guard lock(g_timerLock);
    std::erase_if(g_setTimers, [&](const HeldTimers::Timer& timer) { return IsTimer(timer, window, id); });
    // Without a window the system picks the id, and a timer with a procedure is not served by the
    // plain WM_TIMER that Fire posts, so both stay real. The entry erased above also covers a held
    // timer that is set again with another period.
    if (!g_timersHeld || milliseconds != g_heldPeriod || !window || procedure)
        return g_realSetTimer(window, id, milliseconds, procedure);
    // A real timer of the same window and id may still run from an earlier call, and would go on
    // firing beside the held one.
    g_realKillTimer(window, id);
    g_setTimers.push_back({window, id});
    return id;
}

} // namespace

HeldTimers::HeldTimers(HMODULE module, std::chrono::milliseconds period)
{
    {
        // The state is complete before the import changes, so the first timer set through the
        // patch is already judged by it. The lock is let go before patching.
        const std::lock_guard lock(g_timerLock);
        if (g_timersHeld)
            AbortCase(L"timers are held already");
        g_timersHeld = true;
        g_heldPeriod = static_cast<UINT>(period.count());
        g_setTimers.clear();
    }
    if (!Patch(module, "SetTimer", &SetHeldTimer, g_realSetTimer))
        AbortCase(L"the module sets no timers");
    // The result does not matter: a module may set timers and never kill one.
    Patch(module, "KillTimer", &KillHeldTimer, g_realKillTimer);
}

HeldTimers::~HeldTimers()
{
    const std::lock_guard lock(g_timerLock);
    g_timersHeld = false;
    g_setTimers.clear();
}

std::vector<HeldTimers::Timer> HeldTimers::Set() const
{
    const std::lock_guard lock(g_timerLock);
    return g_setTimers;
}

void HeldTimers::Fire(const Timer& timer)
{
    // Posted, not sent: the window's thread handles it when it next takes messages. Nothing checks
    // that the timer is still set.
    PostMessageW(timer.window, WM_TIMER, timer.id, 0);
}

namespace {

using WaitForOne = DWORD(WINAPI*)(HANDLE, DWORD);
using WaitForSome = DWORD(WINAPI*)(DWORD, const HANDLE*, BOOL, DWORD);

std::mutex g_waitLock;
WaitForOne g_realWaitForOne = &WaitForSingleObject;
WaitForSome g_realWaitForSome = &WaitForMultipleObjects;
bool g_waitsHeld = false;
DWORD g_heldTimeout = 0;
int g_heldCount = 0;
// Each held wait's thread, and the event that ends it as timed out.
std::vector<std::pair<DWORD, HANDLE>> g_heldWaits;

// The event that ends the calling thread's wait as timed out, or null when a wait of that time-out is not held.
HANDLE HoldWait(DWORD milliseconds)
{
    const std::lock_guard lock(g_waitLock);
    if (!g_waitsHeld || milliseconds != g_heldTimeout)
        return nullptr;
    // A manual-reset event stays signalled, so an Elapse that comes after the wait is listed but
    // before it has begun still ends it.
    const HANDLE elapse = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!elapse)
        AbortCase(L"no event for a held wait");
    g_heldWaits.emplace_back(GetCurrentThreadId(), elapse);
    ++g_heldCount;
    return elapse;
}

void ReleaseWait(HANDLE elapse)
{
    {
        const std::lock_guard lock(g_waitLock);
        // The entry goes before the handle is closed, so that neither Elapse nor the end of the
        // hold can signal a closed handle.
        std::erase_if(g_heldWaits, [&](const auto& held) { return held.second == elapse; });
    }
    CloseHandle(elapse);
}

// Outside the lock: other threads wait all the while.
DWORD WINAPI WaitForOneHeld(HANDLE object, DWORD milliseconds)
{
    const HANDLE elapse = HoldWait(milliseconds);
    if (!elapse)
        return g_realWaitForOne(object, milliseconds);
    // The object stands first because the lowest signalled index is reported: when both are
    // signalled, the object wins over the time-out.
    const HANDLE handles[] = {object, elapse};
    const DWORD result = g_realWaitForSome(2, handles, FALSE, INFINITE);
    ReleaseWait(elapse);
    return result == WAIT_OBJECT_0 + 1 ? WAIT_TIMEOUT : result;
}

DWORD WINAPI WaitForSomeHeld(DWORD count, const HANDLE* objects, BOOL all, DWORD milliseconds)
{
    // A wait for all of them cannot also end by one more event, and a full list has no room for it: such a wait is
    // not held.
    if (all || count >= MAXIMUM_WAIT_OBJECTS)
        return g_realWaitForSome(count, objects, all, milliseconds);
    const HANDLE elapse = HoldWait(milliseconds);
    if (!elapse)
        return g_realWaitForSome(count, objects, all, milliseconds);
    std::vector<HANDLE> handles(objects, objects + count);
    handles.push_back(elapse);
    const DWORD result = g_realWaitForSome(count + 1, handles.data(), FALSE, INFINITE);
    ReleaseWait(elapse);
    // With three objects the added event has index 3, which becomes WAIT_TIMEOUT, while 0 to 2
    // mean the same objects as in the caller's own list.
    return result == WAIT_OBJECT_0 + count ? WAIT_TIMEOUT : result;
}

} // namespace

HeldWaits::HeldWaits(HMODULE module, std::chrono::milliseconds timeout)
{
    {
        const std::lock_guard lock(g_waitLock);
        if (g_waitsHeld)
            AbortCase(L"waits are held already");
        g_waitsHeld = true;
        g_heldTimeout = static_cast<DWORD>(timeout.count());
        g_heldCount = 0;
    }
    const bool one = Patch(module, "WaitForSingleObject", &WaitForOneHeld, g_realWaitForOne);
    if (!Patch(module, "WaitForMultipleObjects", &WaitForSomeHeld, g_realWaitForSome) && !one)
        AbortCase(L"the module waits with neither WaitForSingleObject nor WaitForMultipleObjects");
}

HeldWaits::~HeldWaits()
{
    const std::lock_guard lock(g_waitLock);
    g_waitsHeld = false;
    // The entries stay in the list: each waiting thread wakes, removes its own and closes its
    // event.
    for (const auto& held : g_heldWaits)
        SetEvent(held.second);
}

bool HeldWaits::Holds(DWORD threadId) const
{
    const std::lock_guard lock(g_waitLock);
    return std::ranges::any_of(g_heldWaits, [&](const auto& held) { return held.first == threadId; });
}

bool HeldWaits::Elapse(DWORD threadId)
{
    const std::lock_guard lock(g_waitLock);
    const auto held = std::ranges::find(g_heldWaits, threadId, &std::pair<DWORD, HANDLE>::first);
    // True means that the event was signalled, not that the thread has run on already.
    return held != g_heldWaits.end() && SetEvent(held->second);
}

int HeldWaits::Held() const
{
    const std::lock_guard lock(g_waitLock);
    // Waits that have ended still count; only a new hold starts again from 0.
    return g_heldCount;
}

} // namespace rig
