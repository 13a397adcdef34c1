#include "modeldata/load_depend_xml.h"

#include "common/trace_log.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr int kBlackInksWarnTogether = 1;

template <typename Value>
Value Traced(const wchar_t* title, const Value& value)
{
    CNestLog log(title);
    return value;
}

std::uint8_t BlackInkMask(const cOneRecommendedInkSet& set)
{
    constexpr std::size_t kMaskBits = 8;
    std::uint8_t mask = 0;
    for (std::size_t i = 0; i < std::min(set.clColorName.size(), kMaskBits); ++i) {
        const CString& color = set.clColorName[i].Name;
        if (color == L"PK" || color == L"BK")
            mask |= static_cast<std::uint8_t>(1U << i);
    }
    return mask;
}

} // namespace

CString CLoadDependXml::GetKELVInkRemainGrpBoxTitleMsg() const
{
    return Traced(L"GetKELVInkRemainGrpBoxTitleMsg() start \r\n", commonInfo.KELVInkRemainGrpBoxTitle);
}

double CLoadDependXml::GetHeadResolution() const
{
    return Traced(L"GetHeadResolution() start \r\n", commonInfo.HeadResolution);
}

int CLoadDependXml::GetInkDispSpecVersion() const
{
    return Traced(L"GetInkDispSpecVersion() start \r\n", commonInfo.InkDispSpecVersion);
}

int CLoadDependXml::GetMultiSKU() const
{
    return Traced(L"GetMultiSKU() start \r\n", commonInfo.MultiSKU);
}

int CLoadDependXml::GetICViewType2() const
{
    return Traced(L"GetICViewType2() start \r\n", commonInfo.ICViewType2);
}

CString CLoadDependXml::GetTextBoxStrKey() const
{
    return Traced(L"GetTextBoxStrKey() start \r\n", commonInfo.TextBoxStrKey);
}

CString CLoadDependXml::GetDisableInkMeter() const
{
    return Traced(L"GetDisableInkMeter() start \r\n", commonInfo.DisableInkMeterStrKey);
}

CString CLoadDependXml::GetNonGenuineStrKey(const CString& region) const
{
    return Traced(L"GetNonGenuineStrKey() start \r\n",
                  region == L"A" ? commonInfo.NonGenuineStrKey_A : commonInfo.NonGenuineStrKey);
}

int CLoadDependXml::GetHighlightInkCode() const
{
    // The file format has no element for it.
    return Traced(L"GetHighlightInkCode() start \r\n", 0);
}

std::vector<std::uint8_t> CLoadDependXml::GetRelatedInkInfo(const CString& rid) const
{
    CNestLog log(L"GetRelatedInkInfo\r\n");
    std::vector<std::uint8_t> masks;
    if (commonInfo.InkWarningType != kBlackInksWarnTogether)
        return masks;
    for (const cOneInkInfo& inks : inkInfo.clInkInfo) {
        if (inks.RID != rid)
            continue;
        const auto set = std::ranges::find_if(inks.clRecommendedInkSet, BlackInkMask);
        if (set != inks.clRecommendedInkSet.end())
            masks.push_back(BlackInkMask(*set));
    }
    return masks;
}

int CLoadDependXml::GetPSVersion() const
{
    return Traced(L"GetPSVersion() start \r\n", commonInfo.PSVersion);
}

CString CLoadDependXml::GetPSGrpBoxTitleKey() const
{
    return Traced(L"GetPSGrpBoxTitleKey() start \r\n", commonInfo.PSGrpBoxTitleKey);
}

CString CLoadDependXml::GetPSWidthTextKey() const
{
    return Traced(L"GetPSWidthTextKey() start \r\n", commonInfo.WidthTextKey);
}

CString CLoadDependXml::GetPSRemainTextKey() const
{
    return Traced(L"GetPSRemainTextKey() start \r\n", commonInfo.RemainTextKey);
}

