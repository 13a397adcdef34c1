#include "comm/detail_qb_status.h"

#include "comm/device_id.h"
#include "comm/qbapi_section.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/handles.h"
#include "platform/message_watch.h"
#include "printer/status_values.h"
#include "printer/target_key.h"

#include <algorithm>
#include <optional>

namespace kelv {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds kShortestPeriod = 1s;

/// The flag in the printer's key through which a job's monitor hands statuses to one kind of owner.
struct ConsumerFlag
{
    StatusConsumer consumer;
    ComStatus (*get)(const CString& printerName, const CString& portName);
    void (*set)(const CString& printerName, const CString& portName, ComStatus status);
    const wchar_t* checkTrace;
    const wchar_t* takeTrace;
};

constexpr ConsumerFlag kConsumerFlags[] = {
    {StatusConsumer::StatusWindow, GetComStatus, SetComStatus, L"CheckRegComStatus",
     L"else &&if (1 == iResult)->SetRegComStatus1"},
    {StatusConsumer::WaitAlert, GetComStatus2, SetComStatus2, L"CheckRegComStatus2",
     L"m_dwWaitAlertFlg=FALSE &&if (1 == iResult)->SetRegComStatus2"},
    {StatusConsumer::InkZMode, GetComStatus3, SetComStatus3, L"CheckRegComStatus3",
     L"m_bInkZModeFlg=TRUE &&if (1 == iResult)->SetRegComStatus3"},
    {StatusConsumer::InkPPMode, GetComStatus5pp, SetComStatus5pp, L"CheckRegComStatus5pp",
     L"m_bInkPPModeFlg=TRUE &&if (1 == iResult)->SetRegComStatus5pp"},
    {StatusConsumer::InkStckMode, GetComStatus4stck, SetComStatus4stck, L"CheckRegComStatus4stck",
     L"m_bInkStckModeFlg=TRUE &&if (1 == iResult)->SetRegComStatus4stck"},
};

PollResult Interpret(ComStatus flag, StatusConsumer consumer)
{
    if (flag == ComStatus::Fresh)
        return PollResult::Ready;
    if (flag == ComStatus::CommunicationError)
        return PollResult::CommunicationError;
    // Only the status window is told of the other failures.
    if (consumer != StatusConsumer::StatusWindow)
        return PollResult::NoNews;

    switch (flag) {
    case ComStatus::HostError:
        return PollResult::WrongModel;
    case ComStatus::ConfirmationError:
        return PollResult::StatusError;
    case ComStatus::Offline:
        return PollResult::Offline;
    default:
        return PollResult::NoNews;
    }
}

} // namespace

CDetailQbStatus::CDetailQbStatus(NameMode mode, const CString& openName) : CQbStatChannel(mode, openName) {}

CDetailQbStatus::~CDetailQbStatus()
{
    EndStatusThread();
}

bool CDetailQbStatus::Initialize(const CString& printerName, const CString& portName, const CString& modelId,
                                 const CString& openName)
{
    CNestLog log(L"CDetailQbStatus::Initialize");
    if (IsRunning())
        return false;
    // A worker that was ended without waiting may still be reading the names.
    EndStatusThread();

    m_csPrnName = printerName;
    m_csPrnPath = portName;
    m_modelId = modelId;
    m_mapName = L"K_RLYV_" + openName;
    m_mapName.Replace(L'\\', L'/');
    log.Write(L"MonitorMapFile = %s\n", m_mapName);
    return true;
}

std::uint32_t CDetailQbStatus::EnumChannel(int index) const
{
    return EnumStatusChannel(index);
}

bool CDetailQbStatus::IsJobWatched() const
{
    return !m_mapName.IsEmpty() && UniqueHandle(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, m_mapName.GetString()));
}

void CDetailQbStatus::QbStatusThreadMain()
{
    CNestLog log(L"CDetailQbStatus::QbStatusThreadMain");
    // Before the first report. Without the watch nothing would tell of a take, so the reader is not paced then.
    std::optional<TakenMessageWatch> queue;
    if (m_pacedByReceiver)
        queue.emplace(Window(), WM_RESULT_QBDEVICEID, WM_RESULT_QBSTATUS, m_reportTaken);
    const bool paced = queue && queue->IsWatching();
    bool running = Pause(kStartDelay);
    log.Write(L"Status loop start\n");

    bool modelChecked = false;
    while (running) {
        m_reportTaken.Reset();
        const bool reported = Poll(log, modelChecked);
        running = (!reported || AwaitReceiver(paced)) && Pause(NextPeriod());
    }
    log.Write(L"Exit CDetailQbStatus::QbStatusThreadMain\n");
}

bool CDetailQbStatus::AwaitReceiver(bool watchesQueue) const
{
    return !watchesQueue || (AwaitOrEnd(m_reportTaken) && AwaitWindowThread());
}

std::chrono::seconds CDetailQbStatus::NextPeriod() const
{
    if (m_printing)
        return kShortestPeriod;
    const bool network = IsOpen() && SelectedChannel().IsNetwork();
    return std::max((network ? m_networkPeriod : m_localPeriod).load(), kShortestPeriod);
}

