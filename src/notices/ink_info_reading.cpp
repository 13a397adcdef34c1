/*
 * Reads the cartridges' chips one slot at a time and fills a row for each. The channel is opened
 * on m_CsicCartThread, and WM_CHANNEL_OPENED hands the result to OnChannelOpened. From there each
 * request is followed by a return: OnQbSendRev takes the reply, and AskForChipData sends the next
 * request. m_awaited says which reply is expected, and m_iBlock which slot it belongs to.
 */
#include "notices/ink_info_dlg.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "comm/qb_cmd_channel.h"
#include "common/trace_log.h"
#include "platform/encoding.h"
#include "platform/guard.h"
#include "status/chip_status_check.h"

#include <algorithm>

namespace kelv {

void CInkInfoDlg::StartReading()
{
    // The old thread and channel must be gone first, because the new thread puts its own channel
    // into m_pCmdChnl.
    CloseCommandChannel();
    m_awaited = Awaited::Channel;
    const bool started = m_CsicCartThread.Start([this] {
        const Opening opening = GuardExport(Opening::Failed, [this] { return CsicCartridgeInfoMain(); });
        Post(WM_CHANNEL_OPENED, static_cast<WPARAM>(opening));
    });
    // Without a thread no message will arrive, so the failure is handled here at once.
    if (!started)
        OnChannelOpened(Opening::Failed);
}

// All that may block, on m_CsicCartThread.
CInkInfoDlg::Opening CInkInfoDlg::CsicCartridgeInfoMain()
{
    const CNestLog log(L"CInkInfoDlg::CsicCartridgeInfoMain");
    m_pCmdChnl = std::make_unique<CQbCmdChnl>(NameMode::Printer, m_strPrinterName, QBCH_NETWORK);
    // Tested between the slow steps. Stopped is kept apart from Failed so that a close withdrawn
    // in the meantime leads to a new start and not to rows marked as unreached.
    if (IsClosed())
        return Opening::Stopped;
    if (!m_pCmdChnl->IsEnabled() || !OpenCommandChannel(log))
        return Opening::Failed;
    if (IsClosed())
        return Opening::Stopped;

    if (PrinterJudgesCartridges()) {
        if (CsicStatusCheck check; check.CheckPrnStatus(m_strPrinterName) == chip_check::kDone)
            m_logo = check.GetLogoFlagParams();
        log.Write(L"m_dwLogoParamNum = %d, m_dwLogo = 0x%08X\n", m_logo.length, m_logo.value);
    }
    return m_pCmdChnl->StartBlockingThread(m_hWnd) ? Opening::Ready : Opening::Failed;
}

bool CInkInfoDlg::OpenCommandChannel(const CNestLog& log)
{
    // A channel that is already selected after construction is taken as the network's and kept. It
    // needs more than a successful opening: the print server must be of type MibD4 as well.
    const bool isNetwork = m_pCmdChnl->IsSelected();
    if (!isNetwork) {
        const bool takesD4 = !GetApp().IsDeviceIDCmdNotD4() || GetApp().IsGenQo();
        m_pCmdChnl->SelectChannel(takesD4 ? QBCH_D4 : QBCH_NOT_D4, QBMODE_COMMAND);
    }
    const int opened = m_pCmdChnl->OpenChannel();
    log.Write(L"Channel = %#x, OpenChannel = %d\n", m_pCmdChnl->SelectedChannel().number, opened);
    return opened > 0 && (!isNetwork || m_pCmdChnl->CheckPrintServer() == PrintServerType::MibD4);
}

void CInkInfoDlg::OnChannelOpened(Opening opening)
{
    // Posting the message was the thread's last step, so this wait is short. After it m_logo and
    // m_pCmdChnl may be used here.
    m_CsicCartThread.Join();
    if (IsClosed()) {
        EndReading();
    } else if (opening == Opening::Stopped) { // For a close that has been withdrawn since.
        StartReading();
    } else if (opening == Opening::Failed) {
        for (int slot = 0; slot < m_rowCount; ++slot)
            DispData(slot, UnreachedCartridge());
        EndReading();
    } else if (PrinterTellsCartridgeCodes()) {
        m_pCmdChnl->GetCsicCartridgeInfoIA00();
        m_awaited = Awaited::CartridgeCodes;
    } else {
        AskForChipData();
    }
}

void CInkInfoDlg::AskForChipData()
{
    m_awaited = Awaited::ChipData;
    // A slot whose request cannot be sent gets its row at once and the loop goes on. If slot 1 of
    // 4 fails, the request for slot 2 follows directly. After the reply for slot 3, m_iBlock is 4
    // and the reading ends.
    for (; m_iBlock < m_rowCount; ++m_iBlock) {
        if (m_pCmdChnl->SendPresetCommand(m_rowCount, m_iBlock))
            return;
        DispData(m_iBlock, UnreadableCartridge());
    }
    EndReading();
}

void CInkInfoDlg::OnQbSendRev(int channelHandle, int length)
{
    const CNestLog log(L"CInkInfoDlg::OnQbSendRev");
    // m_awaited is tested first: while it is Channel, m_pCmdChnl still belongs to the thread.
    if ((m_awaited != Awaited::CartridgeCodes && m_awaited != Awaited::ChipData) ||
        channelHandle != std::max(m_pCmdChnl->ChannelHandle(), 0))
        return;
    const Bytes reply = m_pCmdChnl->GetReplyHead().value_or(QbSendRequest{}).reply.bytes;
    m_pCmdChnl->RemoveReplyHead();
    log.Write(L"Buffer : %s\n", AsText(reply));

    if (m_awaited == Awaited::ChipData) {
        CartridgeReading reading{.slot = m_iBlock, .csIAInfo = m_csIAInfo[m_iBlock], .logo = m_logo};
        const bool isGood = length > 0 && AnalyzeInfomationData(reply, reading.chip);
        // `reading` took its slot and code above, so the increment cannot change which cartridge
        // is described.
        DispData(m_iBlock++, isGood ? DescribeCartridge(reading) : UnreadableCartridge());
    } else if (length > 0) {
        std::ranges::transform(SetTcode(reply, m_rowCount), m_csIAInfo.begin(),
                               [](const std::string& code) { return ToWide(code, CP_THREAD_ACP); });
    } else {
        // Missing codes do not stop the reading; the chips are still asked for.
        m_csIAInfo.fill(L" ");
    }
    AskForChipData();
}

void CInkInfoDlg::EndReading()
{
    m_awaited = Awaited::Nothing;
    EndIfClosed();
}

void CInkInfoDlg::CloseCommandChannel()
{
    // Joined before the pointer is tested, since the thread may still be setting it.
    m_CsicCartThread.Join();
    if (!m_pCmdChnl)
        return;
    m_pCmdChnl->EndBlockingThread(true);
    m_pCmdChnl->CancelAndCloseChannel();
    m_pCmdChnl.reset();
}

} // namespace kelv
