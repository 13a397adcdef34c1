/*
 * Holds the steps that several ink exports share: loading the model, identifying the printer,
 * finding its files, marking the session busy and translating colours. IdentifyPrinter comes
 * before the two path lookups, because they take the names it returns. These three also record
 * what they find in the application object, which all threads share. Colours go through one table,
 * searched by index for a table row and by flag for a host's colour code.
 */
#include "monitoring/ink_query.h"

#include "app/application.h"
#include "app/language_files.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/printer_identity.h"
#include "kelv/ink.h"
#include "monitoring/prepare_model.h"
#include "status/status_record.h"

#include <algorithm>

namespace kelv {
namespace {

struct InkColorName
{
    std::uint32_t index;
    std::uint32_t flag;
    const wchar_t* key;
};

// The order of the rows is the order in which ColorNames lists the names. The last row has flag 0,
// so ColorFlagOf gives 0 for index 99 and ColorNames passes over it.
constexpr InkColorName InkColorNameTable[] = {
    {0, KELV_COLOR_BLACK, L"IDS_PICCLNAME_BK"},
    {1, KELV_COLOR_CYAN, L"IDS_PICCLNAME_CY"},
    {2, KELV_COLOR_MAGENTA, L"IDS_PICCLNAME_MA"},
    {3, KELV_COLOR_YELLOW, L"IDS_PICCLNAME_YE"},
    {4, KELV_COLOR_LIGHT_CYAN, L"IDS_PICCLNAME_LC"},
    {5, KELV_COLOR_LIGHT_MAGENTA, L"IDS_PICCLNAME_LM"},
    {6, KELV_COLOR_DARK_YELLOW, L"IDS_PICCLNAME_DY"},
    {7, KELV_COLOR_LIGHT_BLACK, L"IDS_PICCLNAME_LK"},
    {8, KELV_COLOR_MATTE_BLACK, L"IDS_PICCLNAME_MK"},
    {9, KELV_COLOR_RED, L"IDS_PICCLNAME_RD"},
    {10, KELV_COLOR_BLUE, L"IDS_PICCLNAME_BL"},
    {11, KELV_COLOR_CLEAR, L"IDS_PICCLNAME_CLR"},
    {12, KELV_COLOR_LIGHT_LIGHT_BLACK, L"IDS_PICCLNAME_LLK"},
    {13, KELV_COLOR_SINGLE, L"IDS_PICCLNAME_SGL"},
    {14, KELV_COLOR_ORANGE, L"IDS_PICCLNAME_OR"},
    {15, KELV_COLOR_GREEN, L"IDS_PICCLNAME_GR"},
    {99, 0, L"IDS_PICCLNAME_UNKNOWN"},
};

// Another thread may be reading the text, and will nearly always be about the same printer.
void Update(CString& shared, const CString& value)
{
    // Comparing first means that repeated calls about one printer do not write to the shared
    // string.
    if (shared != value)
        shared = value;
}

} // namespace

int PrepareInkQuery(const CString& printerName, XmlInitLevel level)
{
    PrepareModelData(printerName, level);
    return CreatePrinterDependInfoManager(printerName);
}

std::optional<PrinterNames> IdentifyPrinter(const CNestLog& log, const CString& printerName)
{
    const CString driver = GetPrinterDriverName(printerName);
    log.Write(L"csDrv = %s\n", driver);
    // Returns before the application object is touched, so it keeps the names of the printer
    // identified before.
    if (driver.IsEmpty())
        return std::nullopt;
    const CString modelId = GetModelID(printerName, driver);
    log.Write(L"csMdlId = %s\n", modelId);

    CK_RTxxxxApp& app = GetApp();
    Update(app.G_KelvDriverKey, KelvDriverKey(driver));
    Update(app.baseInfo.printerName, printerName);
    Update(app.baseInfo.driverName, driver);
    Update(app.baseInfo.modelId, modelId);
    return PrinterNames{.driverName = driver, .modelId = modelId, .printerName = printerName};
}

CString FindModelProfile(const CNestLog& log, const PrinterNames& names)
{
    const CString path = GetProfileValue(names);
    log.Write(L"DatFile = %s\n", path);
    // An empty path is returned but not stored, so the earlier profile name stays.
    // FindResourceModule differs here: it stores the empty path too.
    if (!path.IsEmpty())
        Update(GetApp().baseInfo.profileName, path);
    return path;
}

CString FindResourceModule(const CNestLog& log, const PrinterNames& names)
{
    const CString path = GetResPath(names);
    log.Write(L"csResPath = %s\n", path);
    Update(GetApp().baseInfo.resourceName, path);
    return path;
}

BusyMarker::BusyMarker(const CNestLog& log) : m_marker(L"KELVPIC_MUTEX_QBAPI")
{
    // The marker is not waited for, so a caller has to test IsHeld and give up if it is false.
    if (!IsHeld())
        log.Write(L"Multi QBAPI error : thread = %#x\n", GetCurrentThreadId());
}

std::size_t HostSlotCount()
{
    // The clamp comes before the cast: a negative count becomes 0 instead of a huge unsigned
    // number, and kMaxInkSlots is the upper limit.
    return static_cast<std::size_t>(std::clamp<int>(GetInkNumAlt5(), 0, kMaxInkSlots));
}

std::uint32_t ColorFlagOf(const tNotifyCd& row)
{
    // An index that has no row gives 0, just as the row for unknown inks does.
    const auto* const color = std::ranges::find(InkColorNameTable, row.nPicInkNameId, &InkColorName::index);
    return color == std::end(InkColorNameTable) ? 0 : color->flag;
}

CString ColorNames(std::uint32_t colorCode)
{
    CString names;
    for (const InkColorName& color : InkColorNameTable) {
        // Bits without a row are ignored. A code with the yellow and cyan bits gives the cyan
        // name, "/" and the yellow name.
        if ((colorCode & color.flag) == 0)
            continue;
        if (!names.IsEmpty())
            names += L'/';
        names += GetLocalizedString(color.key);
    }
    return names;
}

} // namespace kelv
