/*
 * Cancels a stalled job in the printer, then in the meter and the spooler, and judges the
 * printer's answers. Begin opens a command channel, starts its thread and sends a cancel or a
 * reset; the replies come back later through the window into OnQbSendRev, which hands their text
 * to Judge. A busy print server makes Judge send the command again, for the job remembered in
 * m_target. m_awaitsReply is true only while m_channel exists and its thread was started, and
 * CloseCommandChannel clears both.
 */
#include "alerts/job_stop.h"

#include "app/application.h"
#include "comm/qb_cmd_channel.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "progress/progress_meter.h"
#include "status/printer_status.h"
#include "statuswindow/own_jobs.h"

#include <algorithm>

namespace kelv {
namespace {

// Counts the first command too. While a print server keeps answering "rj:BUSY;" with a positive
// result, m_attempts goes 1, 2, 3 and the third such answer brings no further command: two repeats
// at most.
constexpr int kMaxAttempts = 3;
constexpr DWORD kRetryDelayMs = 500;

bool Begins(std::string_view reply, std::string_view token)
{
    return CompareResStringsNoCase(reply, token, token.size()) == 0;
}

// A sender's name that is longer than ours can be is sent as zeros.
Bytes NameToCancel(const JobHostInfo& host, const CPrinterStatus& status)
{
    if (status.GetStatusRecord().jobData.size() > host.data.size())
        return Bytes(host.data.size());
    const ByteSpan name = JobNameFor(host, status);
    return {name.begin(), name.end()};
}

} // namespace

JobStop::JobStop(const StalledJob& job, bool trustsRemoteChannel)
    : m_job(job), m_trustsRemoteChannel(trustsRemoteChannel)
{
}

JobStop::~JobStop()
{
    CloseCommandChannel();
}

void JobStop::Begin(HWND window)
{
    CloseCommandChannel();
    m_attempts = 0;
    // Has to be set before TellPrinter, which may send the command for this job at once.
    m_target = CurrentJob(m_job.progress, m_job.meter);
    TellPrinter(window);
    // This and the spooler's deletion happen even when the printer could not be told.
    m_job.meter.CancelJob(m_job.jobId, kDeleteByUser);
    DeleteCurrentSpoolJob();
}

void JobStop::TellPrinter(HWND window)
{
    const CNestLog log(L"JobStop::TellPrinter");
    m_channel = std::make_unique<CQbCmdChnl>(NameMode::Printer, m_job.printerName, QBCH_NETWORK);
    log.Write(L"Ok : 1\n");
    if (!m_channel->IsEnabled())
        return;
    log.Write(L"Ok : 2\n");
    // A local printer for which IsDeviceIDCmdNotD4 holds gets no command, and m_awaitsReply stays
    // false.
    if (m_channel->IsOnNetworkChannel())
        TellNetworkPrinter(window, log);
    else if (!GetApp().IsDeviceIDCmdNotD4())
        TellLocalPrinter(window, log);
}

// A printer on the network may be working for somebody else, so only this job is cancelled.
void JobStop::TellNetworkPrinter(HWND window, const CNestLog& log)
{
    log.Write(L"Net Ok : 1\n");
    const int opened = m_channel->OpenChannel();
    log.Write(L"Channel Open : iRet=%d\n", opened);
    if (opened > 0) {
        log.Write(L"Net Ok : 2\n");
        if (m_channel->CheckPrintServer() == PrintServerType::MibD4) {
            log.Write(L"Net Ok : 3\n");
            m_awaitsReply = m_channel->StartBlockingThread(window);
        }
    }
    // The thread is started before the command is sent, so that it is already there for the reply.
    // If any step above failed, nothing is sent.
    if (m_awaitsReply)
        SendResetCommand();
    log.Write(L"Error : Channel Open : iRet=%d\n", opened);
}

void JobStop::TellLocalPrinter(HWND window, const CNestLog& log)
{
    if (m_channel->SelectChannel(QBCH_D4, QBMODE_COMMAND) != ChannelResult::Yes)
        return;
    log.Write(L"Local Ok : 1\n");
    const int opened = m_channel->OpenChannel();
    log.Write(L"Channel Open : iRet=%d\n", opened);
    if (opened <= 0)
        return;
    log.Write(L"Local Ok : 2\n");
    m_awaitsReply = m_channel->StartBlockingThread(window);
    // Unlike the network path, this names no job and leaves m_attempts alone.
    if (m_awaitsReply)
        m_channel->ResetPrinter();
}

bool JobStop::SendResetCommand()
{
    const CNestLog log(L"JobStop::SendResetCommand");
    if (!m_channel->IsOpen())
        return false;
    const ProgressJobInfo& job = m_target;
    log.Write(L"Current Job ID : 0x%08X\n", job.dwJobId);
    log.Write(L"*** Host infomation from Tamrel ***\n");
    // An invalid block is not kept, so there are no fields of it to trace.
    if (!job.hostInfo) {
        log.Write(L"HostInfo is invalid\n");
        return false;
    }
    log.Write(L"Host infomation m1 = %#x\n", job.hostInfo->m1);
    log.Write(L"Host infomation Length = %#x\n", job.hostInfo->length);
    log.WriteBinary(job.hostInfo->data, L"Binary_Data:");

    // This way the command carries no job either, and it does not count as an attempt.
    if (GetApp().IsDeviceIDCmdNotD4() && m_channel->IsOnRemoteChannel()) {
        m_channel->ResetPrinter();
        return true;
    }
    log.Write(L"Send command !!\n");
    if (const Bytes name = NameToCancel(*job.hostInfo, m_job.status); !name.empty()) {
        m_channel->ResetPrinterRJ(job.dwJobId, job.hostInfo->m1, name);
        ++m_attempts;
    }
    return true;
}

JobStop::Outcome JobStop::OnQbSendRev(int channelHandle, int result)
{
    const CNestLog log(L"JobStop::OnQbSendRev");
    // m_awaitsReply is tested first because m_channel may be null when it is false. A negative
    // handle of the channel is compared as 0.
    if (!m_awaitsReply || channelHandle != std::max(m_channel->ChannelHandle(), 0))
        return Outcome::Pending;
    // Returns before the reply queue is looked at, so the content of the notice plays no part.
    if (m_trustsRemoteChannel && m_channel->IsOnRemoteChannel())
        return Outcome::Acknowledged;
    // One notice takes at most one reply from the queue.
    const auto head = m_channel->GetReplyHead();
    if (!head)
        return Outcome::Pending;
    m_channel->RemoveReplyHead();

    log.Write(L"Result = %d\n", result);
    const std::string_view reply = AsText(head->reply.bytes);
    if (reply.empty())
        return Outcome::Failed;
    log.Write(L"Buffer : %s\n", reply.substr(0, reply.find('\0')));
    return Judge(reply, result);
}

JobStop::Outcome JobStop::Judge(std::string_view reply, int result)
{
    const bool isFromPrintServer = m_channel->GetPrintServerType() == PrintServerType::MibD4 && result > 0;
    // Any reply that does not count as a print server's starts the count of attempts anew.
    if (!isFromPrintServer)
        m_attempts = 0;
    // "rj:OK;" is good only from a print server; from elsewhere it falls through to Failed,
    // whereas "rs:01:" is accepted from both.
    if (Begins(reply, "rs:01:") || (isFromPrintServer && Begins(reply, "rj:OK;")))
        return Outcome::Acknowledged;
    if (!Begins(reply, "rj:NA;") && !Begins(reply, "rj:BUSY;"))
        return Outcome::Failed;
    if (isFromPrintServer && m_attempts < kMaxAttempts) {
        // Holds up the calling thread, and so the window that passed the message on, for half a
        // second per repeat.
        Sleep(kRetryDelayMs);
        SendResetCommand();
    }
    return Outcome::Pending;
}

void JobStop::DeleteCurrentSpoolJob() const
{
    // Without progress data nothing is deleted. The spooler is given dwGenuineJobId, while the
    // printer was given dwJobId.
    if (const auto job = m_job.progress.GetProgressData())
        DeleteSpoolJob(GetApp().baseInfo.printerName, job->dwGenuineJobId);
}

void JobStop::CloseCommandChannel()
{
    m_awaitsReply = false;
    // Moving the channel out leaves m_channel null, so a second call does nothing. The thread is
    // ended before the channel it works on is closed, and the object goes at the end of this
    // block.
    if (const auto channel = std::move(m_channel)) {
        channel->EndBlockingThread(true);
        channel->CancelAndCloseChannel();
    }
}

} // namespace kelv
