#pragma once

#include <windows.h>

#include <chrono>
#include <vector>

namespace rig {

// Holds a module's clocks still for the test to move, so that two steps fall within or past one of its periods however
// busy the machine is. It patches the module's imports of QueryPerformanceCounter, which libc++'s steady_clock reads,
// and of the C run time's _time64, which time() calls: only that module's view of the time changes, and it never goes
// back. Its end lets that time run on from where the test left it. GetTickCount64, waits with a timeout and window
// timers keep Wine's time, and so do the rig's own waits. One at a time.
class HeldClock
{
public:
    // Ends the case when the module reads neither clock.
    explicit HeldClock(HMODULE module);
    ~HeldClock();
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;

    void Advance(std::chrono::milliseconds span);
    // How many times the module has read either clock since it was held.
    int Reads() const;
};

// Holds back a module's window timers of one period, which Wine would fire by its own clock: while it lives, such a
// timer fires only when the test says. It patches the module's imports of SetTimer and KillTimer; timers of other
// periods run as before. Its end leaves those that it held unfired. One at a time.
class HeldTimers
{
public:
    struct Timer
    {
        HWND window = nullptr;
        UINT_PTR id = 0;
    };

    // Ends the case when the module sets no timers.
    HeldTimers(HMODULE module, std::chrono::milliseconds period);
    ~HeldTimers();
    HeldTimers(const HeldTimers&) = delete;
    HeldTimers& operator=(const HeldTimers&) = delete;

    // The timers of the period that are set now, the oldest first.
    std::vector<Timer> Set() const;
    // As Wine would: a WM_TIMER to its window.
    static void Fire(const Timer& timer);
};

// Holds a module's waits of one time-out, which Wine would end by its own clock: while it lives, such a wait of
// WaitForSingleObject or WaitForMultipleObjects (for any one of its objects) ends when what it waits for is signalled,
// as if the machine were fast enough that the time-out never came, or as timed out when the test says. The status
// window's watchdog (45 seconds) is one such period: a busy machine can make a window go that long without a status,
// and the watchdog then replaces the printer's status with "searching"; the status reader's pause between polls is
// another. It patches the module's imports of both; a wait that has begun keeps its time-out, so hold them before the
// module starts the waits. Waits of other time-outs run as before. Its end lets every wait that it holds time out. One
// at a time.
class HeldWaits
{
public:
    // Ends the case when the module waits with neither function.
    HeldWaits(HMODULE module, std::chrono::milliseconds timeout);
    ~HeldWaits();
    HeldWaits(const HeldWaits&) = delete;
    HeldWaits& operator=(const HeldWaits&) = delete;

    // Whether a wait of the thread is held now.
    bool Holds(DWORD threadId) const;
    // Ends the thread's held wait as timed out; false when none is held.
    bool Elapse(DWORD threadId);
    // How many waits of the time-out have been held since it began.
    int Held() const;
};

} // namespace rig
