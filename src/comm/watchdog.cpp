#include "comm/watchdog.h"

#include "common/trace_log.h"

namespace kelv {

CWatchDog::CWatchDog()
{
    const CNestLog log(L"CWatchDog::CWatchDog");
}

CWatchDog::~CWatchDog()
{
    const CNestLog log(L"CWatchDog::~CWatchDog");
    Shutdown();
}

void CWatchDog::SetPeriodSecond(std::chrono::seconds period)
{
    const CNestLog log(L"CWatchDog::SetPeriodSecond");
    m_period = period;
}

void CWatchDog::Wakeup(const CString& name, std::function<void()> emergency)
{
    const CNestLog log(L"CWatchDog::Wakeup");
    if (m_thread.Get() || !m_shutdown.Get())
        return;

    CString eventName = L"WatchDogPeriodEvent_" + name;
    eventName.Replace(L'\\', L'/');
    log.Write(L"EventName = %s\n", eventName);
    {
        const CriticalSectionLock lock(m_heartbeatLock);
        m_periodEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, eventName));
    }
    m_emergency = std::move(emergency);
    m_shutdown.Reset();
    m_thread.Start([this] { WatchDogMain(); });
}

void CWatchDog::IncrementCounter()
{
    const CNestLog log(L"CWatchDog::IncrementCounter");
    const CriticalSectionLock lock(m_heartbeatLock);
    ++m_heartbeats;
    if (m_periodEvent)
        SetEvent(m_periodEvent.Get());
}

void CWatchDog::Shutdown()
{
    const CNestLog log(L"CWatchDog::Shutdown");
    if (m_thread.Get()) {
        log.Write(L"CWatchDog::Shutdown : thread is enable\n");
        m_shutdown.Set();
        if (m_periodEvent)
            SetEvent(m_periodEvent.Get());
        log.Write(L"CWatchDog::Shutdown : wait thread before\n");
        m_thread.Join();
        log.Write(L"CWatchDog::Shutdown : wait thread after\n");
        log.Write(L"CWatchDog::Shutdown : thread is disable\n");
    }

    const CriticalSectionLock lock(m_heartbeatLock);
    m_periodEvent.Reset();
    m_heartbeats = 0;
    m_period = kInitialPeriod;
    m_emergency = nullptr;
}

void CWatchDog::WatchDogMain()
{
    const CNestLog log(L"CWatchDog::WatchDogMain");
    for (;;) {
        const bool alive = WatchOnePeriod(log);
        if (m_shutdown.Wait(0))
            break;
        if (!alive && m_emergency) {
            log.Write(L"CWatchDog::WatchDogMain : call emergency proc\n");
            m_emergency();
        }
    }
    log.Write(L"CWatchDog::WatchDogMain : end of watch\n");
    log.Write(L"CWatchDog::WatchDogMain : exit\n");
}

bool CWatchDog::WatchOnePeriod(const CNestLog& log)
{
    unsigned before = 0;
    {
        const CriticalSectionLock lock(m_heartbeatLock);
        before = m_heartbeats;
        if (m_periodEvent)
            ResetEvent(m_periodEvent.Get());
    }

    const auto period = static_cast<DWORD>(std::chrono::milliseconds(m_period.load()).count());
    if (m_periodEvent) {
        const HANDLE events[] = {m_shutdown.Get(), m_periodEvent.Get()};
        log.Write(L"CWatchDog::WatchDogMain : wait event before\n");
        WaitForMultipleObjects(ARRAYSIZE(events), events, FALSE, period);
        log.Write(L"CWatchDog::WatchDogMain : wait event after\n");
    } else {
        log.Write(L"CWatchDog::WatchDogMain : wait sleep before\n");
        if (m_shutdown.Wait(period))
            log.Write(L"CWatchDog::WatchDogMain : break of sleep\n");
        log.Write(L"CWatchDog::WatchDogMain : wait sleep after\n");
    }

    const CriticalSectionLock lock(m_heartbeatLock);
    return m_heartbeats != before;
}

} // namespace kelv
