#include "links/subscription.h"

#include "app/application.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "links/order_switches.h"
#include "modeldata/load_depend_xml.h"
#include "status/status_record.h"

#include <atomic>

namespace kelv {
namespace {

constexpr wchar_t kContractValue[] = L"QB_SUBSC";

CString ContractKey(const CBaseInfo& printer)
{
    CString name = printer.printerName;
    name.Replace(L'\\', L',');
    return MachineKey(printer.driverName, name);
}

bool ModelHasSubscriptions()
{
    const CLoadDependXml* xml = GetApp().XmlData();
    return xml && xml->commonInfo.SubscriptionType != 0;
}

std::atomic<std::uint32_t>& InkOrderDisableCache()
{
    static std::atomic<std::uint32_t> cache =
        GetInkTankType().IsEmpty() ? 0 : ReadInkOrderDisable(GetApp().baseInfo.currentUserKey);
    return cache;
}

} // namespace

std::uint8_t GetSubscContractState()
{
    const CBaseInfo& printer = GetApp().baseInfo;
    const ScopedRedirection redirection(RedirectBy::PrinterName, printer.printerName);
    if (redirection.Failed())
        return 0;
    const QOAUDFRegistry key(HKEY_LOCAL_MACHINE, ContractKey(printer), CRegistry::Mode::Create, KEY_READ);
    std::uint8_t state = 0;
    return key.QueryValue(&state, sizeof state, kContractValue) ? state : 0;
}

void SetSubscContractState(std::uint8_t state)
{
    const CBaseInfo& printer = GetApp().baseInfo;
    const ScopedRedirection redirection(RedirectBy::PrinterName, printer.printerName);
    if (redirection.Failed())
        return;
    QOAUDFRegistry(HKEY_LOCAL_MACHINE, ContractKey(printer), CRegistry::Mode::Create, KEY_WRITE)
        .SetBinaryValue(kContractValue, BytesOf(state));
}

std::optional<std::uint8_t> IsSubscContractStateChanged(const QO_PRINTER_STATUS& status)
{
    const std::uint8_t reported = status.subscription.contractState;
    return reported != GetSubscContractState() ? std::optional(reported) : std::nullopt;
}

bool IsSubscContractActive()
{
    return ModelHasSubscriptions() && GetSubscContractState() != 0;
}

void FollowSubscStatus(const QO_PRINTER_STATUS& status)
{
    const CNestLog log(L"Global Proc FollowSubscStatus() start\r\n");
    const auto state = ModelHasSubscriptions() ? IsSubscContractStateChanged(status) : std::nullopt;
    if (!state)
        return;

    log.Write(L"Contract status is update\r\n");
    const std::uint32_t disable = *state != 0;
    if (InkOrderDisableCache().exchange(disable) != disable && !GetInkTankType().IsEmpty())
        WriteInkOrderDisable(GetApp().baseInfo.currentUserKey, disable);
    SetSubscContractState(*state);
    log.Write(L"byNowContractState = %d\r\n", *state);
}

void ClearInkOrderDisable(const CString& targetKey)
{
    if (GetSubscContractState() == 0 && !GetInkTankType().IsEmpty())
        WriteInkOrderDisable(targetKey, 0);
}

std::uint32_t GetCachedInkOrderDisable()
{
    return InkOrderDisableCache();
}

} // namespace kelv
