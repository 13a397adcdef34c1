#include "usage/analytics_sender.h"

#include "common/internet.h"
#include "common/trace_log.h"
#include "links/web_address.h"
#include "usage/analytics_http.h"
#include "usage/analytics_values.h"

namespace kelv {

GAMainThread::GAMainThread(AnalyticsSettings settings) : m_settings(std::move(settings)) {}

bool GAMainThread::StartThread(DWORD intervalMs)
{
    const CNestLog log(L"GAMainThread::StartThread\r\n");
    if (m_isStarted)
        return false;
    // A worker that EndThread gave up on must not see the order to stop withdrawn.
    m_worker.Join();
    m_record.reset();
    m_intervalMs = intervalMs;
    m_stop.Reset();
    m_isStarted = m_worker.Start([this] { QbGAThreadMain(); });
    log.Write(L"StartThread end\r\n");
    return m_isStarted;
}

void GAMainThread::EndThread()
{
    constexpr DWORD kLongestWaitMs = 180000;
    const CNestLog log(L"GAMainThread::EndThread\r\n");
    m_isStarted = false;
    m_stop.Set();
    m_worker.Join(kLongestWaitMs);
}

void GAMainThread::AddRequest(const GARequest& request)
{
    const CNestLog log(L"GAMainThread::AddRequest\r\n");
    const CriticalSectionLock held(m_lock);
    m_requests.push_back(request);
}

std::optional<GARequest> GAMainThread::GetFirstRequest()
{
    const CNestLog log(L"GAMainThread::GetFirstRequest\r\n");
    const CriticalSectionLock held(m_lock);
    return m_requests.empty() ? std::nullopt : std::optional(m_requests.front());
}

void GAMainThread::DeleteFirstRequest()
{
    const CNestLog log(L"GAMainThread::DeleteFirstRequest\r\n");
    const CriticalSectionLock held(m_lock);
    if (!m_requests.empty())
        m_requests.pop_front();
}

// One hold of the lock, so that the worker and the owner cannot both count a request.
bool GAMainThread::CountFirstRequest()
{
    const CriticalSectionLock held(m_lock);
    const auto request = GetFirstRequest();
    if (request) {
        // Both callers have loaded the record first.
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
        m_record->UpdataLogData(request->dwLogID);
        DeleteFirstRequest();
    }
    return request.has_value();
}

void GAMainThread::GetAllRequestAndUpdateLog()
{
    const CNestLog log(L"GAMainThread::GetAllRequestAndUpdateLog\r\n");
    const CriticalSectionLock held(m_lock);
    // The owner can be quicker than the worker, and a blank record must not replace the stored one. Only the worker
    // decides whether a send is due.
    LoadRecord();
    // Counted requests leave the queue: left there, the worker would count each of them a second time.
    while (!m_requests.empty())
        CountFirstRequest();
}

// Once for each start, by whichever thread is first.
void GAMainThread::LoadRecord()
{
    const CriticalSectionLock held(m_lock);
    if (m_record)
        return;
    m_record = GALogInfo();
    m_record->GetInitialLogData();
}

// The worker's. A record that the owner has loaded and counted into already is kept.
void GAMainThread::InitializeGALog()
{
    const CNestLog log(L"GAMainThread::InitializeGALog\r\n");
    const CriticalSectionLock held(m_lock);
    m_isDue = IsGALogSendDue();
    LoadRecord();
}

void GAMainThread::QbGAThreadMain()
{
    constexpr DWORD kStartDelayMs = 500;
    const CNestLog log(L"GAMainThread::QbGAThreadMain\r\n");
    m_stop.Wait(kStartDelayMs);
    InitializeGALog();
    if (!m_stop.Wait(0) && !analytics::IsAlreadyCheckConnection() && IsInternetConnected())
        analytics::CheckConnectionServer(m_settings.checkTarget);

    for (DWORD pause = 0; !m_stop.Wait(pause); pause = m_intervalMs) {
        if (CountFirstRequest())
            log.Write(L"send request is found !!\r\n");
    }
}

// Every value is percent-encoded: a model ID or a stored text that holds "&", "#" or a blank would otherwise change the
// query or cut it short.
CString GAMainThread::HitUrl(const GALogInfo& record) const
{
    return FormatText(L"%s?v=1&t=event&tid=%s&cid=%s&ec=%s&ea=%s&el=%s&%s&ev=1", m_settings.endpoint,
                      PercentEncode(m_settings.trackingId), PercentEncode(record.clientId),
                      PercentEncode(L"Norvo Kelvora"), PercentEncode(record.MakeGALogData().action),
                      PercentEncode(record.modelId), record.EncodedDimensions());
}

void GAMainThread::EnterSendGALogData()
{
    const CNestLog log(L"GAMainThread::EnterSendGALogData\r\n");
    CString hit;
    {
        const CriticalSectionLock held(m_lock);
        GetAllRequestAndUpdateLog();
        // GetAllRequestAndUpdateLog has loaded the record.
        // NOLINTBEGIN(bugprone-unchecked-optional-access)
        GALogInfo::SaveLogData(m_record->MakeGALogData().dimensions);
        if (m_isDue)
            hit = HitUrl(*m_record);
        // NOLINTEND(bugprone-unchecked-optional-access)
    }

    if (hit.IsEmpty() || !IsInternetConnected()) {
        log.Write(L"not send timming.\r\n");
    } else if (analytics::Send(hit)) {
        SetPrevGALogSendDate();
        log.Write(L"Send success\r\n");
    } else {
        log.Write(L"Send fail\r\n");
    }
}

} // namespace kelv
