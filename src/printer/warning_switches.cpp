/*
 * Reads the user's switch for the wrong-printer warning from the registry and two chip-check masks
 * from the model's XML data. The switch is found by way of the printer's target key, and a missing
 * key or value means off. Both masks go through one helper, which has the model's data manager
 * created before it asks for the XML.
 */
#include "printer/warning_switches.h"

#include "app/application.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "printer/notify_items.h"
#include "printer/target_key.h"
#include "status/status_numbers.h"

namespace kelv {
namespace {

std::uint16_t ModelMask(std::uint32_t cCommonInfo::* mask)
{
    GetApp().CreatePrinterDependInfoManager();
    const CLoadDependXml* xml = GetApp().XmlData();
    // The cast keeps the low 16 bits: 0x12345 gives 0x2345.
    return xml ? static_cast<std::uint16_t>(xml->commonInfo.*mask) : 0;
}

} // namespace

bool IsEnablePopUpComErr2(const CString& printerName)
{
    const CNestLog log(L"IsEnablePopUpComErr2() start\r\n");
    const auto targetKey = GetTargetPrnKey(printerName);
    if (!targetKey) {
        log.Write(L"GetTargetPrnKey() Not Found\n");
        return false;
    }
    const CRegistry items(HKEY_CURRENT_USER, NotifyKeyPath(*targetKey));
    const DWORD setting = items.QueryDWORDValue(NotifyValueName(static_cast<int>(NotifyItem::WrongPrinter)), 0);
    log.Write(L"IsEnablePopUpComErr2() bRet = %d\n", setting);
    return setting != 0;
}

std::uint16_t GetDependXmlBitMask()
{
    return ModelMask(&cCommonInfo::RC_ALLMB);
}

std::uint16_t GetDependXmlWord()
{
    return ModelMask(&cCommonInfo::RC_ALLCOLOR);
}

} // namespace kelv
