#include "app/application.h"
#include "app/ink_names.h"
#include "app/language_control.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/printer_identity.h"
#include "exports/host_memory.h"
#include "kelv/links.h"
#include "kelv/queries.h"
#include "links/web_link.h"
#include "modeldata/load_depend_xml.h"
#include "platform/guard.h"
#include "printer/printer_data.h"
#include "printer/target_key.h"

#include <cstring>

using namespace kelv;

namespace {

std::optional<bool> ReadBannerSetting(const CString& printerName)
{
    const auto path = GetTargetPrnKey(printerName);
    DWORD value = 0;
    if (!path || !CRegistry(HKEY_CURRENT_USER, *path).QueryValue(&value, sizeof(value), L"SO_GetBanner"))
        return std::nullopt;
    return value == 1;
}

std::optional<CString> FindCartridgeCode(const CString& driverName, const wchar_t* rid, const CString& colour)
{
    constexpr int kColourByName = 21;
    if (!GetApp().EnsureLoadedXmlData(driverName, READ_XML_INK_INFO))
        return std::nullopt;
    return CPrnInkInfo::GetXmlInkInfoVertical(kColourByName, rid ? std::optional<CString>(rid) : std::nullopt, colour);
}

// Nothing for a printer without a driver or a model.
std::optional<PrinterNames> IdentifyPrinter(const CNestLog& log, const CString& printerName)
{
    const CString driverName = printerName.IsEmpty() ? CString() : GetPrinterDriverName(printerName);
    if (driverName.IsEmpty()) {
        log.Write(L"GetDriverPortName Err\r\n");
        return std::nullopt;
    }
    const CString modelId = GetModelID(printerName, driverName);
    if (modelId.IsEmpty()) {
        log.Write(L"GetModelID Err\r\n");
        return std::nullopt;
    }
    return PrinterNames{driverName, modelId, printerName};
}

} // namespace

int PrGetKelvCondition(const wchar_t* printerName, void* buffer, DWORD* size)
{
    return GuardExport(KELV_E_INTERNAL, [&] {
        const CNestLog log(L"PrGetKelvCondition");
        if (!printerName || !size) {
            log.Write(L"PrGetKelvCondition() assumption check error\r\n");
            return KELV_E_INTERNAL;
        }
        if (!buffer)
            *size = sizeof(KelvCondition);
        if (!buffer || *size < sizeof(KelvCondition))
            return KELV_E_BUFFER_TOO_SMALL;

        const auto banner = ReadBannerSetting(printerName);
        const KelvCondition condition{.setting = static_cast<std::int32_t>(GetKelvSettingData(printerName)),
                                      .showBanner = banner.value_or(false)};
        std::memcpy(buffer, &condition, sizeof(condition));
        return banner ? 0 : KELV_E_NO_BANNER_SETTING;
    });
}

int PrGetInkInformation(const wchar_t* driverName, const wchar_t* rid, const wchar_t* colour, DWORD* size,
                        wchar_t* buffer)
{
    return GuardExport(KELV_E_FAILED, [&] {
        const CNestLog log(L"PrGetInkInformation");
        if (!driverName || !size || !colour) {
            log.Write(L"PrGetInkInformation()  assumption check Err\r\n");
            return KELV_E_FAILED;
        }
        const auto text = FindCartridgeCode(driverName, rid, colour);
        if (!text) {
            log.Write(L"GetXmlInkInfoVertical()  Err\r\n");
            *size = 0;
            return KELV_E_FAILED;
        }
        if (*size != 0 && !buffer)
            return KELV_E_FAILED;

        const DWORD capacity = std::exchange(*size, 0);
        const DWORD needed = text->GetLength() + 1;
        if (text->IsEmpty())
            return KELV_E_NOT_AVAILABLE;
        if (capacity == 0 || capacity >= needed)
            *size = needed;
        if (capacity < needed)
            return KELV_E_BUFFER_TOO_SMALL;
        text->CopyTo(buffer, capacity);
        return 0;
    });
}

int PrGetREGION(const wchar_t* printerName, wchar_t* buffer, DWORD* size)
{
    return GuardExport(KELV_E_FAILED, [&] {
        const CNestLog log(L"PrGetREGION");
        const auto names = IdentifyPrinter(log, printerName);
        if (!names)
            return KELV_E_FAILED;
        if (!size)
            return 0;
        unsigned moduleSize = *size;
        const int result = CMultiLangCtrl(*names).GetREGION(buffer, moduleSize);
        *size = moduleSize;
        return result;
    });
}

int PrGetGoNorvoUrlForDriver(const wchar_t* printerName, BYTE category, DWORD click, DWORD* size, wchar_t** url)
{
    SetOut(size, 0);
    SetOut(url, nullptr);
    return GuardExport(KELV_E_FAILED, [&] {
        const CNestLog log(L"PrGetGoNorvoUrlForDriver");
        const auto names = IdentifyPrinter(log, printerName);
        if (!names)
            return KELV_E_FAILED;
        const CString clickQuery = FormatText(L"CLK=%d", click);
        return PrGetGoNorvoUrl2(printerName, names->driverName, GetPrinterDriverAndPort(printerName).port,
                                names->modelId, category, category == GN_CT_BUYINK ? clickQuery.GetString() : nullptr,
                                size, url);
    });
}

void PrGoNorvoUrlFreeForDriver(wchar_t* url)
{
    PrGoNorvoUrlFree(url);
}
