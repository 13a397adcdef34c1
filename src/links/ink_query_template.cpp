#include "links/ink_query_template.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "links/order_switches.h"
#include "links/resource_ids.h"
#include "modeldata/load_depend_xml.h"
#include "platform/ini_file.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kQuerySwitch[] = L"EnableStatUrl";
constexpr wchar_t kTokenFormat[] = L"&IC%02d=%s,";
constexpr std::uint8_t kIntegrated = 0x40;

struct InkName
{
    std::uint8_t cartridge;
    std::uint8_t colour;
    const wchar_t* name;
};

constexpr InkName G_InkStatusCodeTable[] = {
    {0x0B, 0x00, L"K"},         {0x01, 0x00, L"K"},         {0x03, 0x01, L"C"},         {0x04, 0x02, L"M"},
    {0x05, 0x03, L"Y"},         {0x06, 0x04, L"LC"},        {0x07, 0x05, L"LM"},        {0x0A, 0x08, L"LK"},
    {0x16, 0x13, L"LK"},        {0x0C, 0x09, L"R"},         {0x0D, 0x0A, L"B"},         {0x0E, 0x0B, L"GL"},
    {0x0F, 0x0C, L"LLK"},       {0x10, 0x0D, L"O"},         {kIntegrated, 0x40, L"I3"}, {kIntegrated, 0x01, L"I2"},
    {kIntegrated, 0x02, L"I2"}, {kIntegrated, 0x03, L"I2"},
};

const wchar_t* NameOf(SlotCodes slot)
{
    const auto row = std::ranges::find_if(G_InkStatusCodeTable, [&](const InkName& ink) {
        return ink.cartridge == slot.cartridge && ink.colour == slot.colour;
    });
    return row == std::end(G_InkStatusCodeTable) ? nullptr : row->name;
}

bool IsSwitchedOn(const wchar_t* key)
{
    const CBaseInfo& printer = GetApp().baseInfo;
    return ReadIniInt(printer.profileName, printer.modelId, key) == 1;
}

std::optional<CString> SwitchedText(const wchar_t* key, UINT id)
{
    constexpr int kLongestText = 510;
    const CString text = IsSwitchedOn(key) ? LoadResModuleString(id) : CString();
    return text.IsEmpty() || text.GetLength() > kLongestText ? std::nullopt : std::optional(text);
}

std::optional<InkQueryTemplate> MakeTemplate(const CNestLog& log, std::span<const SlotCodes> slots,
                                             const wchar_t* traceFormat, const wchar_t* placeholders)
{
    if (!IsSwitchedOn(kQuerySwitch))
        return std::nullopt;
    if (GetDependInfoExtPtr().m_SINGLE_TANK != 0) {
        log.Write(L"SingleTank\n");
        return InkQueryTemplate{FormatText(kTokenFormat, 1, L"I")};
    }

    InkQueryTemplate tokens;
    CString traced = L"&ICNUM=%d";
    for (const SlotCodes slot : slots) {
        const wchar_t* name = NameOf(slot);
        tokens.push_back(name ? FormatText(kTokenFormat, tokens.size() + 1, name) : CString());
        traced += tokens.back() + placeholders;
        if (name && slot.cartridge == kIntegrated && ShowsIntegratedCartridgeAsOne())
            break;
    }
    log.Write(traceFormat, traced);
    return tokens;
}

} // namespace

std::optional<CString> IsEnableStUrlHdr()
{
    return SwitchedText(L"EnableStUrlHdr", IDS_INK_QUERY_HEADER);
}

std::optional<CString> IsEnableStatUrl()
{
    return SwitchedText(kQuerySwitch, IDS_INK_QUERY_TEXT);
}

std::optional<InkQueryTemplate> GetInkStatusURL2(std::span<const SlotCodes> slots)
{
    const CNestLog log(L"GetInkStatusURL2");
    return MakeTemplate(log, slots, L"GetInkStatusURLAutoMake csStatURL : %s\n", L"%s");
}

std::optional<InkQueryTemplate> GetInkStatusURLAutoMakeForTREMAXVRK(std::span<const SlotCodes> slots)
{
    const CNestLog log(L"GetInkStatusURLAutoMakeForTREMAXVRK");
    return MakeTemplate(log, slots, L"GetInkStatusURLAutoMakeForTREMAXVRK csStatURL : %s\n", L"%s,%s,%s");
}

} // namespace kelv