bool CDetailQbStatus::Poll(CNestLog& log, bool& modelChecked)
{
    log.Write(L"Status loop head\n");
    m_printing = IsJobWatched();
    log.Write(L"Printing = %s\n", m_printing ? L"TRUE" : L"FALSE");

    // The job's monitor has checked the model before it hands a status over.
    const PollResult found = m_printing     ? TakeComStatus(log)
                             : modelChecked ? PollResult::Ready
                                            : CheckModelIDFromQBAPI();
    modelChecked = modelChecked || found == PollResult::Ready;
    if (!IsRunning())
        return false;

    int result = static_cast<int>(found);
    if (result < 0) {
        log.Write(L"Error deviceID process\n");
        return Report(WM_RESULT_QBDEVICEID, result);
    }
    // A channel that cannot be had is reported.
    bool reported = false;
    if (!EnsureChannel(log, found, reported) || !IsRunning())
        return reported;

    log.Write(L"Before PostMessage(WM_RESULT_QBSTATUS), iResult = %d\n", result);
    if (found == PollResult::Ready) {
        result = GetPrinterStatus();
        reported = Report(WM_RESULT_QBSTATUS, result);
    }
    log.Write(L"After PostMessage(WM_RESULT_QBSTATUS), iResult = %d\n", result);
    return reported;
}

bool CDetailQbStatus::EnsureChannel(CNestLog& log, PollResult found, bool& reported)
{
    const ChannelResult opened = IsOpen() ? ChannelResult::Yes : OpenStatusChannel();
    if (opened == ChannelResult::Yes)
        return true;

    if (opened == ChannelResult::Error) {
        found = PollResult::CommunicationError;
        log.Write(L"Error:GetChannel(), Result : %d\n", static_cast<int>(found));
    }
    log.Write(L"Error status channel process\n");
    reported = Report(WM_RESULT_QBSTCHANNEL, static_cast<int>(found));
    return false;
}

PollResult CDetailQbStatus::TakeComStatus(CNestLog& log) const
{
    const ConsumerFlag& flag = *std::ranges::find(kConsumerFlags, m_consumer, &ConsumerFlag::consumer);
    const PollResult result = Interpret(flag.get(m_csPrnName, m_csPrnPath), m_consumer);
    log.Write(L"%s, Result : %d\n", flag.checkTrace, static_cast<int>(result));
    if (result == PollResult::Ready) {
        flag.set(m_csPrnName, m_csPrnPath, ComStatus::Taken);
        log.Write(L"%s : %d\n", flag.takeTrace, static_cast<int>(ComStatus::Taken));
    }
    return result;
}

PollResult CDetailQbStatus::CheckRegComStatus() const
{
    return Interpret(GetComStatus(m_csPrnName, m_csPrnPath), StatusConsumer::StatusWindow);
}

PollResult CDetailQbStatus::CheckModelIDFromQBAPI()
{
    CNestLog log(L"CDetailQbStatus::CheckModelIDFromQBAPI");
    const CString deviceId = m_csPrnName.IsEmpty() ? QBGetDeviceID(NameMode::Port, m_csPrnPath.GetString())
                                                   : QBGetDeviceID(NameMode::Printer, m_csPrnName.GetString());
    if (deviceId.IsEmpty())
        return PollResult::CommunicationError;

    log.Write(L"CheckModelIDFromQBAPI\n");
    const CString commandSet = DeviceIdCommandSet(deviceId);
    log.Write(L"CheckModelIDFromQBAPI csCmd = %s\n", commandSet);
    Report(WM_RESULT_QBGENQO, HasGenQo(commandSet) ? 1 : 0, 1);

    const CString model = DeviceIdModel(deviceId);
    if (model.IsEmpty())
        return PollResult::CommunicationError;
    return model.EqualsNoCase(m_modelId) ? PollResult::Ready : PollResult::WrongModel;
}

int CDetailQbStatus::GetPrinterStatus()
{
    CNestLog log(L"CDetailQbStatus::GetPrinterStatus");
    const CQbapiSectionLock section(log, L"CDetailQbStatus::GetPrinterStatus");
    return m_printing ? FindStoredStatus(log) : StorePrinterStatus(log);
}

int CDetailQbStatus::FindStoredStatus(CNestLog& log) const
{
    log.Write(L"from Registry\n");
    const auto path = FindTargetKey(m_csPrnName, m_csPrnPath);
    if (!path) {
        log.Write(L"throw -1:if(0 != GetTargetPrnKey((nNetFlag ? m_csPrnPath : m_csPrnName), \n");
        return kStatusFailed;
    }
    const CRegistry key(HKEY_CURRENT_USER, *path);
    if (!key.IsOpen()) {
        log.Write(L"throw -1:if (!RegStatus.IsOpen()) \n");
        return kStatusFailed;
    }
    if (!key.QueryBinaryValue(L"Status")) {
        log.Write(L"throw -1:if (0 == iBufSize) \n");
        return kStatusFailed;
    }
    return kStatusRead;
}

int CDetailQbStatus::StorePrinterStatus(CNestLog& log)
{
    log.Write(L"from QBGetStatus\n");
    const Reading reading = ReadStatus(log);
    if (reading.result == 0) {
        log.Write(L"throw 0:if (0 == iRet)  \n");
        return kStatusNoData;
    }
    if (reading.result == QBER_BUSY && !reading.sizeKnown) {
        log.Write(L"throw -2:if (QBER_BUSY == iRet)  \n");
        return kStatusBusy;
    }
    if (reading.result < 0) {
        log.Write(reading.sizeKnown ? L"throw -1:else if (0 > iRet)  \n"
                                    : L"throw -1:if ((QBER_BUFFERSIZE != iRet) && (0 > iRet))  \n");
        return kStatusFailed;
    }

    if (EnsureTargetPrnKey(m_csPrnName, m_csPrnPath, m_modelId).code != 0) {
        log.Write(L"throw 0:if (0 != CheckTargetRegKey()  \n");
        return kStatusNoData;
    }
    // The owner reads the reply from the key: one that could not be stored is no news to it.
    const bool stored = SetStatusToReg(m_csPrnName, m_csPrnPath, reading.reply, SelectedChannel().number);
    return stored ? kStatusRead : kStatusNoData;
}

} // namespace kelv
