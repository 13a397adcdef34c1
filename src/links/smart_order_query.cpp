#include "links/smart_order_query.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/url_service.h"
#include "comm/mib_control.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "driverinfo/vif_file.h"
#include "links/status_query.h"
#include "links/web_address.h"
#include "platform/ini_file.h"
#include "status/chip_flags.h"
#include "status/serial_id_reader.h"

namespace kelv {
namespace {

constexpr wchar_t kNoFirstPrintDate[] = L"FPD=NA";

CString NormaliseVersion(const CString& version)
{
    constexpr std::size_t kFullLength = 4;
    if (version.IsEmpty())
        return {};
    std::vector<CString> pieces = version.Split(L'.');
    if (pieces.size() > 1 && pieces.size() < kFullLength)
        pieces.resize(kFullLength, L"00");
    CString joined;
    for (const CString& piece : pieces)
        joined += (piece.GetLength() == 2 ? L"." : L".0") + piece;
    return joined.Mid(1);
}

// All empty when the printer has no command channel.
struct UsageFields
{
    std::vector<std::optional<std::uint32_t>> counters{};
    CString monochromePages{};
    CString colourPages{};
    CString firstPrintDate{};
};

CString FirstPrintDateField(CMIBControl& mib, const CString& printerName, const CString& serialId)
{
    if (const auto stored = GetFirstPrintDateFromReg(serialId, printerName))
        return FormatText(L"FPD=%d", *stored);
    const auto field = mib.GetFirstPrintDateFromMib(serialId);
    return field && !field->IsEmpty() ? *field : kNoFirstPrintDate;
}

UsageFields ReadUsage(const CString& printerName, const CString& serialId)
{
    CMIBControl mib;
    if (!mib.GetPrinterDataFromMib(printerName))
        return {};

    UsageFields usage;
    const bool hasTanks = GetApp().profile.CISSTremaxParameterForVRK != 0;
    for (int slot = 0; slot < ChipSlotCount(); ++slot)
        usage.counters.push_back(hasTanks ? mib.GetInkResetCountFromMib(slot) : mib.GetInkChgCountFromMib(slot));
    usage.monochromePages = mib.GetTotalPrintFromMib(CMIBControl::Pages::Monochrome);
    usage.colourPages = mib.GetTotalPrintFromMib(CMIBControl::Pages::Colour);
    usage.firstPrintDate = FirstPrintDateField(mib, printerName, serialId);
    return usage;
}

UsageFields ReadUsageOrGiveUp(const CString& printerName, const CString& serialId)
{
    try {
        return ReadUsage(printerName, serialId);
    } catch (const std::exception&) {
        return {.monochromePages = L"MTTP=NA", .colourPages = L"CTTP=NA", .firstPrintDate = kNoFirstPrintDate};
    }
}

} // namespace

std::optional<CString> SerialIdKey(const CString& serialId)
{
    if (serialId.IsEmpty() || serialId.Contains(L"\\"))
        return std::nullopt;
    return L"SOFTWARE\\NORVO\\KELV3\\PRINTER\\" + serialId;
}

bool IsConsentRegion()
{
    const CString& rid = GetApp().m_strRID;
    return rid.GetLength() == 2 && rid.StartsWith(L"4");
}

bool IsAddTremaxParameterForVRK(const CString& serialId)
{
    const CNestLog log(L"Global Proc IsAddTremaxParameterForVRK() start\r\n");
    const CK_RTxxxxApp& app = GetApp();
    if (serialId.IsEmpty()) {
        log.Write(L"csSerialID Empty\r\n");
        return false;
    }
    if (app.profile.AddTremaxParameterForVRK == 0) {
        log.Write(L"m_bAddTremaxParameterForVRK = %d\r\n", 0);
        return false;
    }
    if (!IsConsentRegion()) {
        log.Write(L"RID = %s", app.m_strRID);
        return false;
    }
    const auto path = SerialIdKey(serialId);
    if (!path) {
        log.Write(L"ERROR : TargetKey empty\r\n");
        return false;
    }
    log.Write(L"strTargetRegKey=%s\n", SerialIdKey(MaskSerialId(serialId)).value_or(CString()));

    const ScopedRedirection redirection(RedirectBy::PrinterName, app.baseInfo.printerName);
    if (redirection.Failed()) {
        log.Write(L"ERROR : QOAUDFRegistry::Initialize\n\n");
        return false;
    }
    const DWORD accept = QOAUDFRegistry(HKEY_LOCAL_MACHINE, *path).QueryDWORDValue(kAcceptValue, 0);
    log.Write(accept == 1 ? L"bRet = %d\r\n" : L"dwAccept = %d\r\n", accept);
    return accept == 1;
}

std::optional<CString> GetDriverVer()
{
    const CNestLog log(L"GetDriverVer");
    const CString file = CGoNorvoUrl(GetApp().baseInfo.printerName).VifPath();
    if (file.IsEmpty())
        return std::nullopt;
    return NormaliseVersion(ReadIniString(file, kVifVersionSection, L"DriverVersion"));
}

std::optional<DWORD> GetFirstPrintDateFromReg(const CString& serialId, const CString& printerName)
{
    const auto path = SerialIdKey(serialId);
    if (!path || printerName.IsEmpty())
        return std::nullopt;
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed())
        return std::nullopt;
    const DWORD date = QOAUDFRegistry(HKEY_LOCAL_MACHINE, *path).QueryDWORDValue(L"FirstPrintDate", 0);
    return date != 0 ? std::optional(date) : std::nullopt;
}

CString BuildPrinterParameters(const CString& printerName, const CPrinterStatus& status, const CString& serialId)
{
    const UsageFields usage = ReadUsageOrGiveUp(printerName, serialId);
    // The serial ID is the printer's: encoded, it cannot add fields of its own.
    return FormatText(L"%s%s&%s&%s&%s&DV=%s&SN=%s", GetInkStatusURLForVRK(status, usage.counters),
                      GetMaintenanceBoxStatusURLForVRK(status, GetApp().profile.MaintenanceTankNum),
                      usage.monochromePages, usage.colourPages, usage.firstPrintDate, GetDriverVer().value_or(L"NA"),
                      PercentEncode(serialId));
}

} // namespace kelv
