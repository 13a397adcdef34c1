#include "modeldata/load_depend_xml.h"

#include "common/trace_log.h"

namespace kelv {
namespace {

constexpr int kMaxBoxes = 3;

// The positions that one, two and three boxes must have, in the file's order.
constexpr const wchar_t* kPositions[kMaxBoxes][kMaxBoxes] = {
    {L"Center"},
    {L"Left", L"Right"},
    {L"Left", L"Center", L"Right"},
};

template <typename Item>
const Item* ItemOrLast(const std::vector<Item>& items, std::size_t index)
{
    if (items.empty()) {
        CNestLog log(L"CList<TYPE>::GetAt Failed  because m_pNodeHead == NULL");
        return nullptr;
    }
    if (index >= items.size()) {
        CNestLog log(L"CList<TYPE>::GetAt Failed  because index is too big");
        return &items.back();
    }
    return &items[index];
}

const cMTankDispInfo* FirstGroup(const cCommonInfo& info)
{
    return ItemOrLast(info.m_MTankInfo, 0);
}

} // namespace

MaintenanceBoxCodes CLoadDependXml::GetMaintenanceBoxCode() const
{
    CNestLog log(L"GetMaintenanceBoxCode()  Start \r\n");
    MaintenanceBoxCodes result;
    const auto& boxes = inkInfo.clMTankInfo;
    if (boxes.empty() || boxes.size() > kMaxBoxes) {
        log.Write(L"clMTankInfo数が４以上　or 0, error \r\n");
        return result;
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        result.codes[i] = boxes[i].Code;
        const wchar_t* expected = kPositions[boxes.size() - 1][i];
        if (boxes[i].Position == expected)
            continue;
        if (boxes.size() == 1)
            log.Write(L"clMTankInfo数が1でCenterでない error \r\n");
        else
            log.Write(L"clMTankInfo数が%dで%dつ目が%sでない error \r\n", boxes.size(), i + 1, expected);
        return result;
    }
    result.valid = true;
    return result;
}

std::optional<CString> CLoadDependXml::GetMainteGroupBoxString() const
{
    CNestLog log(L"GetMainteGroupBoxString()  Start \r\n");
    const auto& groups = commonInfo.m_MTankInfo;
    if (groups.size() == 1)
        return groups.front().GrpBoxTitle;
    if (groups.empty())
        log.Write(L"cCommonInfoAdditional.m_MTankInfo does not exist error \r\n");
    else
        log.Write(L"cCommonInfoAdditional.m_MTankInfo exists two or more error \r\n");
    return std::nullopt;
}

std::optional<CString> CLoadDependXml::GetMainteIconStringID(int place) const
{
    CNestLog log(L"GetMainteIconStringID()  Start \r\n");
    if (commonInfo.m_MTankInfo.size() != 1) {
        log.Write(L"m_MTankInfoがない、または、不正\r\n");
        return std::nullopt;
    }
    if (place < 1 || place > kMaxBoxes)
        return CString();
    const auto* box = ItemOrLast(commonInfo.m_MTankInfo.front().clMTankDetail, place - 1);
    const CString image = box ? box->ImageDef : CString();
    log.Write(L"%d == nMainteTankPlace pcsMainteIconPngID1=[%s]\r\n", place, image);
    return image;
}

std::optional<int> CLoadDependXml::GetMBErrorType(int index) const
{
    if (index < 0) {
        CNestLog log(L"GetMBErrorType() assumption check error \r\n");
        return std::nullopt;
    }
    const auto* group = FirstGroup(commonInfo);
    const auto* box = group ? ItemOrLast(group->clMTankDetail, index) : nullptr;
    return box ? std::optional(box->ErrorType) : std::nullopt;
}

int CLoadDependXml::GetMTankDispVersion() const
{
    const auto* group = FirstGroup(commonInfo);
    return group ? group->Version : 0;
}

int CLoadDependXml::GetMTankViewType() const
{
    const auto* group = FirstGroup(commonInfo);
    return group ? group->MTankViewType : 0;
}

} // namespace kelv
