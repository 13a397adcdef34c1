// CPrinterStatus: the texts of the paper panes.

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "driverinfo/interface_module.h"
#include "driverinfo/pic_module.h"
#include "modeldata/load_depend_xml.h"
#include "status/printer_status.h"
#include "status/text_formats.h"

namespace kelv {
namespace {

constexpr std::uint16_t kFirstCassette = 0x0200;
constexpr std::uint16_t kSecondCassette = 0x0201;
constexpr std::uint16_t kManualFeed = 0x0202;
constexpr std::uint16_t kAnyCassette = 0x0280;
constexpr std::uint16_t kFirstRoll = 0x0300;
constexpr std::uint16_t kSecondRoll = 0x0301;
constexpr std::uint16_t kAnyRoll = 0x0380;

constexpr std::uint8_t kUnnamedMediaKind = 0;
constexpr std::uint8_t kDriverMediaKind = 1;
constexpr std::uint8_t kCustomMediaKind = 2;
constexpr std::uint8_t kFirstVersionWithMediaId = 3;

constexpr double kTenths = 10.0;
constexpr double kHundredths = 100.0;

// The text whose key CommonInfo.xml gives.
CString ModelText(CString (CLoadDependXml::*key)() const)
{
    const CLoadDependXml* xml = GetApp().XmlData();
    return xml ? GetLocalizedString((xml->*key)()) : CString();
}

CString OrUnknown(const CString& text)
{
    return text.IsEmpty() ? CPrinterStatus::GetPSUnknownText() : text;
}

CString DriverName(CString (CQodi2::*name)(DWORD), DWORD value)
{
    CQodi2* driver = GetApp().DriverInterface();
    return driver ? (driver->*name)(value) : CString();
}

// Brackets a function's trace lines.
class StartEndLog
{
public:
    explicit StartEndLog(const wchar_t* function) : m_function(function), m_log(function)
    {
        m_log.Write(L"%s Start\r\n", m_function);
    }
    ~StartEndLog() { m_log.Write(L"%s End\r\n", m_function); }

private:
    const wchar_t* m_function;
    CNestLog m_log;
};

} // namespace

CString CPrinterStatus::GetPSUnknownText()
{
    return ModelText(&CLoadDependXml::GetPSUnknownTextKey);
}

CString CPrinterStatus::GetMediaNameSub(std::uint8_t mediaId) const
{
    const CNestLog log(L"GetMediaNameSub()");
    log.Write(L"GetMediaNameSub() Start\r\n");
    // The settings module is made only for a model whose profile asks for its names.
    const CString name = m_pPic && m_pPic->IsUsable() ? m_pPic->GetMediaNameFromPic(mediaId) : CString();
    log.Write(L"GetMediaNameSub() End Result:%s\r\n", name);
    return name;
}

CString CPrinterStatus::GetPaperSizeNameFromPic(const PaperSetting* entry) const
{
    const CNestLog log(L"GetPaperSizeNameFromPic()");
    log.Write(L"GetPaperSizeNameFromPic() Start\r\n");
    return entry && m_pPic && m_pPic->IsUsable() ? m_pPic->GetPaperSizeNameFromPic(entry->sizeCode) : CString();
}

CString CPrinterStatus::GetMediaName() const
{
    const StartEndLog log(L"GetMediaName()");
    if (!m_bStatus)
        return {};
    switch (m_Status.mediaKind) {
    case kUnnamedMediaKind:
        return m_Status.mediaValue == 0 ? ModelText(&CLoadDependXml::GetPSUnknownPaperTextKey) : CString();
    case kDriverMediaKind:
        return GetMediaNameSub(m_Status.mediaValue);
    case kCustomMediaKind:
        return FormatFileText(ModelText(&CLoadDependXml::GetPSCustomPaperTextKey), m_Status.mediaValue);
    default:
        return {};
    }
}

CString CPrinterStatus::GetPaperSize() const
{
    const StartEndLog log(L"GetPaperSize()");
    const CLoadDependXml* xml = GetApp().XmlData();
    if (!m_bStatus || !xml)
        return {};
    const double dots = m_Status.paperWidthDots;
    const double dotsPerInch = xml->GetHeadResolution();
    // A model without a head resolution would divide by zero: its width is not known either.
    if (dots == 0 || dotsPerInch < 1)
        return GetPSUnknownText();
    const CString format = ModelText(&CLoadDependXml::GetPSWidthUnitOfInchAndMilliKey);
    if (!format.Contains(L"3.1f"))
        return {};
    constexpr int kTenthMillimetresPerInch = 254;
    const auto millimetres = static_cast<int>((dots * kTenthMillimetresPerInch + dotsPerInch * 5) / (dotsPerInch * 10));
    return FormatFileText(format, dots / dotsPerInch, millimetres);
}

CString CPrinterStatus::GetPaperRemain(Roll which) const
{
    const StartEndLog log(L"GetPaperRemain()");
    if (!m_bStatus)
        return {};
    const std::uint16_t amount = m_Status.paperRemain.amounts[which == Roll::Second ? 1 : 0];
    const CLoadDependXml* xml = GetApp().XmlData();
    if (amount == 0 && xml && !xml->GetPSUnknownTextKey().IsEmpty())
        return GetPSUnknownText();
    switch (m_Status.paperRemain.unit) {
    case PaperRemainUnit::Centimetres:
        return FormatFileText(ModelText(&CLoadDependXml::GetPSRemainUnitOfMeterKey), amount / kHundredths);
    case PaperRemainUnit::Feet:
        return FormatFileText(ModelText(&CLoadDependXml::GetPSRemainUnitOfFeetKey), amount);
    case PaperRemainUnit::Sheets:
        return FormatFileText(ModelText(&CLoadDependXml::GetPSRemainUnitOfSheetKey), amount);
    }
    return GetPSUnknownText();
}

CString CPrinterStatus::GetPaperRemainAmountText() const
{
    if (!m_bStatus)
        return {};
    const std::uint16_t amount = m_Status.paperRemain.amounts.front();
    switch (m_Status.paperRemain.unit) {
    case PaperRemainUnit::Centimetres:
        return FormatText(L"%.1f", amount / kHundredths);
    case PaperRemainUnit::Feet:
    case PaperRemainUnit::Sheets:
        return FormatText(L"%d", amount);
    }
    return GetPSUnknownText();
}

MediaImage CPrinterStatus::GetMediaImageID() const
{
    // This form of the reply does not say whether known paper is a roll or a sheet.
    const bool isUnknown = m_bStatus && m_Status.mediaKind == kUnnamedMediaKind && m_Status.mediaValue == 0;
    return isUnknown ? MediaImage::Unknown : MediaImage::None;
}

const PaperSource* CPrinterStatus::GetMediaEntry(int index) const
{
    const auto& sources = m_Status.mediaInfo.sources;
    return m_bStatus && index >= 0 && index < std::ssize(sources) ? &sources[index] : nullptr;
}

std::uint8_t CPrinterStatus::GetMediaEntryByte0(int index) const
{
    const PaperSource* entry = GetMediaEntry(index);
    return entry ? HIBYTE(entry->sourceCode) : 0;
}

std::uint8_t CPrinterStatus::GetUserMediaNumber(int index) const
{
    const PaperSource* entry = GetMediaEntry(index);
    return entry ? entry->userMediaNumber : 0;
}

Roll CPrinterStatus::GetMediaEntryKind(int index) const
{
    const PaperSource* entry = GetMediaEntry(index);
    return entry && entry->sourceCode == kSecondRoll ? Roll::Second : Roll::First;
}

PaperInfoKind CPrinterStatus::GetPaperInfoKind(const PaperSetting* entry)
{
    switch (entry ? entry->sourceCode : 0) {
    case kFirstCassette:
    case kSecondCassette:
        return PaperInfoKind::Sheet;
    case kManualFeed:
        return PaperInfoKind::ManualSheet;
    case kFirstRoll:
    case kSecondRoll:
    case kAnyRoll:
        return PaperInfoKind::Roll;
    default:
        return PaperInfoKind::Unknown;
    }
}

std::uint32_t CPrinterStatus::DetermineMediaID(const PaperSource* entry)
{
    const CNestLog log(L"CPrinterStatus::DetermineMediaID()");
    if (!entry)
        return 0;
    log.Write(L"EMX Media ID = 0x%08lx\n", entry->extendedMediaId);
    log.Write(entry->extendedMediaId ? L"Use EMX Media ID\n" : L"Not Use EMX Media ID\n");
    const std::uint32_t id = entry->extendedMediaId ? entry->extendedMediaId : entry->mediaCode;
    log.Write(L"lRet = 0x%08lx\n", id);
    return id;
}

MediaImage CPrinterStatus::GetPaperImageID(int index) const
{
    return GetPaperInfoKind(GetMediaEntry(index)) == PaperInfoKind::Roll ? MediaImage::Roll : MediaImage::Sheet;
}

CString CPrinterStatus::GetPaperSizeText(int index) const
{
    const PaperInfoKind kind = GetPaperInfoKind(GetMediaEntry(index));
    if (kind == PaperInfoKind::Unknown)
        return {};
    return ModelText(kind == PaperInfoKind::Roll ? &CLoadDependXml::GetPSWidthTextKey
                                                 : &CLoadDependXml::GetPSSizeTextKey);
}

CString CPrinterStatus::GetPaperSourceName(int index) const
{
    const PaperSource* entry = GetMediaEntry(index);
    if (!entry || !GetApp().DriverInterface())
        return {};
    const bool mergesCassettes = GetApp().profile.ChangePaperSouceID && GetPaperInfoKind(entry) == PaperInfoKind::Sheet;
    return OrUnknown(DriverName(&CQodi2::GetPaperPathString, mergesCassettes ? kAnyCassette : entry->sourceCode));
}

CString CPrinterStatus::GetMediaNameForV2(int index) const
{
    const CNestLog log(L"CPrinterStatus::GetMediaNameForV2()");
    CString name;
    const PaperSource* entry = GetMediaEntry(index);
    if (entry && entry->userMediaNumber == 0 && GetApp().DriverInterface()) {
        const bool hasMediaId = m_Status.mediaInfo.version >= kFirstVersionWithMediaId;
        log.Write(hasMediaId ? L"MediaInfo VERSION3\n" : L"MediaInfo VERSION2\n");
        name = DriverName(&CQodi2::GetMediaString, hasMediaId ? DetermineMediaID(entry) : entry->mediaCode);
    }
    name = OrUnknown(name);
    log.Write(L"csMediaName = %s\n", name);
    return name;
}

CString CPrinterStatus::GetUserMediaNameNumberForV2(int index) const
{
    const CNestLog log(L"CPrinterStatus::GetUserMediaNameNumberForV2()");
    const std::uint8_t number = GetUserMediaNumber(index);
    const CString name =
        OrUnknown(number ? FormatFileText(GetLocalizedString(L"IDS_PINFO_USERMEDIANUM"), number) : CString());
    log.Write(L"csMediaName = %s\n", name);
    return name;
}

CString CPrinterStatus::FormatSizeMilli(std::uint16_t width, std::uint16_t length)
{
    return FormatFileText(ModelText(&CLoadDependXml::GetPSWidthUnitOfDecimalMilliMilliKey), width / kTenths,
                          length / kTenths);
}

CString CPrinterStatus::FormatSizeInch(std::uint16_t width, std::uint16_t length)
{
    return FormatFileText(ModelText(&CLoadDependXml::GetPSWidthUnitOfInchInchKey), width / kHundredths,
                          length / kHundredths);
}

CString CPrinterStatus::FormatWidthMilli(std::uint16_t width)
{
    return FormatFileText(ModelText(&CLoadDependXml::GetPSWidthUnitOfMilliKey), width / kTenths);
}

CString CPrinterStatus::FormatWidthInch(std::uint16_t width)
{
    return FormatFileText(ModelText(&CLoadDependXml::GetPSWidthUnitOfInchKey), width / kHundredths);
}

CString CPrinterStatus::GetCustomSizeText(const PaperSetting& entry)
{
    if (entry.unit == PaperSetting::kTenthsOfMillimetre)
        return FormatSizeMilli(entry.width, entry.length);
    if (entry.unit == PaperSetting::kHundredthsOfInch)
        return FormatSizeInch(entry.width, entry.length);
    return {};
}

CString CPrinterStatus::GetWidthValueText(const PaperSetting& entry)
{
    if (entry.unit == PaperSetting::kTenthsOfMillimetre)
        return FormatWidthMilli(entry.width);
    if (entry.unit == PaperSetting::kHundredthsOfInch)
        return FormatWidthInch(entry.width);
    return {};
}

CString CPrinterStatus::GetPaperWidthText(int index) const
{
    const PaperSource* entry = GetMediaEntry(index);
    if (!entry || !entry->loaded)
        return GetPSUnknownText();
    if (GetPaperInfoKind(entry) == PaperInfoKind::Roll)
        return OrUnknown(GetWidthValueText(*entry));
    if (entry->sizeCode == PaperSetting::kCustomSize)
        return OrUnknown(GetCustomSizeText(*entry));
    return OrUnknown(DriverName(&CQodi2::GetPaperSizeString, entry->sizeCode));
}

CString CPrinterStatus::GetPaperRemainText(int index, Roll which) const
{
    const PaperSource* entry = GetMediaEntry(index);
    return OrUnknown(entry && entry->loaded ? GetPaperRemain(which) : CString());
}

} // namespace kelv
