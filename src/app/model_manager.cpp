/*
 * Collects what the loaded XML data says about one printer model into a manager that the rest of
 * the process queries. CreateManagerFor finds the driver name and then the model ID, stores both
 * in the application object's base information and lets that object build the manager. The getters
 * all go through GetPrinterDependInfoManager, directly or by way of another getter, which builds
 * the manager on demand and answers from an all-zero one while that fails.
 */
#include "app/model_manager.h"

#include "app/application.h"
#include "app/language_files.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/printer_identity.h"
#include "modeldata/load_depend_xml.h"

namespace kelv {
namespace {

// Stands in when the XML data gives 0 for the gray-out level.
constexpr int kDefaultInkGrayOut = 25;
constexpr int kType5InkView = 7;
constexpr int kDescribedMaintenanceBoxes = 2;
constexpr int kBlackPrintAloneSetting = 5;
constexpr std::uint16_t kFirstSelectableInk = 11;
constexpr std::uint16_t kSecondSelectableInk = 1;

// The match is exact, so an empty or longer region string gives None.
Country CountryOf(const CString& region)
{
    if (region == L"J")
        return Country::RegionJ;
    return region == L"A" || region == L"W" ? Country::RegionAOrW : Country::None;
}

// The braces fill the tCompileSw base first and then the notices in their declaration order. The
// notices are all int, so a swapped pair would still compile.
ModelSwitches SwitchesOf(const cCommonInfo& info)
{
    ModelSwitches switches{info.CompileSW,      info.PrintNotify,    info.PrintQualityNotify,
                           info.WasteInkNotify, info.PaperJamNotify, info.DCInkNotify};
    switches.maintenanceBoxDisplay = info.m_MTankInfo.empty() ? 0 : kDescribedMaintenanceBoxes;
    // One sign of a battery is enough: with version 0 and number 0, a single threshold row still
    // gives 1.
    switches.battery =
        info.BatteryDisplayVersion != 0 || info.BatteryNum != 0 || !info.clBatteryThreshold.empty() ? 1 : 0;
    return switches;
}

// Indexes that are not assigned here, kPaperGapAlertIndex among them, stay 0 and so read as "no
// such alert".
std::array<int, kAlertIndexLimit> AlertValuesOf(const cCommonInfo& info)
{
    std::array<int, kAlertIndexLimit> values{};
    for (const AlertIndex alwaysOn : {kBlackSaveAlertIndex, kPaperGap2AlertIndex, kScrapeAlertIndex, kReelAlertIndex,
                                      kUnnamedAlertIndex, kInvalidInkAlertIndex, kSelectBlackSaveAlertIndex})
        values[alwaysOn] = 1;

    // The setting 5 is split over two indexes: it gives 1 at kBlackPrintAlertIndex and 1 at
    // kBlackAloneAlertIndex. Another setting, say 2, is passed on as 2 and leaves the second at 0.
    const bool blackAlone = info.BlackPrintAlert == kBlackPrintAloneSetting;
    values[kNonGenuineInkAlertIndex] = info.NoneGenuineICAlert;
    values[kInkSetAlertIndex] = info.InkSetAlert;
    values[kRollPaperAlertIndex] = info.RollPaperAlert;
    values[kPhotoAlbumAlertIndex] = info.PhotoAlbumAlert;
    values[kPaperRemainAlertIndex] = info.PaperRemainAlert;
    values[kTrayPositionAlertIndex] = info.TrayPositionAlert;
    // Both tray-position alerts follow the one XML setting.
    values[kTrayPosition2AlertIndex] = info.TrayPositionAlert;
    values[kPaperWidthSensorAlertIndex] = info.PaperWidthSensorCheckAlert;
    values[kBlackPrintAlertIndex] = blackAlone ? 1 : info.BlackPrintAlert;
    values[kBlackAloneAlertIndex] = blackAlone ? 1 : 0;
    values[kMediaCheckAlertIndex] = info.MediaCheckAlert;
    values[kPanelMismatchAlertIndex] = info.PanelMismatchAlert;
    values[kNonGenuineBoxAlertIndex] = info.NoneGenuineMBAlert;
    return values;
}

// With a null handle the driver and model are looked up by printer name alone.
int CreateManagerFor(HANDLE printer, const CString& printerName)
{
    CK_RTxxxxApp& app = GetApp();
    // An existing manager wins before anything is stored, so asking about a second printer leaves
    // the first one's names in place.
    if (app.Manager())
        return kManagerReady;

    CNestLog log(L"CreatePrinterDependInfoManager");
    const CString driver = printer ? GetPrinterDriverNameByHandle(printer) : GetPrinterDriverName(printerName);
    log.Write(L"csDrv = %s\n", driver);
    if (driver.IsEmpty())
        return kManagerFailed;
    app.G_KelvDriverKey = KelvDriverKey(driver);

    const CString model = printer ? GetModelID2(printer, printerName, driver) : GetModelID(printerName, driver);
    log.Write(L"csMdlId = %s\n", model);
    if (model.IsEmpty())
        return kManagerFailed;

    CBaseInfo& info = app.baseInfo;
    if (info.State() == PrinterInfoState::Complete) // A question about another printer must not take over a run.
        return app.CreatePrinterDependInfoManager();
    info.printerName = printerName;
    info.driverName = driver;
    info.modelId = model;
    // Set after the three names, because the path is looked up from info.Names().
    info.m_strBmpResourceName = GetResPath(info.Names());
    log.Write(L"csBmpResPath = %s\n", info.m_strBmpResourceName);
    return app.CreatePrinterDependInfoManager();
}

} // namespace

// The tables are taken as spans without copying their rows, so the XML data must stay alive and
// unmoved while the manager is used.
CPrinterDependInfoManager::CPrinterDependInfoManager(const CLoadDependXml& xml, const CString& region)
{
    const cCommonInfo& info = xml.commonInfo;
    printerType = info.PRINTER_ID;
    specValue = static_cast<std::uint32_t>(info.PRINTER_MODEL);
    country = CountryOf(region);
    inkNum = info.CSIC_INK_NUM;
    cartridgeNum = info.MAX_INKCARTNUM;
    inkLevelNum = info.MAX_INKREMAINNUM;
    inkGrayOut = info.m_InkGrayOut != 0 ? info.m_InkGrayOut : kDefaultInkGrayOut;
    // Keeps the low 16 bits: 0x1003F would become 0x003F.
    allInkBits = static_cast<std::uint16_t>(info.RC_ALLCOLOR);
    switches = SwitchesOf(info);
    // Relies on SwitchesOf having run just above, which makes this 2 or 0.
    maintenanceBoxViewType = switches.maintenanceBoxDisplay;
    alertValues = AlertValuesOf(info);

    csicCheckTable = xml.GetCsicCheck();
    inkColorTable = xml.GetSpecTable16();
    monitorSettingTable = xml.GetSpecTable72();
    m_InkCartTable = xml.GetSpecTable76C();
    m_InkCsicCartTable = xml.GetSpecTable76D();
    m_InkIOCartSxTable = xml.GetSpecTable76B();
    m_InkIOCartTable = xml.GetSpecTable76A();
    inkStatusTable = xml.GetSpecStringTable();
    cartColorCodes = xml.GetSpecWordTable();

    // The order is that of InkMeterTables: conditions, errors, errors2, warnings. The last three
    // share a row type, so the compiler would not notice them exchanged.
    plainMeters = {xml.GetFixedTable13B(), xml.GetFixedTable61A(), xml.GetFixedTable13A(), xml.GetFixedTable25A()};
    packedMeters = {xml.GetFixedTable13F(), xml.GetFixedTable61C(), xml.GetFixedTable13E(), xml.GetFixedTable25C()};
    if (info.ICViewType == kType5InkView)
        type5Meters = {xml.GetFixedTable13D(), xml.GetFixedTable61B(), xml.GetFixedTable13C(), xml.GetFixedTable25B()};
}

int CreatePrinterDependInfoManager(const CString& printerName)
{
    return CreateManagerFor(nullptr, printerName);
}

int CreatePrinterDependInfoManagerByHandle(HANDLE printer, const CString& printerName)
{
    return CreateManagerFor(printer, printerName);
}

// Each call tries again until the manager exists, so an early caller may get zeros and a later one
// the real values. A reference to the empty manager stays valid, as it is static, but it never
// fills in; ask again rather than keep it.
const CPrinterDependInfoManager& GetPrinterDependInfoManager()
{
    static constexpr CPrinterDependInfoManager kNoModel;
    CK_RTxxxxApp& app = GetApp();
    return app.Manager() || app.CreatePrinterDependInfoManager() == kManagerReady ? *app.Manager() : kNoModel;
}

int GetInkNum()
{
    return GetPrinterDependInfoManager().inkNum;
}

// A cartridge count of 0 means "as many as slots": 0 with four slots gives 4.
int GetInkNumAlt4()
{
    const int count = GetPrinterDependInfoManager().cartridgeNum;
    return count != 0 ? count : GetInkNum();
}

int GetInkNumAlt5()
{
    const int count = GetPrinterDependInfoManager().inkLevelNum;
    return count != 0 ? count : GetInkNum();
}

std::uint16_t GetDependXmlFlagWord()
{
    return GetPrinterDependInfoManager().allInkBits;
}

std::uint32_t GetDependInfoSpecValue()
{
    return GetPrinterDependInfoManager().specValue;
}

std::span<const tCartColorCode> GetDependWordTable()
{
    return GetPrinterDependInfoManager().cartColorCodes;
}

// Index 0, negative indexes and those from kAlertIndexLimit on give 0, the same answer as for an
// alert that the model lacks.
int GetDependInfoValueByIndex(int index)
{
    const auto& values = GetPrinterDependInfoManager().alertValues;
    return index > 0 && index < kAlertIndexLimit ? values[static_cast<std::size_t>(index)] : 0;
}

const ModelSwitches& GetDependInfoExtPtr()
{
    return GetPrinterDependInfoManager().switches;
}

// Only the value 1 counts as on; 2 would give false.
bool IsDependInfoExtFlag()
{
    return GetDependInfoExtPtr().inkSet == 1;
}

// Both slots stay 0 unless the model has an ink table and the driver's setting PrinterCategoryLFP
// is exactly 1.
InkSelectSlots GetInkSelectSlots()
{
    const auto inks = GetPrinterDependInfoManager().inkColorTable;
    const CBaseInfo& info = GetApp().baseInfo;
    InkSelectSlots slots;
    if (inks.empty() || ReadDriverIniInt(info.printerName, info.modelId, L"PrinterCategoryLFP") != 1)
        return slots;
    for (const tNotifyCd& ink : inks) {
        // The table counts slots from 0 and the result from 1, which keeps 0 free for "none":
        // iSlotNum 2 becomes 3. If an ink appears in two rows, the later row wins.
        const auto slot = static_cast<unsigned>(ink.iSlotNum) + 1;
        if (ink.wInkCart == kFirstSelectableInk)
            slots.first = slot;
        if (ink.wInkCart == kSecondSelectableInk)
            slots.second = slot;
    }
    return slots;
}

} // namespace kelv
