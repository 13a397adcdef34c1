#pragma once

#include "platform/sync.h"
#include "platform/thread.h"
#include "usage/analytics_settings.h"
#include "usage/usage_record.h"

#include <deque>
#include <optional>

namespace kelv {

// One usage event.
struct GARequest
{
    std::uint32_t dwLogID = 0; // Its kind. Only 7 to 10 are counted.
    CString text{};
};

// The analytics sender: it counts the usage events of the printer that the library serves, and reports the counts when
// the last report is more than seven days old. Nothing in the library makes one. It asks for no consent, so an owner
// must.
class GAMainThread : Pinned
{
public:
    explicit GAMainThread(AnalyticsSettings settings = AnalyticsSettings::OfThisBuild());
    // Waits for the worker, however long its network call takes.
    ~GAMainThread() { EndThread(); }

    // The worker loads the record, finds the way to the internet, and then counts one request in each interval. False
    // when it runs already or cannot be started.
    bool StartThread(DWORD intervalMs);
    // Waits for the worker for three minutes at most.
    void EndThread();

    void AddRequest(const GARequest& request);
    std::optional<GARequest> GetFirstRequest();
    void DeleteFirstRequest();
    // Counts the queued requests, which leave the queue.
    void GetAllRequestAndUpdateLog();

    // Stores the counts, and sends them if the worker found a send due when it started: a sender whose worker has not
    // yet run sends nothing, and every call until the next start sends again. So call it once for each start.
    void EnterSendGALogData();

private:
    void QbGAThreadMain();
    void InitializeGALog();
    void LoadRecord();
    bool CountFirstRequest();
    CString HitUrl(const GALogInfo& record) const;

    const AnalyticsSettings m_settings;
    DWORD m_intervalMs = 0;
    bool m_isStarted = false;
    Event m_stop;

    CCriticalSection m_lock; // For the three below.
    std::deque<GARequest> m_requests;
    std::optional<GALogInfo> m_record; // Nothing until it is loaded.
    bool m_isDue = false;              // Set by the worker alone.

    Thread m_worker;
};

} // namespace kelv
