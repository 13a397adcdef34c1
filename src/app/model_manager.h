#pragma once

#include "modeldata/ink_meter_tables.h"
#include "modeldata/model_tables.h"
#include "platform/cstring.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>

namespace kelv {

class CLoadDependXml;

enum class Country { None = 0, RegionJ = 1, RegionAOrW = 2 };

// The model's feature switches, and which notices it shows.
struct ModelSwitches : tCompileSw
{
    int PrintNotify = 0;
    int PrintQualityNotify = 0;
    int WasteInkNotify = 0;
    int PaperJamNotify = 0;
    int DCInkNotify = 0;
};

// What drives the ink meters of one style.
struct InkMeterTables
{
    std::span<const InkConditionIDRow> conditions{};
    std::span<const InkReportIDRow> errors{};
    std::span<const InkReportIDRow> errors2{};
    std::span<const InkReportIDRow> warnings{};
};

// The alerts for which GetDependInfoValueByIndex gives the model's setting; 0 means that it has no such alert.
enum AlertIndex : int {
    kNonGenuineInkAlertIndex = 1,
    kInkSetAlertIndex = 2,
    kRollPaperAlertIndex = 3,
    kPhotoAlbumAlertIndex = 4,
    kBlackSaveAlertIndex = 5,
    kPaperGapAlertIndex = 7,
    kPaperGap2AlertIndex = 8,
    kScrapeAlertIndex = 9,
    kPaperRemainAlertIndex = 12,
    kTrayPositionAlertIndex = 13,
    kTrayPosition2AlertIndex = 14,
    kPaperWidthSensorAlertIndex = 15,
    kReelAlertIndex = 16,
    kBlackPrintAlertIndex = 17,
    kUnnamedAlertIndex = 18,
    kMediaCheckAlertIndex = 19,
    kInvalidInkAlertIndex = 20,
    kBlackAloneAlertIndex = 21,
    kSelectBlackSaveAlertIndex = 22,
    kPanelMismatchAlertIndex = 23,
    kNonGenuineBoxAlertIndex = 24,
    kAlertIndexLimit,
};

// The model manager: the facts and tables of the process's printer model. The
// tables are views of the XML data, which outlives the manager, and include
// their end rows where the file has them.
class CPrinterDependInfoManager
{
public:
    CPrinterDependInfoManager() = default;
    CPrinterDependInfoManager(const CLoadDependXml& xml, const CString& region);

    int printerType = 0;
    int printerModel = 0;        // No model sets it.
    std::uint32_t specValue = 0; // The category of CommonInfo.xml's PRINTER_MODEL.
    Country country = Country::None;
    int inkNum = 0;       // The ink slots.
    int cartridgeNum = 0; // The cartridges that the model takes; 0: as many as slots.
    int inkLevelNum = 0;  // The levels that it reports; likewise.
    int inkGrayOut = 0;
    int maintenanceBoxViewType = 0; // 2: the XML data describes the boxes; else 0.
    std::uint16_t allInkBits = 0;   // One bit for each cartridge that the chip check covers.
    ModelSwitches switches{{.onlineOrdering = 0, .offlineStatus = 0}};
    std::array<int, kAlertIndexLimit> alertValues{};

    std::span<const tCsicCheck> csicCheckTable;
    std::span<const tNotifyCd> inkColorTable;
    std::span<const tMonitorSettingInfo> monitorSettingTable;
    std::span<const tInkCart> m_InkCartTable;
    std::span<const tInkCart> m_InkCsicCartTable;
    std::span<const tInkCart> m_InkIOCartSxTable;
    std::span<const tInkCart> m_InkIOCartTable;
    std::span<const tInkStatusInfo> inkStatusTable;
    std::span<const tCartColorCode> cartColorCodes;

    InkMeterTables plainMeters;
    InkMeterTables packedMeters;
    InkMeterTables type5Meters; // Empty unless ICViewType is 7.
};

// Unless the manager exists: stores the printer's names in the application
// object and makes it. The results are those of
// CK_RTxxxxApp::CreatePrinterDependInfoManager; kManagerFailed for a printer
// without a driver or a model ID.
int CreatePrinterDependInfoManager(const CString& printerName);
int CreatePrinterDependInfoManagerByHandle(HANDLE printer, const CString& printerName);

// The manager, made now if need be. While there is no XML data, this and all
// that follow give zeros and empty tables.
const CPrinterDependInfoManager& GetPrinterDependInfoManager();

int GetInkNum();
int GetInkNumAlt4(); // The number of cartridges.
int GetInkNumAlt5(); // The number of ink levels.
std::uint16_t GetDependXmlFlagWord();
std::uint32_t GetDependInfoSpecValue();
// The codes of the cartridges, one for each that the model takes.
std::span<const tCartColorCode> GetDependWordTable();
int GetDependInfoValueByIndex(int index);
const ModelSwitches& GetDependInfoExtPtr();
bool IsDependInfoExtFlag(); // Whether the ink-set switch is on.

// The slots, from 1, of the two inks between which a large-format printer
// switches; 0 where there is none.
struct InkSelectSlots
{
    unsigned first = 0;
    unsigned second = 0;
};
InkSelectSlots GetInkSelectSlots();

} // namespace kelv
