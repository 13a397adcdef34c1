#include "status/paper_names.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "driverinfo/interface_module.h"
#include "driverinfo/settings_module.h"
#include "platform/format.h"
#include "status/resource_ids.h"
#include "status/status_record.h"

namespace kelv {
namespace {

struct PaperSizeRow
{
    std::uint8_t code;
    std::uint32_t driverId;
    Country country = Country::None; // None: everywhere.
};

// clang-format off
constexpr PaperSizeRow kPaperSizes[] = {
    {0, 9},    {1, 1},    {2, 5},    {3, 11},   {4, 70},   {5, 13},   {6, 7},    {7, 6},    {10, 285},
    {11, 267}, {12, 268}, {15, 281}, {17, 264}, {22, 272}, {23, 273}, {24, 274}, {25, 275}, {26, 276},
    {27, 91},  {28, 284}, {29, 20},  {30, 31},  {31, 27},  {43, 306}, {44, 71},  {61, 258}, {62, 8},
    {63, 12},  {64, 3},   {65, 286}, {66, 259}, {67, 66},  {68, 261}, {99, 256},
    {16, 43, Country::RegionJ},  {16, 263, Country::RegionAOrW},
    {45, 324, Country::RegionJ}, {45, 30, Country::RegionAOrW},
};
// clang-format on

// Asks the interface module, and then the settings module.
CString AskDriver(CString (CQodi2::*first)(DWORD), CString (CDrvSetupModule::*second)(DWORD), DWORD value)
{
    const CBaseInfo& info = GetApp().baseInfo;
    CQodi2 driverInterface(info.driverName, info.modelId, info.printerName, info.portName);
    if (CString name = (driverInterface.*first)(value); !name.IsEmpty())
        return name;
    CDrvSetupModule settings(info.driverName, info.modelId, info.printerName, info.portName);
    return (settings.*second)(value);
}

CString SizeName(DWORD id)
{
    return AskDriver(&CQodi2::GetPaperSizeString, &CDrvSetupModule::GetPaperSizeString, id);
}

CString MediaName(DWORD id)
{
    return AskDriver(&CQodi2::GetMediaString, &CDrvSetupModule::GetMediaString, id);
}

CString NamedLine(const wchar_t* key, const wchar_t* placeholder, CString (*nameOf)(DWORD), DWORD id)
{
    CString line = GetLocalizedString(key);
    if (!line.Contains(placeholder))
        return line;
    const CString name = nameOf(id);
    line.Replace(placeholder, name);
    return name.IsEmpty() ? CString() : line;
}

} // namespace

std::optional<std::uint32_t> DriverPaperSizeId(std::uint8_t sizeCode, Country country)
{
    for (const PaperSizeRow& row : kPaperSizes) {
        if (row.code == sizeCode && (row.country == Country::None || row.country == country))
            return row.driverId;
    }
    return std::nullopt;
}

CString PaperPathName(std::uint16_t paperPath)
{
    return AskDriver(&CQodi2::GetPaperPathString, &CDrvSetupModule::GetPaperSourceString, paperPath);
}

CString PaperSizeName(std::uint8_t sizeCode)
{
    const auto id = DriverPaperSizeId(sizeCode, GetPrinterDependInfoManager().country);
    const CString name = id ? SizeName(*id) : CString();
    return name.IsEmpty() ? LoadResModuleString(IDS_UNNAMED_PAPER_SIZE) : name;
}

CString PaperSettingLines(const PaperMismatch& paper)
{
    const CString size = NamedLine(L"IDS_ER0C_PAPERSIZE", L"%papersize%", SizeName, paper.sizeCode);
    const CString media = NamedLine(L"IDS_ER0C_MEDIA", L"%media%", MediaName, paper.mediaCode);
    return size.IsEmpty() || media.IsEmpty() ? size + media : FormatText(L"%s\r\n%s", size, media);
}

} // namespace kelv