CString CLoadDependXml::GetPSUnknownTextKey() const
{
    return Traced(L"GetPSUnknownTextKey() start \r\n", commonInfo.UnknownTextKey);
}

CString CLoadDependXml::GetPSWidthUnitOfInchAndMilliKey() const
{
    return Traced(L"GetPSWidthUnitOfInchAndMilliKey() start \r\n", commonInfo.WidthUnitMilliTextWithPctKey);
}

CString CLoadDependXml::GetPSRemainUnitOfMeterKey() const
{
    return Traced(L"GetPSRemainUnitOfMeterKey() start \r\n", commonInfo.RemainUnitMTextWithPctKey);
}

CString CLoadDependXml::GetPSRemainUnitOfFeetKey() const
{
    return Traced(L"GetPSRemainUnitOfFeetKey() start \r\n", commonInfo.RemainUnitFeetTextWithPctKey);
}

CString CLoadDependXml::GetPSRemainUnitOfSheetKey() const
{
    return Traced(L"GetPRemainUnitOfSheetKey() start \r\n", commonInfo.RemainUnitSheetsTextWithPctKey);
}

CString CLoadDependXml::GetPSUnknownPaperTextKey() const
{
    return Traced(L"GetPSUnknownPaperTextKey() start \r\n", commonInfo.UnknownMediaTextKey);
}

CString CLoadDependXml::GetPSCustomPaperTextKey() const
{
    return Traced(L"GetPSCustomPaperTextKey() start \r\n", commonInfo.CustumPaperTextWithPctKey);
}

CString CLoadDependXml::GetPSSizeTextKey() const
{
    return Traced(L"GetPSSizeTextKey() start \r\n", commonInfo.SizeTextKey);
}

CString CLoadDependXml::GetPSWidthUnitOfDecimalMilliMilliKey() const
{
    return Traced(L"GetPSWidthUnitOfDecimalMilliMilliKey() start \r\n", commonInfo.WidthUnitDecimalMmMmTextWithPctKey);
}

CString CLoadDependXml::GetPSWidthUnitOfIntegerMilliMilliKey() const
{
    return Traced(L"GetPSWidthUnitOfIntegerMilliMilliKey() start \r\n", commonInfo.WidthUnitIntegerMmMmTextWithPctKey);
}

CString CLoadDependXml::GetPSWidthUnitOfMilliKey() const
{
    return Traced(L"GetPSWidthUnitOfMilliKey() start \r\n", commonInfo.WidthUnitMmTextWithPctKey);
}

CString CLoadDependXml::GetPSWidthUnitOfInchKey() const
{
    return Traced(L"GetPSWidthUnitOfInchKey() start \r\n", commonInfo.WidthUnitInchTextWithPctKey);
}

CString CLoadDependXml::GetPSWidthUnitOfInchInchKey() const
{
    return Traced(L"GetPSWidthUnitOfInchInchKey() start \r\n", commonInfo.WidthUnitInchInchTextWithPctKey);
}

int CLoadDependXml::GetBatteryDisplayVersion() const
{
    return Traced(L"GetBatteryDisplayVersion() start \r\n", commonInfo.BatteryDisplayVersion);
}

CString CLoadDependXml::GetKELVBatteryGrpBoxTitleMsg() const
{
    return Traced(L"GetKELVBatteryGrpBoxTitleMsg() start \r\n", commonInfo.KELVBatteryGrpBoxTitle);
}

int CLoadDependXml::GetBatteryNum() const
{
    return Traced(L"GetBatteryNum() start \r\n", commonInfo.BatteryNum);
}

std::vector<std::uint8_t> CLoadDependXml::GetBatteryThreshold() const
{
    if (commonInfo.clBatteryThreshold.empty())
        CNestLog log(L"pnThresholdList does not exist.  \r\n");
    return {commonInfo.clBatteryThreshold.begin(), commonInfo.clBatteryThreshold.end()};
}

} // namespace kelv
