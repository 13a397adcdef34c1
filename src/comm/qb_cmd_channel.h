#pragma once

#include "comm/qb_api_ex.h"
#include "platform/sync.h"
#include "platform/thread.h"

#include <deque>
#include <functional>
#include <mutex>

namespace kelv {

// A reply is waiting in a command channel. wParam: the channel's handle, or 0; lParam: the reply's result.
inline constexpr UINT WM_CMDCHNL_REPLY = WM_USER + 20;

// A command that was sent, with what came of it.
struct QbSendRequest
{
    Bytes command;
    PrinterReply reply;
};

// A queue of commands, which a worker thread sends one at a time. For each WM_CMDCHNL_REPLY the owner takes
// GetReplyHead, then calls RemoveReplyHead.
//
// A command takes its form when it is queued: before the worker has opened the channel, that is the plain one.
class CQbCmdChnl final : public CQbApiEx2
{
public:
    // Runs on the worker thread, in place of the message. Of the starts and stops it may only use
    // EndBlockingThread(false), and it must not destroy the channel.
    using Callback = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    using CQbApiEx2::CQbApiEx2;
    ~CQbCmdChnl() override;

    // Both starts empty the queues, and are false when the worker already runs or cannot be started.
    // For a channel that the owner has opened. The callback is used when there is no window.
    bool StartBlockingThread(HWND owner, Callback callback = {});
    // The worker opens the first of `channels` that it can, up to a QBCH_NONE. With `trustNetworkMode`, a network
    // channel that the module marks as such counts as a MibD4 print server without being probed.
    bool StartBlockingThreadWithChannels(HWND owner, std::span<const std::uint32_t> channels, bool trustNetworkMode);
    // Stops the worker and empties both queues. Waiting lasts until a command in flight has its reply.
    void EndBlockingThread(bool wait);
    HWND OwnerWindow() const { return m_owner; }

    void AddSendRequest(ByteSpan bytes);
    std::optional<QbSendRequest> GetReplyHead() const;
    void RemoveReplyHead();

    // The soft reset, always in the plain form; the retry is in the form of the print server.
    void ResetPrinter();
    void RetryResetPrinter();
    // Cancels one job; the second form only on the network channel.
    void ResetPrinterRJ(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName);
    void ResetNetWkPrinterRJ(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName);
    // These two queue nothing for an argument that the printer does not know.
    void ReturnCleaningError(std::uint8_t code);
    void ChangeBkPrintMode(std::uint8_t mode);
    // Asks for the type codes of all cartridges.
    void GetCsicCartridgeInfoIA00();
    void GetAppletData();
    void GetUserMediaName(std::uint8_t number);
    // The three values of ExFunction.
    void SendExCommand25();
    void SendExCommand33();
    void SendExCommand58();
    // Asks for the chip data of slot `index` (from 0) of a model with `kind` slots. False, with nothing queued, when
    // there is no such request.
    bool SendPresetCommand(int kind, int index);

private:
    bool Start(HWND owner, Callback callback, DWORD intervalMs);
    void QbBlockingThreadMain();
    bool OpenListedChannel(CNestLog& log);
    void FindPrintServerType(CNestLog& log);
    void SendNextRequest(CNestLog& log);
    void Notify(int result) const;

    // Set before the worker starts.
    HWND m_owner = nullptr;
    Callback m_callback;
    DWORD m_intervalMs = 0;
    std::vector<std::uint32_t> m_channelsToTry;
    bool m_trustNetworkMode = false;

    mutable std::mutex m_mutex; // guards the queues and changes of m_running
    std::deque<Bytes> m_sendQueue;
    std::deque<QbSendRequest> m_replyQueue;
    std::atomic<bool> m_running = false;
    Event m_stop;
    Thread m_worker;
};

} // namespace kelv
