#pragma once

#include "platform/cstring.h"
#include "platform/sync.h"
#include "platform/thread.h"

#include <atomic>
#include <chrono>
#include <functional>

namespace kelv {

class CNestLog;

/// Detects a status window that has stopped working: whenever a whole period passes without a heartbeat, it calls an
/// emergency procedure on its own thread.
class CWatchDog
{
public:
    CWatchDog();
    ~CWatchDog();

    /// The period is 180 seconds until this is called, and again after Shutdown.
    void SetPeriodSecond(std::chrono::seconds period = std::chrono::seconds(45));
    /// Starts the watch, unless it runs. Watchdogs of one `name` share their event, in all processes: the heartbeat of
    /// one ends the other's period early.
    void Wakeup(const CString& name, std::function<void()> emergency);
    /// The heartbeat. It starts a new period.
    void IncrementCounter();
    void Shutdown();

private:
    static constexpr std::chrono::seconds kInitialPeriod{180};

    void WatchDogMain();
    bool WatchOnePeriod(const CNestLog& log);

    std::atomic<std::chrono::seconds> m_period{kInitialPeriod};
    std::function<void()> m_emergency;
    /// Makes a count and its signal one step. Otherwise a late signal would end a period in which nothing was counted.
    CCriticalSection m_heartbeatLock;
    unsigned m_heartbeats = 0;
    UniqueHandle m_periodEvent;
    /// Our own, since any watchdog of the name may reset the other event.
    Event m_shutdown;
    Thread m_thread;
};

} // namespace kelv
