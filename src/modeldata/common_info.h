#pragma once

#include "modeldata/keywords.h"
#include "modeldata/model_tables.h"
#include "platform/cstring.h"

#include <cstdint>
#include <vector>

// The records of CommonInfo.xml. Members are named after their elements; "key"
// means a key of the strings file.

namespace kelv {

// How one maintenance box is shown.
struct cOneMTankDetail
{
    int DispType = 0;
    int ErrorType = 0;
    int ImageType = 0;
    CString ImageDef;
    CString ModelNumberKey;
    CString TextKey;
};

// How the maintenance-box pane looks. A loaded group has at least one item.
struct cMTankDispInfo
{
    int Version = 0;
    CString GrpBoxTitle;
    int MTankNum = 0;
    int MTankViewType = 0;
    std::vector<cOneMTankDetail> clMTankDetail;
};

// The content of CommonInfo.xml.
struct cCommonInfo
{
    bool m_bInitialized = false; // The file was loaded, even if it could not be read to its end.

    // DisplayCondition/Win. The tables hold every row of the file; CLoadDependXml
    // cuts them at their end rows.
    std::uint16_t PRINTER_ID = 0;
    std::uint16_t MAX_INKCARTNUM = 0;
    std::uint16_t MAX_INKREMAINNUM = 0;
    std::uint16_t CSIC_INK_NUM = 0;
    std::uint32_t RC_ALLCOLOR = 0; // One bit for each cartridge that the chip check covers.
    std::uint32_t RC_ALLMB = 0;    // The same for the maintenance boxes.
    std::uint16_t m_InkGrayOut = 32;
    PrinterCategory PRINTER_MODEL = PrinterCategory::Unknown;
    CountryType m_CountryType = CountryType::Common;
    PaperPathInfoType m_PaperPathInfoType = PaperPathInfoType::PaperJamInfo35h;
    std::vector<tCsicCheck> CsicCheck;
    std::vector<tNotifyCd> m_tNotifyCd;
    std::vector<tMonitorSettingInfo> m_MonitorSettingInfo;
    std::vector<tInkCart> m_InkCartTable;
    std::vector<tInkCart> m_InkCsicCartTable;
    std::vector<tInkCart> m_InkIOCartSxTable;
    std::vector<tInkCart> m_InkIOCartTable;
    std::vector<tInkStatusInfo> m_InkStatusInfo;
    std::vector<tCartColorCode> m_CartColorCode;
    tCompileSw CompileSW;

    // CommonInfo: notices.
    int PrintNotify = 0;
    int PrintQualityNotify = 0;
    int WasteInkNotify = 0;
    int PaperJamNotify = 0;
    int DCInkNotify = 0;

    // CommonInfo and CommonInfo/Win: alerts.
    int NoneGenuineICAlert = 0;
    int NoneGenuineMBAlert = 0;
    int NoneGenuineMTCheckAlert = 0;
    int RollPaperAlert = 0;
    int TrayPositionAlert = 0;
    int PhotoAlbumAlert = 0;
    int StackerCloseAlert = 0;
    int PaperRemainAlert = 0;
    int PaperWidthSensorCheckAlert = 0;
    int BlackPrintAlert = 0;
    int InkSetAlert = 0;
    int PanelMismatchAlert = 0;
    int ScrapeReductionAlert = 0;
    int BlackSaveAlert = 0;
    int MediaCheckAlert = 0;
    int ReelAlert = 0;
    int PaperGuideAlert = 0;
    int BothSidePrintAlert = 0;
    int InvalidICAlert = 0;

    // CommonInfo: the model and its ink display.
    int ModelYear = 0;
    int NotD4IA = 0;
    int HeadResolution = 360;
    int FlatUI = 0;
    int ICViewType = 0;
    int ICViewType2 = 0;
    int InkDispSpecVersion = 0;
    int MultiSKU = 0;
    int InkWarningType = 0;
    int InkMsgThreshold_Normal = 0;
    int InkMsgThreshold_InkLow = 0;
    CString KELVInkRemainGrpBoxTitle;

    // KELV: the status window.
    int NoICInfo = 0;
    int SpecificInkRGBType = 0;
    int SubscriptionType = 0;
    CString TextBoxStrKey;
    CString NonGenuineStrKey;
    CString NonGenuineStrKey_A;
    CString DisableInkMeterStrKey;
    std::vector<cMTankDispInfo> m_MTankInfo;

    // KELV/BatteryInfo.
    int BatteryDisplayVersion = 0;
    int BatteryNum = 0;
    CString KELVBatteryGrpBoxTitle;
    std::vector<int> clBatteryThreshold;

    // KELV/PaperSettingInfo.
    int PSVersion = 0;
    CString PSGrpBoxTitleKey;
    CString WidthTextKey;
    CString RemainTextKey;
    CString UnknownTextKey;
    CString WidthUnitMilliTextWithPctKey;
    CString RemainUnitMTextWithPctKey;
    CString RemainUnitFeetTextWithPctKey;
    CString RemainUnitSheetsTextWithPctKey;
    CString UnknownMediaTextKey;
    CString CustumPaperTextWithPctKey;
    CString SizeTextKey;
    CString WidthUnitDecimalMmMmTextWithPctKey;
    CString WidthUnitIntegerMmMmTextWithPctKey;
    CString WidthUnitMmTextWithPctKey;
    CString WidthUnitInchTextWithPctKey;
    CString WidthUnitInchInchTextWithPctKey;
};

} // namespace kelv
