#pragma once

#include "platform/cstring.h"
#include "platform/sync.h"
#include "ui/base_dlg.h"

#include <atomic>

namespace kelv {

class CNestLog;

// The results of the chip checks, which exports pass on to the host.
namespace chip_check {
inline constexpr int kDone = 0;
inline constexpr int kNoPrinterName = -51;
inline constexpr int kNoChannel = -61;
inline constexpr int kNoCommunication = -62;
inline constexpr int kNoStatus = -63;
inline constexpr int kNothingToAsk = -64;
inline constexpr int kNoReply = -65;
inline constexpr int kUnreadableChip = -66;
inline constexpr int kInterrupted = -99;
} // namespace chip_check

// What the two chip checks share: they start a channel's thread and wait for its reports in a hidden dialog, so that
// the calling thread's windows stay alive. Where no dialog can be made, the reports are handled on the channel's
// thread. One worker serves one caller at a time.
class ChipCheckWorker : public CBaseLoopDlg
{
public:
    // For callers that must not open a window.
    void RunWithoutWindow() { m_createWindow = false; }

protected:
    explicit ChipCheckWorker(HWND owner);

    bool CreatesWindow() const { return m_createWindow; }
    // Gives the result that End was called with. The two checks spell the trace line of a window that could not be made
    // differently.
    int Run(const CNestLog& log, const wchar_t* windowFailedLine);
    void End(int result);
    // For the channel's callback, and the dialog.
    void Report(UINT message, WPARAM wParam, LPARAM lParam);

    // Starts the work, with reports to `window`, or to Report when that is null. It may End the check at once.
    virtual void OnInitDialog(HWND window) = 0;
    virtual void OnReport(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Ends the channels' threads and waits for them.
    virtual void StopThreads() = 0;

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void Start(HWND window);

    bool m_createWindow = true;
    std::atomic<int> m_result = chip_check::kInterrupted;
    Event m_ended;
};

} // namespace kelv
