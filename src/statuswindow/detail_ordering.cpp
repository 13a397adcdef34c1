#include "common/trace_log.h"
#include "links/web_address.h"
#include "links/web_link.h"
#include "ordering/buy_ink_message.h"
#include "status/serial_id_reader.h"
#include "statuswindow/detail.h"
#include "statuswindow/order_cycle.h"
#include "statuswindow/resource_ids.h"
#include "usage/usage_counters.h"

namespace kelv {

void CDetail::PopupInkOrder()
{
    const CNestLog log(L"CDetail::PopupInkOrder");
    const auto status = m_pPrinterStatus;
    FollowInkLevels(*status, m_printer.name, m_printer.key, log);

    const DialogType type = m_DialogView.GetCurrentDialogType();
    if ((type == KELV_DLGTYPE_PROGRESS || type == KELV_DLGTYPE_SIMPLE) &&
        !std::exchange(m_popups.invitationAsked, true))
        OfferInvitation(*status, log);
}

void CDetail::PopupInkMonitor()
{
    RunInkMonitor(*m_pPrinterStatus, CNestLog(L"CDetail::PopupInkMonitor"));
}

void CDetail::OnInkOrderBtn(int button)
{
    const CNestLog log(L"CDetail::OnInkOrderBtn");
    const CString link = GetWebLink(GN_CT_BUYINK, button == IDC_PROGRESS_BUYNOW_BTN ? L"CLK=3" : L"CLK=1");
    // Written with the serial ID's parameters masked, not as the link stands: a serial ID that this process has not
    // read itself, and so the trace log does not know to mask, is still shown by its last four characters only.
    log.Write(L"URL(GoNorvo) = %s\n", MaskSerialParameters(link));
    if (link.IsEmpty()) {
        log.Write(L"Failed to get URL from GoNorvo\n");
        return;
    }

    m_popups.inkOrderPrompt = true;
    if (PrBuyInkMsgDlgSub(m_hWnd, m_resourceModule, m_printer.name) == IDOK)
        OpenWebAddress(m_hWnd, link);
    m_popups.inkOrderPrompt = false;

    const bool isProgress = m_DialogView.GetCurrentDialogType() == KELV_DLGTYPE_PROGRESS;
    DetailCounters().Increment(isProgress ? DetailCounter::OrderInkInType3 : DetailCounter::OrderInk);
}

} // namespace kelv
