#include "status/chip_vendor_check.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "comm/qb_cmd_channel.h"
#include "comm/qb_messages.h"
#include "common/trace_log.h"
#include "status/cartridge_reference.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr DWORD kSettleMs = 800;
constexpr DWORD kRetryPauseMs = 1500;
constexpr int kAttemptsPerSlot = 3;

bool TakesD4Commands()
{
    return GetApp().channelSwitch == 0 || GetApp().IsGenQo();
}

bool Select(CQbCmdChnl& channel, std::uint32_t number)
{
    channel.SelectChannel(number, QBMODE_COMMAND);
    return (channel.SelectedChannel().number & number) != 0;
}

// The first row of the model's check table that is for one of `bits`.
const tCsicCheck* FindCheckRow(std::uint32_t bits)
{
    for (const tCsicCheck& row : GetPrinterDependInfoManager().csicCheckTable) {
        if (row.IsEndRow())
            break;
        if ((static_cast<std::uint32_t>(row.RCode) & bits) != 0 && row.Block >= 0 &&
            row.Block < static_cast<int>(kMaxInkSlots))
            return &row;
    }
    return nullptr;
}

} // namespace

CsicIIStatusCheck::CsicIIStatusCheck(const CString& infoFile, HWND owner) : ChipCheckWorker(owner), m_infoFile(infoFile)
{
}

CsicIIStatusCheck::~CsicIIStatusCheck()
{
    CloseChannels();
}

void CsicIIStatusCheck::CloseChannels()
{
    for (auto* const channel : {&m_commands, &m_remote}) {
        if (*channel)
            (*channel)->CancelAndCloseChannel();
        channel->reset();
    }
}

int CsicIIStatusCheck::CheckComInkStatus(const CString& printerName, ChipCheckOptions options)
{
    const CNestLog log(L"CsicIIStatusCheck::CheckComInkStatus");
    Prepare(log, printerName, options.replacementReset ? Task::ReplacementReset : Task::ReadChips, options);
    return Continue(log, printerName, m_statusCheck.CheckPrnStatus(printerName, options.mode));
}

int CsicIIStatusCheck::CheckComInkStatus2(const CString& printerName, QbChannelEntry channel, ByteSpan reply)
{
    const CNestLog log(L"CsicIIStatusCheck::CheckComInkStatus");
    Prepare(log, printerName, Task::ReadChips, {});
    return Continue(log, printerName, m_statusCheck.CheckPrnStatus2(channel, reply));
}

int CsicIIStatusCheck::CheckComInkStatusInvalidIc(const CString& printerName)
{
    const CNestLog log(L"CsicIIStatusCheck::CheckComInkStatusInvalidIc");
    Prepare(log, printerName, Task::InvalidIcReset, {});
    return Continue(log, printerName, m_statusCheck.CheckPrnStatus(printerName));
}

void CsicIIStatusCheck::Prepare(const CNestLog& log, const CString& printerName, Task task, ChipCheckOptions options)
{
    log.Write(L"PrinterName = %s\n", printerName);
    CloseChannels();
    m_task = task;
    m_options = options;
    m_attempts = 0;
    m_examinedSlots = 0;
    m_bLogoResult = {};
    m_wasRead = {};
    m_records = {};
    if (!CreatesWindow())
        m_statusCheck.RunWithoutWindow();
}

int CsicIIStatusCheck::Continue(const CNestLog& log, const CString& printerName, int firstResult)
{
    const int result = firstResult == chip_check::kDone ? Initialize(printerName) : firstResult;
    return result == chip_check::kDone ? Run(log, L"Failed to create window\n") : result;
}

