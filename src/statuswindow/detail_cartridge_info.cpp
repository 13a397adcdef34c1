// The cartridge information runs on a thread of its own, so that the window goes on showing the status.
#include "statuswindow/detail.h"

#include "common/trace_log.h"
#include "notices/ink_info_dlg.h"

namespace kelv {
namespace {

constexpr DWORD kCloseAgainMs = 100;

// Null unless the status tells of this printer's inks.
const QO_PRINTER_STATUS* InkRecordOf(const CPrinterStatus& status)
{
    using enum StatusNumber;
    const StatusNumber number = status.StatusNo();
    const bool failed = number == DeviceIdError || number == CommunicationError || number == ConfirmationError ||
                        number == CommunicationError2;
    return status.HasStatus() && !failed ? &status.GetStatusRecord() : nullptr;
}

CInkInfoDlg::InkCodes InkCodesOf(const QO_PRINTER_STATUS* record)
{
    CInkInfoDlg::InkCodes codes;
    if (record)
        std::ranges::transform(record->inks, std::back_inserter(codes), &InkSlot::cartridgeCode);
    return codes;
}

} // namespace

void CDetail::OnCsicInfoBtn()
{
    const CNestLog log(L"CDetail::OnCsicInfoBtn");
    log.Write(L"IDC_CSICINFO_BTN\r\n");
    CInkInfoDlg& dialog = *m_DialogView.m_InkInfoDlg;
    if (dialog.IsDoModal()) {
        log.Write(L"InkInfoDlg IsDoModal TRUE.\r\n");
        dialog.ShowAgain();
        log.Write(L"InkInfoDlg SetForegroundWindow.\r\n");
        return;
    }
    log.Write(L"InkInfoDlg IsDoModal FALSE.\r\n");
    if (m_CsicInfoThread.Get()) {
        log.Write(L"Before WaitForSingleObject m_CsicInfoThread.\r\n");
        const bool hasEnded = !m_CsicInfoThread.IsRunning();
        log.Write(L"After WaitForSingleObject m_CsicInfoThread.\r\n");
        if (!hasEnded)
            return;
        m_CsicInfoThread.Join(0);
        log.Write(L"CloseHandle m_CsicInfoThread.\r\n");
    }

    const QO_PRINTER_STATUS* const record = PrinterJudgesCartridges() ? InkRecordOf(*m_pPrinterStatus) : nullptr;
    const FlagField logo = record ? record->inkLogoFlags : FlagField{.value = LOGO_NOTFOUND};
    log.Write(L"_beginthreadex m_CsicInfoThread\r\n");
    m_CsicInfoThread.Start([&dialog, printerName = m_printer.name, codes = InkCodesOf(record), logo] {
        const CNestLog workerLog(L"CDetail:CsicInfoBtnPrinterMain");
        workerLog.Write(L"DoModal\r\n");
        dialog.DoModal(printerName, codes, logo);
    });
}

void CDetail::UpdateCartridgeInfo()
{
    m_DialogView.m_InkInfoDlg->SetInkIcon(InkCodesOf(InkRecordOf(*m_pPrinterStatus)));
}

// The dialog may not have its window yet, so it is asked until its thread has ended.
void CDetail::EndCartridgeInfo()
{
    while (!m_CsicInfoThread.Join(kCloseAgainMs))
        m_DialogView.m_InkInfoDlg->Close();
}

} // namespace kelv
