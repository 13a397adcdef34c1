#include "links/order_switches.h"

#include "app/application.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "links/registered_links.h"
#include "modeldata/load_depend_xml.h"
#include "printer/function_flags.h"

namespace kelv {
namespace {

constexpr wchar_t kDisableValue[] = L"InkOrderDisable";

} // namespace

bool IsEnableInkOrder()
{
    const CNestLog log(L"Global Proc IsEnableInkOrder() start\r\n");
    const CBaseInfo& printer = GetApp().baseInfo;
    if (!GetInkOrderURL(printer.driverName))
        return false;
    CSetReg functions;
    return !functions.LoadDisableFuncFlags(printer.printerName) || !functions.Disabled().inkOrder;
}

CString DriverInkOrderKey(const CString& driverName)
{
    const CString key = KelvDriverKey(driverName) + L"\\InkOrder";
    return key.GetLength() < MAX_PATH ? key : CString();
}

CString GetInkTankType()
{
    const CBaseInfo& printer = GetApp().baseInfo;
    const CString key = DriverInkOrderKey(printer.driverName);
    return key.IsEmpty() ? key : ReadDriverRegString(printer.printerName, key, L"InkTankType");
}

DWORD ReadInkOrderDisable(const CString& targetKey)
{
    return CRegistry(HKEY_CURRENT_USER, targetKey).QueryDWORDValue(kDisableValue, 0);
}

void WriteInkOrderDisable(const CString& targetKey, DWORD value)
{
    const CNestLog log(L"CInkOrder::SetDisableState");
    log.Write(L"dwValue : %d\n", value);
    if (!targetKey.IsEmpty())
        CRegistry(HKEY_CURRENT_USER, targetKey, CRegistry::Mode::Open, KEY_ALL_ACCESS)
            .SetDWORDValue(kDisableValue, value);
}

bool ShowsIntegratedCartridgeAsOne()
{
    const CLoadDependXml* xml = GetApp().XmlData();
    return xml && (xml->commonInfo.ICViewType == 2 || xml->commonInfo.ICViewType == 3);
}

CString GetMaintenanceCode(unsigned position)
{
    const CNestLog log(L"Global Proc GetMaintenanceCode() start\r\n");
    if (position != 0)
        log.Write(L"nNumber = %d\r\n", position);
    const auto& codes = GetApp().maintenanceBoxCodes;
    CString code = position != 0 && position <= codes.size() ? codes[position - 1] : CString();
    log.Write(L"csCode = %s\r\n", code);
    return code;
}

} // namespace kelv