int CsicIIStatusCheck::Initialize(const CString& printerName)
{
    const CNestLog log(L"CsicIIStatusCheck::Initialize");
    if (printerName.IsEmpty())
        return chip_check::kNoPrinterName;
    log.Write(L"Printer = %s\n", printerName);

    m_commands = std::make_unique<CQbCmdChnl>(NameMode::Printer, printerName, QBCH_NETWORK);
    if (!m_commands->IsEnabled())
        return chip_check::kNoCommunication;
    m_remote = std::make_unique<CQbCmdChnl>(NameMode::Printer, printerName, QBCH_REMOTE);
    if (!m_remote->IsEnabled())
        return chip_check::kNoCommunication;
    if (m_commands->IsSelected())
        return chip_check::kDone;

    const bool d4 = TakesD4Commands();
    const bool selected =
        Select(*m_commands, d4 ? QBCH_D4 : QBCH_NOT_D4) && Select(*m_remote, d4 ? QBCH_D4 : QBCH_REMOTE);
    return selected && !m_commands->SelectedChannel().IsNetwork() ? chip_check::kDone : chip_check::kNoChannel;
}

bool CsicIIStatusCheck::OpenChannels()
{
    if (m_commands->OpenChannel() <= 0)
        return false;
    return m_commands->IsOnNetworkChannel() ? m_commands->CheckPrintServer() == PrintServerType::MibD4
                                            : m_remote->OpenChannel() > 0;
}

void CsicIIStatusCheck::OnInitDialog(HWND window)
{
    const CNestLog log(L"CsicIIStatusCheck::OnInitDialog()");
    if (!OpenChannels())
        return End(chip_check::kNoChannel);
    if (!m_commands->StartBlockingThread(window, [this](auto... report) { Report(report...); }))
        return End(chip_check::kNoReply);

    Sleep(kSettleMs);
    if (m_task == Task::ReadChips)
        StartExchange();
    else
        SendReset(log);
}

void CsicIIStatusCheck::StopThreads()
{
    m_commands->EndBlockingThread(true);
}

void CsicIIStatusCheck::SendReset(const CNestLog& log)
{
    const bool invalid = m_task == Task::InvalidIcReset;
    log.Write(invalid ? L"Send ex3A command for InvalidIc\n" : L"Send ex command\n");
    if (m_commands->IsOnNetworkChannel() || TakesD4Commands())
        return invalid ? m_commands->SendExCommand58() : m_commands->SendExCommand25();

    // A reset that could not be sent is reported: the caller would otherwise take the cartridge for reset.
    const int sent = invalid ? m_remote->GetInvalivIcReplacementReset_END4() : m_remote->GetCsicReplacementReset_END4();
    End(sent < 0 ? chip_check::kNoReply : chip_check::kDone);
}

void CsicIIStatusCheck::StartExchange()
{
    std::uint32_t rcCode =
        m_options.mode == CsicStatusCheck::Mode::ByRcCode ? m_statusCheck.GetRcCodeParams().value : 0;
    if (rcCode == FlagField::kAbsent) {
        if (!m_options.rcFallback)
            return End(chip_check::kNothingToAsk);
        rcCode = 0;
    }
    m_remainingBits = m_dueBits = rcCode != 0 ? rcCode : GetDependXmlFlagWord();
    AskNextSlot();
}

// Without a window the reply may be handled at once, on another thread: nothing is touched after the send.
void CsicIIStatusCheck::AskNextSlot()
{
    const tCsicCheck* const row = FindCheckRow(m_remainingBits);
    if (!row)
        return End(chip_check::kNothingToAsk);
    ++m_attempts;
    if (!m_commands->SendPresetCommand(GetInkNum(), row->CommandNo))
        End(chip_check::kNoReply);
}

void CsicIIStatusCheck::OnReport(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RESULT_QBSTCHANNEL) {
        const CNestLog log(L"CsicIIStatusCheck::OnResultQBStChannel");
        End(chip_check::kNoChannel);
    } else if (message == WM_CMDCHNL_REPLY && static_cast<int>(wParam) == std::max(m_commands->ChannelHandle(), 0)) {
        OnResultCmdSendRev(static_cast<int>(lParam));
    }
}

