#include "comm/qb_stat_channel.h"

#include "comm/qb_link.h"
#include "comm/qbapi_section.h"
#include "common/trace_log.h"

#include <algorithm>

namespace kelv {
namespace {

/// A callback runs on the worker, which cannot wait for itself.
bool IsWorker(const Thread& thread)
{
    return thread.Get() && GetThreadId(thread.Get()) == GetCurrentThreadId();
}

} // namespace

CQbStatChannel::CQbStatChannel(NameMode mode, const CString& name) : CQbApiChannel(mode, name) {}

CQbStatChannel::~CQbStatChannel()
{
    EndStatusThread();
}

std::uint32_t CQbStatChannel::EnumChannel(int index) const
{
    // Not the order of kStatusChannels.
    static constexpr std::uint32_t kOrder[] = {QBCH_NETWORK, QBCH_D4, QBCH_REMOTE, QBCH_NOT_D4};

    const CNestLog log(L"CQbStatChannel::EnumChannel");
    return index >= 0 && index < std::ssize(kOrder) ? kOrder[index] : QBCH_NONE;
}

ChannelResult CQbStatChannel::OpenStatusChannel()
{
    CNestLog log(L"CQbStatChannel::OpenStatusChannel");
    auto selection = ChannelResult::No;
    for (int index = 0; selection == ChannelResult::No; ++index) {
        const std::uint32_t channel = EnumChannel(index);
        selection = channel == QBCH_NONE ? ChannelResult::Error : SelectChannel(channel, QBMODE_STATUS);
    }

    const bool selected = selection == ChannelResult::Yes;
    log.Write(L"SelChannelNo. = %#x\n", selected ? SelectedChannel().number : QBCH_NONE);
    if (!selected)
        return ChannelResult::Error;
    return OpenChannel() > 0 ? ChannelResult::Yes : ChannelResult::No;
}

bool CQbStatChannel::StartStatusThread(HWND window, Callback callback)
{
    const CNestLog log(L"CQbStatChannel::StartStatusThread");
    if (m_running || IsWorker(m_thread))
        return false;
    EndStatusThread();

    m_window = window;
    m_callback = std::move(callback);
    m_ended.Reset();
    m_running = true;
    if (m_thread.Start([this] { QbStatusThreadMain(); }))
        return true;
    m_running = false;
    return false;
}

void CQbStatChannel::EndStatusThread(bool wait)
{
    CNestLog log(L"Enter CQbStatChannel::EndStatusThread");
    m_running = false;
    m_ended.Set();
    if (wait && !IsWorker(m_thread))
        m_thread.Join();
    log.Write(L"Exit CQbStatChannel::EndStatusThread\n");
}

bool CQbStatChannel::Pause(std::chrono::milliseconds duration)
{
    m_ended.Wait(static_cast<DWORD>(std::min<std::int64_t>(duration.count(), INFINITE - 1)));
    return m_running;
}

bool CQbStatChannel::AwaitOrEnd(const Event& event) const
{
    const HANDLE handles[] = {m_ended.Get(), event.Get()};
    return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 && m_running;
}

bool CQbStatChannel::AwaitWindowThread() const
{
    // A thread answers a sent message only when it takes messages. The owner that ends the reading may be waiting for
    // this thread, so it asks again and again, briefly.
    constexpr UINT kAskMs = 200;
    while (m_running && m_window) {
        SetLastError(ERROR_SUCCESS);
        if (SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, kAskMs, nullptr) ||
            GetLastError() != ERROR_TIMEOUT)
            break;
    }
    return m_running;
}

bool CQbStatChannel::Report(UINT message, int wParam, LPARAM lParam) const
{
    if (m_window)
        return PostMessageW(m_window, message, static_cast<WPARAM>(wParam), lParam) != FALSE;
    if (!m_callback)
        return false;
    m_callback(message, static_cast<WPARAM>(wParam), lParam);
    return true;
}

void CQbStatChannel::QbStatusThreadMain()
{
    CNestLog log(L"CQbStatChannel::QbStatusThreadMain");
    if (!Pause(kStartDelay))
        return;

    if (!IsOpen()) {
        const ChannelResult opened = OpenStatusChannel();
        if (!m_running)
            return;
        if (opened != ChannelResult::Yes) {
            Report(WM_RESULT_QBSTCHANNEL, static_cast<int>(opened));
            return;
        }
    }

    const int result = GetPrinterStatus();
    if (m_running) {
        Report(WM_RESULT_QBSTATUS, result);
        log.Write(L"CQbStatChannel::Status loop end\n");
    }
}

CQbStatChannel::Reading CQbStatChannel::ReadStatus(CNestLog& log)
{
    int size = 0;
    int result = QBGetStatus(ChannelHandle(), {}, size);
    log.Write(L"QBGetStatus(1st) : %d\n", result);
    if (result <= 0 && result != QBER_BUFFERSIZE)
        return {result};
    // A size below 0 or beyond what any reply may hold is not allocated: the answer reads as one of a buffer that
    // cannot be had, and gets no second call.
    if (size < 0 || size > kMaxQbReadSize)
        return {QBER_BUFFERSIZE};

    std::vector<std::uint8_t> reply(static_cast<std::size_t>(size));
    result = QBGetStatus(ChannelHandle(), reply, size);
    log.Write(L"QBGetStatus(2nd) : %d\n", result);
    if (size > 0)
        reply.resize(std::min(reply.size(), static_cast<std::size_t>(size)));
    return {.result = result, .sizeKnown = true, .reply = std::move(reply)};
}

int CQbStatChannel::GetPrinterStatus()
{
    CNestLog log(L"Enter CQbStatChannel::GetPrinterStatus");
    if (!IsOpen())
        return kStatusFailed;

    Reading reading = [&] {
        const CQbapiSectionLock section(log, L"CQbStatChannel::GetPrinterStatus");
        return ReadStatus(log);
    }();
    log.Write(L"Exit CQbStatChannel::GetPrinterStatus\n");
    if (reading.result <= 0)
        return reading.result;

    const std::lock_guard lock(m_dataLock);
    m_statusData = std::move(reading.reply);
    return kStatusRead;
}

std::vector<std::uint8_t> CQbStatChannel::StatusData() const
{
    const std::lock_guard lock(m_dataLock);
    return m_statusData;
}

} // namespace kelv
