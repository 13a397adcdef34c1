#include "modeldata/info_readers.h"

#include "common/trace_log.h"
#include "modeldata/common_info.h"
#include "modeldata/element_table.h"

#include <utility>

namespace kelv {
namespace {

using namespace element;

constexpr ElementRule<cCommonInfo> kWinAlerts[] = {
    {L"ScrapeReductionAlert", Decimal<&cCommonInfo::ScrapeReductionAlert>},
    {L"BlackSaveAlert", Decimal<&cCommonInfo::BlackSaveAlert>},
    {L"MediaCheckAlert", Decimal<&cCommonInfo::MediaCheckAlert>},
    {L"ReelAlert", Decimal<&cCommonInfo::ReelAlert>},
    {L"PaperGuideAlert", Decimal<&cCommonInfo::PaperGuideAlert>},
    {L"BothSidePrintAlert", Decimal<&cCommonInfo::BothSidePrintAlert>},
    {L"InvalidICAlert", Decimal<&cCommonInfo::InvalidICAlert>},
    {L"PanelMismatchAlert", Decimal<&cCommonInfo::PanelMismatchAlert>},
};

constexpr ElementRule<cCommonInfo> kInkDispSpec[] = {
    {L"Version", Decimal<&cCommonInfo::InkDispSpecVersion>},
    {L"MultiSKU", Decimal<&cCommonInfo::MultiSKU>},
};

constexpr ElementRule<cCommonInfo> kCommonInfoSection[] = {
    {L"NoneGenuineICAlert", Decimal<&cCommonInfo::NoneGenuineICAlert>},
    {L"NoneGenuineMBAlert", Decimal<&cCommonInfo::NoneGenuineMBAlert>},
    {L"NoneGenuineMTCheckAlert", Decimal<&cCommonInfo::NoneGenuineMTCheckAlert>},
    {L"InkSetAlert", Decimal<&cCommonInfo::InkSetAlert>},
    {L"PaperRemainAlert", Decimal<&cCommonInfo::PaperRemainAlert>},
    {L"BlackPrintAlert", Decimal<&cCommonInfo::BlackPrintAlert>},
    {L"RollPaperAlert", Decimal<&cCommonInfo::RollPaperAlert>},
    {L"TrayPositionAlert", Decimal<&cCommonInfo::TrayPositionAlert>},
    {L"PhotoAlbumAlert", Decimal<&cCommonInfo::PhotoAlbumAlert>},
    {L"StackerCloseAlert", Decimal<&cCommonInfo::StackerCloseAlert>},
    {L"PaperWidthSensorCheckAlert", Decimal<&cCommonInfo::PaperWidthSensorCheckAlert>},
    {L"PanelMismatchAlert", Decimal<&cCommonInfo::PanelMismatchAlert>},
    {L"PrintNotify", Decimal<&cCommonInfo::PrintNotify>},
    {L"PrintQualityNotify", Decimal<&cCommonInfo::PrintQualityNotify>},
    {L"WasteInkNotify", Decimal<&cCommonInfo::WasteInkNotify>},
    {L"PaperJamNotify", Decimal<&cCommonInfo::PaperJamNotify>},
    {L"DCInkNotify", Decimal<&cCommonInfo::DCInkNotify>},
    {L"ModelYear", Decimal<&cCommonInfo::ModelYear>},
    {L"NotD4IA", Decimal<&cCommonInfo::NotD4IA>},
    {L"HeadResolution", Decimal<&cCommonInfo::HeadResolution>},
    {L"FlatUI", Decimal<&cCommonInfo::FlatUI>},
    {L"ICViewType", Decimal<&cCommonInfo::ICViewType>},
    {L"ICViewType2", Decimal<&cCommonInfo::ICViewType2>},
    {L"InkWarningType", Decimal<&cCommonInfo::InkWarningType>},
    {L"InkMsgThreshold_Normal", Decimal<&cCommonInfo::InkMsgThreshold_Normal>},
    {L"InkMsgThreshold_InkLow", Decimal<&cCommonInfo::InkMsgThreshold_InkLow>},
    {L"KELVInkRemainGrpBoxTitle", Text<&cCommonInfo::KELVInkRemainGrpBoxTitle>},
    {L"Win", Group<kWinAlerts>},
    {L"InkDispSpec", Group<kInkDispSpec>},
};

constexpr ElementRule<cOneMTankDetail> kMaintenanceBox[] = {
    {L"DispType", Decimal<&cOneMTankDetail::DispType>},          {L"ErrorType", Decimal<&cOneMTankDetail::ErrorType>},
    {L"ImageType", Decimal<&cOneMTankDetail::ImageType>},        {L"ImageDef", Text<&cOneMTankDetail::ImageDef>},
    {L"ModelNumberKey", Text<&cOneMTankDetail::ModelNumberKey>}, {L"TextKey", Text<&cOneMTankDetail::TextKey>},
};

bool SetData_MTank(const XmlNode& element, cMTankDispInfo& group)
{
    return ReadElements(element.Children(), kMaintenanceBox, group.clMTankDetail.emplace_back());
}

constexpr ElementRule<cMTankDispInfo> kMaintenanceBoxes[] = {
    {L"MTank", SetData_MTank},
};

constexpr ElementRule<cMTankDispInfo> kMaintenanceBoxGroup[] = {
    {L"Version", Decimal<&cMTankDispInfo::Version>},
    {L"MTankNum", Decimal<&cMTankDispInfo::MTankNum>},
    {L"MTankViewType", Decimal<&cMTankDispInfo::MTankViewType>},
    {L"GrpBoxTitle", Text<&cMTankDispInfo::GrpBoxTitle>},
    {L"MTankDetail", Group<kMaintenanceBoxes>},
};

bool SetData_MTankDispInfo(const XmlNode& element, cCommonInfo& info)
{
    cMTankDispInfo group;
    if (!ReadElements(element.Children(), kMaintenanceBoxGroup, group))
        return false;
    if (!group.clMTankDetail.empty())
        info.m_MTankInfo.push_back(std::move(group));
    return true;
}

// An element without any text adds no threshold.
bool AddBatteryThreshold(const XmlNode& element, cCommonInfo& info)
{
    if (const auto text = element.TextIfAny())
        info.clBatteryThreshold.push_back(ParseInt(*text));
    return true;
}

constexpr ElementRule<cCommonInfo> kBatteryThresholds[] = {
    {L"Threshold", AddBatteryThreshold},
};

constexpr ElementRule<cCommonInfo> kBatteryInfo[] = {
    {L"Version", Decimal<&cCommonInfo::BatteryDisplayVersion>},
    {L"BatteryNum", Decimal<&cCommonInfo::BatteryNum>},
    {L"GrpBoxTitle", Text<&cCommonInfo::KELVBatteryGrpBoxTitle>},
    {L"BatteryThreshold", Group<kBatteryThresholds>},
};

// Unlike the other texts of the file, a paper-setting key is emptied by an element without any text.
constexpr ElementRule<cCommonInfo> kPaperSettings[] = {
    {L"Version", Decimal<&cCommonInfo::PSVersion>},
    {L"GrpBoxTitle", Text<&cCommonInfo::PSGrpBoxTitleKey, NullText::ReadsEmpty>},
    {L"WidthTextKey", Text<&cCommonInfo::WidthTextKey, NullText::ReadsEmpty>},
    {L"RemainTextKey", Text<&cCommonInfo::RemainTextKey, NullText::ReadsEmpty>},
    {L"UnknownTextKey", Text<&cCommonInfo::UnknownTextKey, NullText::ReadsEmpty>},
    {L"WidthUnitMilliTextWithPctKey", Text<&cCommonInfo::WidthUnitMilliTextWithPctKey, NullText::ReadsEmpty>},
    {L"RemainUnitMTextWithPctKey", Text<&cCommonInfo::RemainUnitMTextWithPctKey, NullText::ReadsEmpty>},
    {L"RemainUnitFeetTextWithPctKey", Text<&cCommonInfo::RemainUnitFeetTextWithPctKey, NullText::ReadsEmpty>},
    {L"RemainUnitSheetsTextWithPctKey", Text<&cCommonInfo::RemainUnitSheetsTextWithPctKey, NullText::ReadsEmpty>},
    {L"UnknownMediaTextKey", Text<&cCommonInfo::UnknownMediaTextKey, NullText::ReadsEmpty>},
    {L"CustumPaperTextWithPctKey",
     Text<&cCommonInfo::CustumPaperTextWithPctKey, NullText::ReadsEmpty>}, // Spelt so in the files.
    {L"SizeTextKey", Text<&cCommonInfo::SizeTextKey, NullText::ReadsEmpty>},
    {L"WidthUnitDecimalMmMmTextWithPctKey",
     Text<&cCommonInfo::WidthUnitDecimalMmMmTextWithPctKey, NullText::ReadsEmpty>},
    {L"WidthUnitIntegerMmMmTextWithPctKey",
     Text<&cCommonInfo::WidthUnitIntegerMmMmTextWithPctKey, NullText::ReadsEmpty>},
    {L"WidthUnitMmTextWithPctKey", Text<&cCommonInfo::WidthUnitMmTextWithPctKey, NullText::ReadsEmpty>},
    {L"WidthUnitInchTextWithPctKey", Text<&cCommonInfo::WidthUnitInchTextWithPctKey, NullText::ReadsEmpty>},
    {L"WidthUnitInchInchTextWithPctKey", Text<&cCommonInfo::WidthUnitInchInchTextWithPctKey, NullText::ReadsEmpty>},
};

bool SetData_PaperSettingInfo(const XmlNode& element, cCommonInfo& info)
{
    const XmlNodeList settings = element.Children();
    return !settings.empty() && ReadElements(settings, kPaperSettings, info);
}

constexpr ElementRule<cCommonInfo> kKelvSection[] = {
    {L"SpecificInkRGBType", Decimal<&cCommonInfo::SpecificInkRGBType>},
    {L"NoICInfo", Decimal<&cCommonInfo::NoICInfo>},
    {L"SubscriptionType", Decimal<&cCommonInfo::SubscriptionType>},
    {L"TextBoxStrKey", Text<&cCommonInfo::TextBoxStrKey>},
    {L"DisableInkMeterStrKey", Text<&cCommonInfo::DisableInkMeterStrKey>},
    {L"NonGenuineStrKey", Text<&cCommonInfo::NonGenuineStrKey>},
    {L"NonGenuineStrKey_A", Text<&cCommonInfo::NonGenuineStrKey_A>},
    {L"MTankInfo", SetData_MTankDispInfo},
    {L"BatteryInfo", Group<kBatteryInfo>},
    {L"PaperSettingInfo", SetData_PaperSettingInfo},
};

constexpr ElementRule<cCommonInfo> kDisplayConditionSection[] = {
    {L"Win", SetData_DisplayConditionWin},
};

constexpr ElementRule<cCommonInfo> kSections[] = {
    {L"CommonInfo", Group<kCommonInfoSection>},
    {L"KELV", Group<kKelvSection>},
    {L"DisplayCondition", Group<kDisplayConditionSection>},
};

} // namespace

bool SetCommonInfoToMember(const XmlNodeList& sections, cCommonInfo& info)
{
    CNestLog log(L"SetCommonInfoToMember() start\r\n");
    return ReadElements(sections, kSections, info);
}

} // namespace kelv