void CsicIIStatusCheck::OnResultCmdSendRev(int replyResult)
{
    const CNestLog log(L"Enter CsicIIStatusCheck::OnResultCmdSendRev");
    const auto request = m_commands->GetReplyHead();
    m_commands->RemoveReplyHead();
    if (replyResult <= 0 || !request) {
        log.Write(L"QBAPI function call error. return value = %d\n", replyResult);
        return End(chip_check::kNoReply);
    }

    if (m_task == Task::ReadChips) {
        TakeChipData(log, request->reply.bytes);
    } else {
        log.Write(L"m_exchgStatus == SCSIC_STATUS_WAITING\n");
        log.Write(L"Buffer : %s\n", AsText(request->reply.bytes));
        End(chip_check::kDone);
    }
    log.Write(L"Exit CsicIIStatusCheck::OnResultCmdSendRev\n");
}

// Each slot takes the bits of its own row away, so the exchange ends whatever the table holds.
void CsicIIStatusCheck::TakeChipData(const CNestLog& log, ByteSpan reply)
{
    log.Write(L"CSIC reply : %s\n", reply.empty() ? "NULL" : AsText(reply));
    log.Write(L"CSIC reply length : %d\n", reply.size());
    const tCsicCheck& row = *FindCheckRow(m_remainingBits);
    m_wasRead[row.Block] = AnalyzeInfomationData(reply, m_records[row.Block]);
    if (!m_wasRead[row.Block])
        log.Write(L"CSIC reply error\n");

    if (!m_wasRead[row.Block] && m_commands->GetPrintServerType() == PrintServerType::MibD4) {
        if (m_attempts >= kAttemptsPerSlot)
            return End(chip_check::kUnreadableChip);
        Sleep(kRetryPauseMs);
        return AskNextSlot();
    }

    m_attempts = 0;
    m_remainingBits &= ~static_cast<std::uint32_t>(row.RCode);
    if (FindCheckRow(m_remainingBits))
        return AskNextSlot();
    CheckLOGOstringErr();
    End(chip_check::kDone);
}

// Only the slots that are due have been read.
void CsicIIStatusCheck::CheckLOGOstringErr()
{
    const CNestLog log(L"CsicIIStatusCheck::CheckLOGOstringErr");
    log.Write(L"dwRC = %d\n", m_dueBits);
    for (int slot = 0; slot < ChipSlotCount(); ++slot) {
        if (!m_wasRead[slot])
            continue;
        ++m_examinedSlots;
        const CsicCartridgeData& chip = m_records[slot];
        m_bLogoResult[slot] = chip.Format != 0 && !IsGenuineVendor(chip);
        log.Write(L"*** Bit %d   ink : %s\n", slot, m_bLogoResult[slot] ? L"Error ***" : L"Ok    ***");
    }
}

std::span<const CsicCartridgeData> CsicIIStatusCheck::GetCartridgeRecords() const
{
    return std::span(m_records).first(static_cast<std::size_t>(ChipSlotCount()));
}

CString CsicIIStatusCheck::GetInkNameByIndex(const CsicCartridgeData& record) const
{
    const bool hasIc2 = record.Format == 1 || record.Format == 2;
    for (const wchar_t* const keyFormat : {L"BLACK%02d", L"COLOR%02d"}) {
        for (int i = 0; const auto entry = GetInfoFileCSICData(m_infoFile, FormatText(keyFormat, i)); ++i) {
            if (entry->nIC1 == record.Ic1 && (!hasIc2 || entry->nIC2 == record.Ic2))
                return entry->csCartridge;
        }
    }
    return {};
}

std::optional<ChipFlags> JudgeCartridgeLogos(const CString& printerName, QbChannelEntry channel, ByteSpan reply)
{
    CreatePrinterDependInfoManager(printerName);
    CsicStatusCheck check;
    if (check.CheckPrnStatus2(channel, reply) != chip_check::kDone)
        return std::nullopt;
    if (const FlagField flags = check.GetLogoFlagParams(); flags.value != FlagField::kAbsent)
        return CheckLOGOflagErr(flags);
    if (GetApp().modelYear >= kFirstYearWithoutVendorCheck)
        return ChipFlags{};

    CsicIIStatusCheck vendorCheck;
    const bool judged = vendorCheck.CheckComInkStatus2(printerName, channel, reply) == chip_check::kDone;
    return judged ? vendorCheck.GetLogoResult() : ChipFlags{};
}

} // namespace kelv
