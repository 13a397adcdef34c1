#include "statuswindow/popup_choice.h"

#include "driverinfo/redirected_registry.h"
#include "platform/format.h"
#include "platform/sync.h"
#include "printer/notify_settings.h"
#include "status/printer_status.h"
#include "statuswindow/status_kinds.h"

#include <algorithm>

namespace kelv {
namespace {

bool IsClaimedByPortal(const QO_PRINTER_STATUS& record, const CString& printerName)
{
    // The portal's support program is taken to run only when its mutex opens with every right, as the portal expects.
    if (!NamedMutexExists(L"Global\\MyNorvo Support", MUTEX_ALL_ACCESS))
        return false;
    const QOAUDFRegistry claims(HKEY_LOCAL_MACHINE,
                                FormatText(L"SOFTWARE\\NORVO\\MyNorvo Portal\\Popup Method\\%s", printerName));
    const auto isClaimed = [&](const wchar_t* kind, std::uint8_t code) {
        return claims.QueryDWORDValue(FormatText(L"%s%02x", kind, code)) == 1;
    };
    return (record.FirstStatusCode() == status_code::kError && isClaimed(L"ER", record.FirstErrorCode())) ||
           std::ranges::any_of(record.warningCodes, [&](std::uint8_t code) { return isClaimed(L"WR", code); });
}

} // namespace

bool PopsUp(const CPrinterStatus& status, const CString& printerName, const CString& portName)
{
    const auto item = static_cast<std::uint32_t>(status.GetTroubleInfo().notifyItem);
    return IsSoundNotifyEnable(printerName, portName, item).popUp &&
           !(status.HasStatus() && IsClaimedByPortal(status.GetStatusRecord(), printerName));
}

bool OutranksJobAlerts(const CPrinterStatus& status)
{
    return !IsCommunicationError(status.StatusNo()) && !IsMereWarning(status);
}

bool IsMereWarning(const CPrinterStatus& status)
{
    using enum NotifyItem;
    const NotifyItem item = status.GetTroubleInfo().notifyItem;
    return item == InkLow || item == OtherWarning || item == MaintenanceCall || item == BatteryWarning;
}

} // namespace kelv
