#pragma once

#include "comm/qb_channel.h"
#include "comm/qb_messages.h"
#include "platform/sync.h"
#include "platform/thread.h"

#include <chrono>
#include <functional>
#include <mutex>

namespace kelv {

class CNestLog;

/// Reads one status reply on a worker thread, and reports WM_RESULT_QBSTATUS or
/// WM_RESULT_QBSTCHANNEL. The owner closes the channel before it destroys the
/// reader.
class CQbStatChannel : public CQbApiChannel
{
public:
    /// Takes the place of a window. It runs on the worker, where it may end the
    /// reading but not destroy the reader.
    using Callback = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

    CQbStatChannel(NameMode mode, const CString& name);
    ~CQbStatChannel() override;

    /// Error when the printer offers no status channel, No when the one it offers
    /// does not open.
    ChannelResult OpenStatusChannel();

    /// False when the last start has not been ended, even if its reading is over.
    bool StartStatusThread(HWND window, Callback callback = {});
    /// The worker reports nothing more after its current step.
    void EndStatusThread(bool wait = true);
    bool IsRunning() const { return m_running; }

    /// kStatusRead, kStatusNoData or the module's negative code.
    virtual int GetPrinterStatus();
    /// The last reply that was read; a failed reading leaves it as it was.
    std::vector<std::uint8_t> StatusData() const;

protected:
    /// The module's answers to a status read, which is over after the first when
    /// `sizeKnown` is false.
    struct Reading
    {
        int result = 0;
        bool sizeKnown = false;
        std::vector<std::uint8_t> reply{};
    };

    /// How long the owner has to get its window up before the first report.
    static constexpr std::chrono::milliseconds kStartDelay{500};

    /// The channels to try, ending with QBCH_NONE.
    virtual std::uint32_t EnumChannel(int index) const;
    /// An override needs a destructor that calls EndStatusThread.
    virtual void QbStatusThreadMain();

    Reading ReadStatus(CNestLog& log);
    /// False when there was nobody to tell, or the window's queue refused it.
    bool Report(UINT message, int wParam, LPARAM lParam = 0) const;
    /// The window that the reports go to, if any.
    HWND Window() const { return m_window; }
    /// False, at once, when the reading is ended.
    bool Pause(std::chrono::milliseconds duration);
    /// Waits for the event. False, at once, when the reading is ended.
    bool AwaitOrEnd(const Event& event) const;
    /// Waits until the window's thread takes messages again, be it at the end
    /// of what it handles or in a loop of its own. False when the reading is
    /// ended meanwhile.
    bool AwaitWindowThread() const;

private:
    mutable std::mutex m_dataLock;
    Event m_ended;
    std::vector<std::uint8_t> m_statusData;
    Callback m_callback;
    HWND m_window = nullptr;
    std::atomic<bool> m_running = false;
    Thread m_thread;
};

} // namespace kelv
