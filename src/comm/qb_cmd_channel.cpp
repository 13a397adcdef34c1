#include "comm/qb_cmd_channel.h"

#include "common/trace_log.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr DWORD kFirstPauseMs = 500;
constexpr DWORD kOwnChannelIntervalMs = 500;
constexpr DWORD kChannelListIntervalMs = 1000;

} // namespace

CQbCmdChnl::~CQbCmdChnl()
{
    EndBlockingThread(true);
}

bool CQbCmdChnl::StartBlockingThread(HWND owner, Callback callback)
{
    if (m_running)
        return false;
    EndBlockingThread(true);
    return Start(owner, std::move(callback), kOwnChannelIntervalMs);
}

bool CQbCmdChnl::StartBlockingThreadWithChannels(HWND owner, std::span<const std::uint32_t> channels,
                                                 bool trustNetworkMode)
{
    if (m_running)
        return false;
    EndBlockingThread(true);
    m_channelsToTry.insert(m_channelsToTry.end(), channels.begin(), channels.end());
    m_trustNetworkMode = trustNetworkMode;
    return Start(owner, {}, kChannelListIntervalMs);
}

bool CQbCmdChnl::Start(HWND owner, Callback callback, DWORD intervalMs)
{
    m_owner = owner;
    m_callback = std::move(callback);
    m_intervalMs = intervalMs;
    m_stop.Reset();
    m_running = true;
    const bool started = m_worker.Start([this] { QbBlockingThreadMain(); });
    if (!started)
        m_running = false;
    return started;
}

void CQbCmdChnl::EndBlockingThread(bool wait)
{
    CNestLog log(L"Enter CQbCmdChnl::EndBlockingThread");
    {
        const std::lock_guard lock(m_mutex);
        m_running = false;
    }
    m_stop.Set();
    if (wait)
        m_worker.Join();
    {
        const std::lock_guard lock(m_mutex);
        m_sendQueue.clear();
        m_replyQueue.clear();
    }
    log.Write(L"Exit CQbCmdChnl::EndBlockingThread\n");
}

void CQbCmdChnl::AddSendRequest(ByteSpan bytes)
{
    CNestLog log(L"CQbCmdChnl::AddSendRequest");
    {
        const std::lock_guard lock(m_mutex);
        m_sendQueue.emplace_back(bytes.begin(), bytes.end());
    }
    log.Write(L"Exit CQbCmdChnl::AddSendRequest\n");
}

std::optional<QbSendRequest> CQbCmdChnl::GetReplyHead() const
{
    const std::lock_guard lock(m_mutex);
    if (m_replyQueue.empty())
        return std::nullopt;
    return m_replyQueue.front();
}

void CQbCmdChnl::RemoveReplyHead()
{
    const std::lock_guard lock(m_mutex);
    if (!m_replyQueue.empty())
        m_replyQueue.pop_front();
}

void CQbCmdChnl::QbBlockingThreadMain()
{
    CNestLog log(L"CQbCmdChnl::QbBlockingThreadMain");
    for (DWORD pause = kFirstPauseMs; !m_stop.Wait(pause); pause = m_intervalMs) {
        if (IsOpen() || OpenListedChannel(log))
            SendNextRequest(log);
    }
    log.Write(L"Exit CQbCmdChnl::QbBlockingThreadMain\n");
}

bool CQbCmdChnl::OpenListedChannel(CNestLog& log)
{
    if (m_channelsToTry.empty()) {
        log.Write(L"Channel selected table NULL\n");
        return false;
    }
    for (const std::uint32_t channel : m_channelsToTry) {
        if (channel == QBCH_NONE)
            break;
        if (SelectChannel(channel, QBMODE_COMMAND) != ChannelResult::Yes || OpenChannel() <= 0)
            continue;
        if (IsOnNetworkChannel())
            FindPrintServerType(log);
        return true;
    }
    log.Write(L"Channel select error\n");
    return false;
}

void CQbCmdChnl::FindPrintServerType(CNestLog& log)
{
    if (!m_trustNetworkMode) {
        CheckPrintServer();
        return;
    }
    log.Write(L"Use QBGetAvailableChannel Mode.\n");
    if (SelectedChannel().IsNetwork())
        SetPrintServerType(PrintServerType::MibD4);
    else
        CheckPrintServer();
    log.Write(L"result : Print Server Type = %d\n", static_cast<int>(GetPrintServerType()));
}

void CQbCmdChnl::SendNextRequest(CNestLog& log)
{
    // The request leaves the queue before it is sent: after a stop and a new start, removing "the first request"
    // once the reply is in could drop one that the new owner queued.
    QbSendRequest request;
    {
        const std::lock_guard lock(m_mutex);
        if (m_sendQueue.empty() || !m_running)
            return;
        request.command = std::move(m_sendQueue.front());
        m_sendQueue.pop_front();
    }
    log.Write(L"send request is found !!\n");
    log.WriteBinary(request.command, L"send command data:");

    request.reply = CommonQBSend(request.command);
    const int result = request.reply.result;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_running)
            return;
        m_replyQueue.push_back(std::move(request));
    }
    Notify(result);
}

void CQbCmdChnl::Notify(int result) const
{
    const auto handle = static_cast<WPARAM>(std::max(ChannelHandle(), 0));
    if (m_owner)
        PostMessageW(m_owner, WM_CMDCHNL_REPLY, handle, result);
    else if (m_callback)
        m_callback(WM_CMDCHNL_REPLY, handle, result);
}

} // namespace kelv
