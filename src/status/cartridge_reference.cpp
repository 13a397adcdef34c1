#include "status/cartridge_reference.h"

#include "app/application.h"
#include "app/language_control.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"
#include "status/cartridge_texts.h"
#include "status/text_formats.h"

#include <algorithm>

namespace kelv {
namespace {

// The comma-separated items of a value; those that it lacks are empty.
std::optional<std::vector<CString>> ReadItems(const CString& file, const CString& section, const CString& key,
                                              std::size_t count)
{
    const CString digits = ReadIniString(file, section, key);
    if (digits.IsEmpty())
        return std::nullopt;
    std::vector<CString> items = DecodeInfoFileText(digits).value_or(CString()).Split(L',');
    items.resize(count);
    return items;
}

// The marks that right-to-left resources put into a value are no part of its numbers.
std::uint16_t ParseWord(CString text)
{
    text.Remove(kLeftToRightMark);
    return static_cast<std::uint16_t>(ParseInt(text));
}

std::span<const cOneInkInfo> InkVariants(const CNestLog& log)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    if (xml && xml->GetXmlEachListSize(L"InkInfo"))
        return xml->inkInfo.clInkInfo;
    log.Write(L"GetXmlEachListSize() error\n");
    return {};
}

} // namespace

std::optional<CString> DecodeInfoFileText(const CString& digits)
{
    constexpr wchar_t kSupportCode = 0x40;

    if (digits.GetLength() % 2 != 0)
        return std::nullopt;
    CString text;
    bool hasSupportCode = false;
    for (int i = 0; i < digits.GetLength(); i += 2) {
        const auto character = static_cast<wchar_t>(ParseUnsigned(digits.Mid(i, 2), 16));
        if (character == kSupportCode) {
            text += GetLocalizedString(L"IDS_CSIC_SPTCODE");
            hasSupportCode = true;
        } else if (character != 0) {
            text += character;
        }
    }

    const int comma = text.Find(L',');
    if (!hasSupportCode && comma != 0 && CPrnInkInfoEx::JudgeResourceRtlReading())
        text = FormatText(L"%s,%c%s%c", text.Left(comma), kLeftToRightMark, text.Mid(comma + 1), kLeftToRightMark);
    return text.Left(MAX_PATH - 1);
}

std::optional<InfoFileData> GetInfoFileCSICData(const CString& file, const CString& key)
{
    const CString& rid = GetApp().m_strRID;
    const auto items = ReadItems(file, rid.IsEmpty() ? CString(L"CSIC") : FormatText(L"CSIC:%s", rid), key, 3);
    if (!items)
        return std::nullopt;
    return InfoFileData{.nIC1 = ParseWord((*items)[0]), .nIC2 = ParseWord((*items)[1]), .csCartridge = (*items)[2]};
}

std::optional<CsicInfo2Data> GetInfoFileCSIC2Data(const CString& file, const CString& key)
{
    const auto items = ReadItems(file, L"CSIC2", key, 5);
    if (!items)
        return std::nullopt;
    return CsicInfo2Data{.m1 = ParseWord((*items)[0]),
                         .m2 = ParseWord((*items)[1]),
                         .m4 = ParseWord((*items)[2]),
                         .Idx = static_cast<std::uint32_t>(ParseInt((*items)[3])),
                         .csStringID = (*items)[4]};
}

std::optional<InfoFileData> GetInfoFileCSICDataXml(int slot)
{
    const CNestLog log(L"CInkInfoDlg::GetInfoFileCSICDataXml");
    for (const cOneInkInfo& variant : InkVariants(log)) {
        if (variant.RID != GetApp().m_strRID || slot == std::ssize(variant.clICData))
            continue;
        if (slot < 0 || slot > std::ssize(variant.clICData))
            break;
        const cOneICData& chip = variant.clICData[slot];
        return InfoFileData{ParseWord(chip.IC1), ParseWord(chip.IC2), chip.Code, chip.Color};
    }
    return std::nullopt;
}

bool IsExistCSICInfoFromCSICDataXml(CsicInfoKind kind, const CString& text)
{
    const CNestLog log(L"CInkInfoDlg::IsExistCSICInfoFromCSICDataXml");
    const auto member = kind == CsicInfoKind::Ic1 ? &cOneICData::IC1 : &cOneICData::Code;
    return !text.IsEmpty() && std::ranges::any_of(InkVariants(log), [&](const cOneInkInfo& variant) {
        return std::ranges::find(variant.clICData, text, member) != variant.clICData.end();
    });
}

std::optional<CString> GetInkColorNameFromInfoFile(int slot)
{
    const CNestLog log(L"CInkInfoDlg::GetInkColorNameFromInfoFile");
    CString rid = GetApp().m_strRID;
    if (rid.IsEmpty())
        rid = CMultiLangCtrl(GetApp().baseInfo.Names()).GetRID().value_or(CString());
    if (rid.IsEmpty()) {
        log.Write(L"GetRID()  error \r\n");
        return std::nullopt;
    }

    const auto variants = InkVariants(log);
    const auto variant = std::ranges::find(variants, rid, &cOneInkInfo::RID);
    if (variant == variants.end() || variant->clRecommendedInkSet.empty())
        return std::nullopt;
    const auto& colours = variant->clRecommendedInkSet.front().clColorName;
    if (slot < 0 || slot >= std::ssize(colours) || colours[slot].Name.IsEmpty())
        return std::nullopt;
    return colours[slot].Name;
}

CString FormatProductionDate(std::uint8_t year, std::uint8_t month)
{
    return FormatFileText(GetLocalizedString(L"IDS_CSIC_DATE_FORMAT"), year % 100, month % 100);
}

} // namespace kelv
