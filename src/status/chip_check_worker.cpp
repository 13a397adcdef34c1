/*
 * Lets a caller wait for a check whose answers arrive as messages. Run starts the derived class's
 * work from a hidden dialog, or directly when there is none; Report passes messages to OnReport
 * until End stores a result and releases the wait.
 */
#include "status/chip_check_worker.h"

#include "comm/qb_cmd_channel.h"
#include "comm/qb_messages.h"
#include "common/trace_log.h"
#include "platform/guard.h"
#include "status/resource_ids.h"

namespace kelv {

ChipCheckWorker::ChipCheckWorker(HWND owner) : CBaseLoopDlg(IDD_HIDDEN_WORKER, owner) {}

int ChipCheckWorker::Run(const CNestLog& log, const wchar_t* windowFailedLine)
{
    // Runs on every way out, after the return value has been read, so a late report can't change
    // what the caller gets.
    const ScopeExit stop([this] { StopThreads(); });
    m_result = chip_check::kInterrupted;
    m_ended.Reset();
    m_hWnd = nullptr;

    if (m_createWindow) {
        DoModal();
        // The handle was cleared above, so null here means that no dialog came up. Later runs then
        // skip the attempt.
        if (m_hWnd)
            return m_result;
        log.Write(windowFailedLine);
        m_createWindow = false;
    } else {
        log.Write(L"Not create window\n");
    }

    Start(nullptr);
    log.Write(L"Before WaitObject\n");
    m_ended.Wait();
    log.Write(L"After WaitObject\n");
    return m_result;
}

void ChipCheckWorker::End(int result)
{
    // Stored before either wait is released, because Run reads it straight afterwards.
    m_result = result;
    if (m_hWnd)
        EndDialog(IDOK);
    m_ended.Set();
}

void ChipCheckWorker::Start(HWND window)
{
    if (!GuardExport(false, [&] { return OnInitDialog(window), true; }))
        End(chip_check::kInterrupted);
}

void ChipCheckWorker::Report(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reports that come after End are dropped. The lambda itself yields only true, so false means
    // that the guarded call failed.
    if (!m_ended.Wait(0) && !GuardExport(false, [&] { return OnReport(message, wParam, lParam), true; }))
        End(chip_check::kInterrupted);
}

INT_PTR ChipCheckWorker::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        Start(dialog);
        return FALSE; // A hidden window takes no focus.
    case WM_RESULT_QBSTCHANNEL:
    case WM_RESULT_QBSTATUS:
    case WM_CMDCHNL_REPLY:
        Report(message, wParam, lParam);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace kelv
