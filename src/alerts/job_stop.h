#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"
#include "progress/progress_info.h"

#include <cstdint>
#include <memory>

namespace kelv {

class CNestLog;
class CPrinterStatus;
class CProgressMeter;
class CQbCmdChnl;

// The job that a printer has stopped on. What is referred to must outlive the record's users.
struct StalledJob
{
    CString printerName;
    std::uint32_t jobId; // 0: whichever the meter follows.
    CProgressMeter& meter;
    const CProgressInfo& progress;
    const CPrinterStatus& status;
};

// What the Stop button of an ink pop-up does: it stops the job in the printer, the meter and the spooler at once.
class JobStop : Pinned
{
public:
    enum class Outcome {
        Pending,      // Or given up, while the printer stays busy.
        Acknowledged, // There is nothing more to stop.
        Failed,       // The user may try again.
    };

    // With `trustsRemoteChannel`, any notice of the remote channel counts as an acknowledgement.
    JobStop(const StalledJob& job, bool trustsRemoteChannel);
    ~JobStop();

    // The window gets WM_CMDCHNL_REPLY, and passes it to OnQbSendRev.
    void Begin(HWND window);
    Outcome OnQbSendRev(int channelHandle, int result);
    // Waits for a command that is under way.
    void CloseCommandChannel();

private:
    void TellPrinter(HWND window);
    void TellNetworkPrinter(HWND window, const CNestLog& log);
    void TellLocalPrinter(HWND window, const CNestLog& log);
    bool SendResetCommand();
    Outcome Judge(std::string_view reply, int result);
    void DeleteCurrentSpoolJob() const;

    StalledJob m_job;
    bool m_trustsRemoteChannel;
    std::unique_ptr<CQbCmdChnl> m_channel;
    ProgressJobInfo m_target; // As it was at Begin: by the time of a repeat, the window has moved on from it.
    bool m_awaitsReply = false;
    int m_attempts = 0;
};

} // namespace kelv
