#include "notices/cartridge_rows.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "notices/resource_ids.h"
#include "status/cartridge_reference.h"
#include "status/cartridge_texts.h"

#include <algorithm>

namespace kelv {
namespace {

const CsicCartridgeData kNoItems;
constexpr int kDisplayVersion2 = 2;

constexpr std::pair<std::uint16_t, const wchar_t*> kInkIcons[] = {
    {1, L"BK.ico"},      {11, L"BK.ico"},     {0x1101, L"BK.ico"}, {0xB101, L"BK.ico"}, {0x1140, L"BK.ico"},
    {3, L"CY.ico"},      {0x3202, L"CY.ico"}, {4, L"MG.ico"},      {0x4304, L"MG.ico"}, {5, L"YW.ico"},
    {0x5408, L"YW.ico"}, {6, L"LC.ico"},      {0x6210, L"LC.ico"}, {7, L"LM.ico"},      {0x7320, L"LM.ico"},
    {9, L"DY.ico"},      {10, L"GY.ico"},     {22, L"GY.ico"},     {0xA140, L"GY.ico"}, {12, L"RD.ico"},
    {13, L"BL.ico"},     {14, L"CL.ico"},     {15, L"LG.ico"},     {16, L"OR.ico"},     {17, L"GR.ico"},
    {64, L"3CL.ico"},
};

CString Unknown()
{
    return GetLocalizedString(L"IDS_CSIC_UNKNOWN");
}

CString OrUnknown(const CString& text)
{
    return text.IsEmpty() ? Unknown() : text;
}

bool IsOfOtherMaker(const CartridgeReading& reading)
{
    return CheckLOGOflagErr(reading.logo).at(reading.slot);
}

CartridgeRow SetDispDataVer2(const CartridgeReading& reading, bool multiSku)
{
    const CsicCartridgeData& chip = reading.chip;
    if (!IsExistCSICInfoFromCSICDataXml(CsicInfoKind::Ic1, FormatText(L"%d", chip.Ic1))) {
        CartridgeRow row = UnreachedCartridge();
        row.hasUnknownInk = true;
        return row;
    }

    const bool hasDate = chip.Pdy != kNoItems.Pdy && chip.Pdm != kNoItems.Pdm;
    const bool isKnown = IsExistCSICInfoFromCSICDataXml(CsicInfoKind::Code, reading.csIAInfo);
    const CString ink = GetLocalizedString(GetInkColorNameFromInfoFile(reading.slot).value_or(CString()));
    return {.productionDate = hasDate ? FormatProductionDate(chip.Pdy, chip.Pdm) : CString(),
            .icType = multiSku ? CString() : reading.csIAInfo,
            .inkType = ink,
            .maker = isKnown && !IsOfOtherMaker(reading) ? CString(chip.Log) : Unknown(),
            .hasUnknownInk = ink.IsEmpty()};
}

std::uint16_t ModelInkCode(int slot)
{
    const auto& table = GetPrinterDependInfoManager().inkColorTable;
    const int count = GetInkNumAlt4();
    const bool isListed = count <= static_cast<int>(kMaxInkSlots) && slot < count && slot < std::ssize(table);
    return isListed ? table[slot].wInkCart : 0;
}

// The code and the ink of the first of the model's cartridges that the chip matches.
CartridgeRow MatchModelCartridge(const CartridgeReading& reading)
{
    const ModelProfile& profile = GetApp().profile;
    for (int index = 0; const auto entry = GetInfoFileCSICDataXml(index); ++index) {
        if (entry->nIC1 != reading.chip.Ic1)
            continue;
        if (PrinterTellsCartridgeCodes()) {
            const auto names = CPrnInkInfoEx().GetInkCartNames(ModelInkCode(reading.slot), reading.slot);
            return {.icType = reading.csIAInfo, .inkType = names ? names->name : CString()};
        }
        if (profile.NOT_D4 != 0 || entry->nIC2 == reading.chip.Ic2)
            return {.icType = entry->csCartridge, .inkType = LoadResModuleString(IDS_CARTRIDGE_INK_TYPE + index)};
    }
    return {};
}

CString EarlierMaker(const CartridgeReading& reading)
{
    const bool isOurs = reading.logo.value == LOGO_NOTFOUND ? IsGenuineVendor(reading.chip) : !IsOfOtherMaker(reading);
    const CString ourName = GetLocalizedString(L"IDS_CSIC_MANUFACTUR");
    return isOurs && !ourName.IsEmpty() ? ourName : CString(reading.chip.Log);
}

CartridgeRow DescribeByEarlierRules(const CartridgeReading& reading)
{
    const CsicCartridgeData& chip = reading.chip;
    const CartridgeRow match = MatchModelCartridge(reading);
    const bool hasNoCode = chip.Ic1 == kNoItems.Ic1 || (GetApp().profile.CsicKind == 1 && reading.csIAInfo.IsEmpty());
    return {.productionDate =
                OrUnknown(chip.Pdy != kNoItems.Pdy ? FormatProductionDate(chip.Pdy, chip.Pdm) : CString()),
            .icType = hasNoCode ? CString() : OrUnknown(match.icType),
            .inkType = OrUnknown(match.inkType),
            .maker = EarlierMaker(reading)};
}

} // namespace

bool PrinterJudgesCartridges()
{
    constexpr int kFirstYearWithLogoFlags = 12;
    return GetApp().modelYear >= kFirstYearWithLogoFlags;
}

bool PrinterTellsCartridgeCodes()
{
    return GetApp().profile.CsicKind == 1 || GetApp().profile.NOT_D4 == 1;
}

CartridgeRow UnreachedCartridge()
{
    const CString unknown = Unknown();
    return {unknown, unknown, unknown, unknown};
}

CartridgeRow UnreadableCartridge()
{
    CartridgeRow row = UnreachedCartridge();
    row.icType.Empty();
    return row;
}

CartridgeRow DescribeCartridge(const CartridgeReading& reading)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    if (xml && xml->GetInkDispSpecVersion() == kDisplayVersion2)
        return SetDispDataVer2(reading, xml->GetMultiSKU() != 0);
    return DescribeByEarlierRules(reading);
}

const wchar_t* InkIconFile(std::uint16_t inkCode)
{
    const auto icon = std::ranges::find_if(kInkIcons, [&](const auto& row) { return row.first == inkCode; });
    return icon != std::end(kInkIcons) ? icon->second : nullptr;
}

ChipFlags CheckLOGOflagErr(std::uint16_t rcFlags, int logoResult)
{
    const CNestLog log(L"CInkInfoDlg::CheckLOGOflagErr");
    const std::uint32_t marked = (rcFlags >> 8 | rcFlags) & logoResult;
    ChipFlags flags{};
    for (int slot = 0; slot < ChipSlotCount(); ++slot) {
        flags[slot] = (marked >> slot & 1) != 0;
        log.Write(L"*** Bit %d   ink : %s\n", slot, flags[slot] ? L"Error ***" : L"Ok    ***");
    }
    return flags;
}

} // namespace kelv
