#include "modeldata/info_readers.h"

#include "common/trace_log.h"
#include "modeldata/element_table.h"
#include "modeldata/ink_info.h"

#include <utility>

namespace kelv {
namespace {

using namespace element;

bool Fail(const wchar_t* traceLine)
{
    CNestLog log(traceLine);
    return false;
}

// Appends the "Number" attribute and the text of every child.
template <typename Item>
bool SetData_Recommend_Detail(const XmlNode& list, std::vector<Item>& items)
{
    CNestLog log(L"SetData_Recommend_Detail() start\r\n");
    for (const XmlNode& item : list.Children()) {
        const auto number = item.GetAttributeByKey(L"Number");
        if (!number)
            return Fail(L"GetAttributeByKey() Error\r\n");
        items.push_back({*number, item.Text()});
    }
    return true;
}

bool ReadCartridgeCodes(const XmlNode& list, cOneRecommendedInkSet& set)
{
    return SetData_Recommend_Detail(list, set.clCartridgeCode) || Fail(L"SetData_Recommend_Detail() Code  error \r\n");
}

bool ReadColorNames(const XmlNode& list, cOneRecommendedInkSet& set)
{
    return SetData_Recommend_Detail(list, set.clColorName) || Fail(L"SetData_Recommend_Detail() Name error \r\n");
}

constexpr ElementRule<cOneRecommendedInkSet> kRecommendedSet[] = {
    {L"CartrigeCode", ReadCartridgeCodes}, // Spelt so in the files.
    {L"ColorName", ReadColorNames},
};

bool SetData_Recommend_Inkset(const XmlNode& element, cOneRecommendedInkSet& set)
{
    CNestLog log(L"SetData_Recommend_Inkset() start\r\n");
    const XmlNodeList lists = element.Children();
    if (!lists.empty())
        log.Write(L"lChildNodeNum = %ld\r\n", lists.size());
    return ReadElements(lists, kRecommendedSet, set);
}

bool SetData_Recommend(const XmlNode& sets, cOneInkInfo& inks)
{
    for (const XmlNode& element : sets.Children()) {
        const auto number = element.GetAttributeByKey(L"Number");
        cOneRecommendedInkSet& set = inks.clRecommendedInkSet.emplace_back();
        if (!number || !SetData_Recommend_Inkset(element, set))
            return Fail(L"SetData_Recommend() error \r\n");
        set.Number = *number;
    }
    return true;
}

constexpr ElementRule<cOneICData> kChip[] = {
    {L"Code", Text<&cOneICData::Code>}, //
    {L"Color", Text<&cOneICData::Color>}, {L"IC1", Text<&cOneICData::IC1>},
    {L"IC2", Text<&cOneICData::IC2>},     {L"IK1", Text<&cOneICData::IK1>},
};

bool SetInkICData_Detail(const XmlNode& element, cOneICData& chip)
{
    const auto number = element.GetAttributeByKey(L"Number");
    const XmlNodeList fields = element.Children();
    if (!number || fields.empty())
        return Fail(L"SetInkICData_Detail() error \r\n");
    chip.Number = *number;
    return ReadElements(fields, kChip, chip);
}

bool SetInkICData(const XmlNode& chips, cOneInkInfo& inks)
{
    CNestLog log(L"SetData_IC() start\r\n");
    for (const XmlNode& element : chips.Children()) {
        if (!SetInkICData_Detail(element, inks.clICData.emplace_back()))
            return Fail(L"SetInkICData() error \r\n");
    }
    return true;
}

constexpr ElementRule<cOneInkInfo> kInkSet[] = {
    {L"IC", SetInkICData},
    {L"ICLogo", Text<&cOneInkInfo::ICLogo>},
    {L"RecommendedInkSet", SetData_Recommend},
};

// An ink set with a fault anywhere in it is dropped whole.
bool SetInkInfoEachRID(const XmlNode& element, cDependUTMInfo& info)
{
    CNestLog log(L"SetInkInfoEachRID() start\r\n");
    const XmlNodeList children = element.Children();
    if (children.empty())
        return Fail(L"get_item() Error\r\n");

    cOneInkInfo inks;
    if (const auto rid = element.GetAttributeByKey(L"RID"))
        inks.RID = *rid;
    else
        log.Write(L"GetAttributeByKey() Error\r\n");
    if (!ReadElements(children, kInkSet, inks))
        return false;
    info.clInkInfo.push_back(std::move(inks));
    return true;
}

bool SetMTankInfo(const XmlNode& element, cDependUTMInfo& info)
{
    CNestLog log(L"SetMTankInfo() start\r\n");
    const XmlNodeList groups = element.Children();
    if (groups.empty())
        return Fail(L"get_item() Error\r\n");
    for (const XmlNode& box : groups.front().Children())
        info.clMTankInfo.push_back({.Position = box.Name(), .Code = box.Text()});
    return true;
}

} // namespace

bool SetInkInfoToMember(const XmlNodeList& elements, cDependUTMInfo& info)
{
    CNestLog log(L"SetInkInfoToMember() start\r\n");
    return std::ranges::all_of(elements, [&](const XmlNode& element) {
        const CString name = element.Name();
        if (name == L"Version")
            return true;
        return name == L"MTankInfo" ? SetMTankInfo(element, info) : SetInkInfoEachRID(element, info);
    });
}

} // namespace kelv
