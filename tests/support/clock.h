#pragma once

#include <windows.h>

#include <chrono>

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

} // namespace rig
