/*
 * Asks a printer for its status and derives the chip verdicts from the reply. CheckPrnStatus sets
 * up the channel and enters Run, which calls OnInitDialog to start the status thread; the report
 * comes back through OnReport to OnResultQBStatus. That parses the reply, compares its ink count
 * with the model's, stores the cartridge codes and then decodes the verdicts. The status and the
 * verdicts stay in the object for later queries.
 */
#include "status/chip_status_check.h"

#include "app/model_manager.h"
#include "comm/qb_stat_channel.h"
#include "common/trace_log.h"
#include "printer/stored_cartridge_codes.h"

namespace kelv {
namespace {

constexpr std::size_t kShortestReply = 11;

} // namespace

CsicStatusCheck::CsicStatusCheck() : ChipCheckWorker(nullptr) {}

CsicStatusCheck::~CsicStatusCheck()
{
    CloseChannel();
}

void CsicStatusCheck::CloseChannel()
{
    if (m_channel)
        m_channel->CancelAndCloseChannel();
    m_channel.reset();
}

int CsicStatusCheck::CheckPrnStatus(const CString& printerName, Mode mode)
{
    const CNestLog log(L"CsicStatusCheck::CheckPrnStatus");
    log.Write(L"PrinterName = %s\n", printerName);
    m_mode = mode;
    // A check that fails must not leave the status and the verdict of an earlier one to be taken for its own.
    m_gotResult = false;
    m_status.reset();
    const int result = Initialize(printerName);
    // Run is entered only after Initialize has succeeded, because OnInitDialog and StopThreads use
    // m_channel without testing it.
    return result == chip_check::kDone ? Run(log, L"Faild to create window\n") : result;
}

int CsicStatusCheck::CheckPrnStatus2(QbChannelEntry channel, ByteSpan reply)
{
    // The old status is replaced even on failure, so m_status is null whenever this gives
    // kNoStatus.
    m_status =
        m_statusInfo.CreateStatusObject({.channel = channel.number, .reply = reply, .network = channel.IsNetwork()});
    return m_status ? chip_check::kDone : chip_check::kNoStatus;
}

int CsicStatusCheck::Initialize(const CString& printerName)
{
    const CNestLog log(L"CsicStatusCheck::Initialize");
    if (printerName.IsEmpty())
        return chip_check::kNoPrinterName;
    log.Write(L"Printer = %s\n", printerName);
    CloseChannel();
    m_channel = std::make_unique<CQbStatChannel>(NameMode::Printer, printerName);
    if (m_channel->IsEnabled())
        return chip_check::kDone;
    log.Write(L"Qbapi disabled\n");
    return chip_check::kNoCommunication;
}

// Both steps can fail at once, and End then settles the result before any report arrives. The
// thread is started only on an opened channel.
void CsicStatusCheck::OnInitDialog(HWND window)
{
    const CNestLog log(L"CsicStatusCheck::OnInitDialog()");
    if (m_channel->OpenStatusChannel() != ChannelResult::Yes)
        End(chip_check::kNoChannel);
    else if (!m_channel->StartStatusThread(window, [this](auto... report) { Report(report...); }))
        End(chip_check::kNoStatus);
}

void CsicStatusCheck::OnReport(UINT message, WPARAM wParam, LPARAM)
{
    // A status message carries its read result in wParam. A channel message ends the check as
    // kNoChannel; any other message is ignored and the wait goes on.
    if (message == WM_RESULT_QBSTATUS) {
        End(OnResultQBStatus(static_cast<int>(wParam)));
    } else if (message == WM_RESULT_QBSTCHANNEL) {
        const CNestLog log(L"CsicStatusCheck::OnResultQBStChannel");
        End(chip_check::kNoChannel);
    }
}

void CsicStatusCheck::StopThreads()
{
    m_channel->EndStatusThread();
}

int CsicStatusCheck::OnResultQBStatus(int readResult)
{
    const CNestLog log(L"Enter CsicStatusCheck::OnResultQBStatus");
    const Bytes reply = m_channel->StatusData();
    // The order matters: a failed read or a short reply is turned away before it is parsed, and
    // m_status may be dereferenced below only because CheckPrnStatus2 succeeded.
    if (readResult <= 0 || reply.size() < kShortestReply ||
        CheckPrnStatus2(m_channel->SelectedChannel(), reply) != chip_check::kDone)
        return chip_check::kNoStatus;

    const QO_PRINTER_STATUS& record = m_status->GetStatusRecord();
    if (record.inkLevelCount != GetInkNumAlt5())
        return chip_check::kNoStatus;
    // The check counts as done even if the logo field is absent or the codes can't be stored.
    // m_gotResult then stays false, so kDone alone doesn't mean that there are verdicts.
    if (record.inkLogoFlags.value != FlagField::kAbsent && StoreCartridgeCodes(log)) {
        DecodeVerdicts(record);
        log.Write(L"Exit CsicWrDlg::OnResultQBStatus\n");
    }
    return chip_check::kDone;
}

bool CsicStatusCheck::StoreCartridgeCodes(const CNestLog& log) const
{
    Bytes codes = m_status->GetInkStatus(InkValue::CartridgeCode);
    // Where all codes are kept, the full list has to be stored before it is cut to the reply's ink
    // count below. A failure here also withholds the verdicts.
    if (KeepsAllCartridgeCodes() && (GetInkNumAlt4() < GetInkNumAlt5() || !SetAllCartridgeCodesToReg(codes)))
        return false;
    // Without this flag there is nothing more to store, and that counts as success.
    if (!IsDependInfoExtFlag())
        return true;

    log.Write(L"InkSetMachine\n");
    codes.resize(m_status->GetStatusRecord().inkLevelCount);
    log.Write(L"TRUE\n");
    if (!SetCartridgeCodeToReg(codes))
        return false;
    log.Write(L"CsicStatusCheck.cpp SetCartridgeCodeToReg() Success\n");
    return true;
}

void CsicStatusCheck::DecodeVerdicts(const QO_PRINTER_STATUS& record)
{
    m_gotResult = true;
    const std::uint32_t rcCode = record.inkRcCode.value;
    if (m_mode == Mode::ByRcCode && rcCode == FlagField::kAbsent) {
        // The logo field is not decoded then; verdicts of an earlier reply must not pass for this one's.
        m_rcMask = FlagField::kAbsent;
        m_bLogoResult = {};
    } else {
        // A code of 0 selects the model's whole flag word; any other code keeps the bits that both
        // have. With a flag word of 0x0F, a code of 0x15 gives 0x05. In the other mode m_rcMask is
        // left alone.
        if (m_mode == Mode::ByRcCode)
            m_rcMask = rcCode == 0 ? GetDependXmlFlagWord() : GetDependXmlFlagWord() & rcCode;
        m_bLogoResult = CheckLOGOflagErr(record.inkLogoFlags);
    }
    // These two don't depend on the mode or the RC code, so they are decoded even when the logo
    // field is not.
    m_bInvalidICResult = CheckInvalidICflagErr(record.invalidCartridgeFlags);
    m_boxResult = CheckLOGOflagErrMBox(record.boxLogoFlags);
}

ChipFlags CsicStatusCheck::CheckInvalidICflagErr(FlagField field)
{
    const auto bits = InvalidCartridgeBits(field);
    if (!bits)
        return {};
    // Keeps the bits of all positions, while the returned flags stop at the model's ink count.
    m_dwInvalidIcResult = *bits;
    return InkFlagsOfBits(*bits, GetInkNum());
}

FlagField CsicStatusCheck::Field(FlagField QO_PRINTER_STATUS::* member) const
{
    // The member pointer lets one function serve every flag field of the record. Without a status
    // the result is an absent field, so callers need no test of their own before asking.
    return m_status && m_status->HasStatus() ? m_status->GetStatusRecord().*member
                                             : FlagField{.value = FlagField::kAbsent};
}

bool CsicStatusCheck::IsReplyStateClear() const
{
    constexpr std::uint8_t kClearStates[] = {0, 7, 13};
    // No status counts as clear too, so true doesn't show that a reply came in. Otherwise the
    // first status code must be one of the three listed.
    return !m_status || !m_status->HasStatus() ||
           std::ranges::count(kClearStates, m_status->GetStatusRecord().FirstStatusCode()) > 0;
}

} // namespace kelv
