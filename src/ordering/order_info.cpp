/*
 * Turns the user's answer to an ordering pop-up into stored settings. The mode text becomes a
 * notify type, which picks the threshold that SaveOrderLevel writes, so SetNotifyType has to run
 * before it. Most writes go under the target key of the printer in the record, looked up anew for
 * each call.
 */
#include "ordering/order_info.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "links/order_switches.h"
#include "ordering/mainte_order.h"
#include "printer/target_key.h"

namespace kelv {
namespace {

// In the order of the thresholds.
constexpr std::array kAutomaticTypes{NotifyType::Auto20, NotifyType::Auto10, NotifyType::Auto05, NotifyType::Auto00};

} // namespace

// The position in kAutomaticModes selects the type at the same position in kAutomaticTypes, so
// both lists must keep the same order and length.
std::optional<NotifyType> NotifyTypeOf(const CString& mode)
{
    for (std::size_t line = 0; line < kAutomaticModes.size(); ++line) {
        if (mode == kAutomaticModes[line])
            return kAutomaticTypes[line];
    }
    return mode == kMenuMode ? std::optional(NotifyType::Menu) : std::nullopt;
}

CString CInkOrderInfo::TargetKey() const
{
    return GetTargetPrnKey(m_content.printer.printerName).value_or(CString());
}

void CInkOrderInfo::SetNotifyType(const CString& mode)
{
    m_content.orderFlag = NotifyTypeOf(mode).value_or(NotifyType::Menu);
}

void CInkOrderInfo::GetBorderLine()
{
    constexpr DWORD kLongestBytes = 256;
    ReadBorderLines(m_content.printer.driverName, m_thresholds, kLongestBytes);
}

bool CInkOrderInfo::SaveOrderLevel()
{
    GetBorderLine();
    // Pairs each type with the threshold one step further on: Auto20 is at index 0 and stores
    // m_thresholds[1]. Menu matches no automatic type, so nothing is written. The count covers the
    // inks and the ordered boxes.
    for (std::size_t next = 1; next < m_thresholds.size(); ++next) {
        if (m_content.orderFlag == kAutomaticTypes[next - 1])
            return WriteOrderLevels(TargetKey(), GetInkNumAlt4() + OrderedBoxCount(), m_thresholds[next]);
    }
    return false;
}

void CInkOrderInfo::SetInkOrderDisable() const
{
    WriteInkOrderDisable(TargetKey(), 1);
}

void CInkOrderInfo::SetAlreadyPurchased(DWORD value) const
{
    WriteOrderValue(TargetKey(), kAlreadyPurchasedValue, value);
}

void CInkOrderInfo::ClearInkReplaced() const
{
    // The value is set to 0, not deleted.
    WriteOrderValue(TargetKey(), kInkReplacedValue, 0);
}

DWORD CInkOrderInfo::GetInkReplaced() const
{
    return ReadOrderValue(TargetKey(), kInkReplacedValue);
}

bool CInkOrderInfo::IsEnablePopup() const
{
    return AreOrderPopupsEnabled(m_content.printer.driverName);
}

void CInkOrderInfo::WriteIoEnablePopup(DWORD value)
{
    // Goes under the current user key of the application, not under a printer's target key, which
    // is why no record is needed.
    WriteOrderValue(GetApp().baseInfo.currentUserKey, kEnablePopupValue, value);
}

void CMaintePopupInfo::SetMainteOrderDisable(DWORD value) const
{
    CMainteOrder::SetMainteDisableState(GetTargetPrnKey(m_printer.printerName).value_or(CString()), value);
}

} // namespace kelv
