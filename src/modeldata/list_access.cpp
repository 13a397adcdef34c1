/*
 * Hands out the sizes and entries of the lists read from the model files, and finds the status
 * number of a keyword. A caller takes a size first and then fetches entries by index. The entry
 * getters check only the index and not whether the file was loaded. The pointers they return lead
 * into the vectors of the CLoadDependXml object and must not outlive it.
 */
#include "common/trace_log.h"
#include "modeldata/keyword_table.h"
#include "modeldata/load_depend_xml.h"

#include <algorithm>

namespace kelv {
namespace {

template <typename Entry>
const Entry* EntryAt(const std::vector<Entry>& list, std::size_t index, const wchar_t* caller)
{
    // The index is unsigned, so a negative number converted to it becomes huge and fails this test
    // too, as does any index into an empty list.
    if (index < list.size())
        return &list[index];
    CNestLog(caller).Write(L"%s() assumption check error \r\n", caller);
    return nullptr;
}

} // namespace

std::optional<std::size_t> CLoadDependXml::GetXmlEachListSize(std::wstring_view name) const
{
    // Checked before the name, so even the ErrorInfo lists have no size until InkInfo.xml is
    // loaded.
    if (!inkInfo.m_bInitialized) {
        CNestLog(L"GetXmlEachListSize").Write(L"GetXmlEachListSize() assumption check error \r\n");
        return std::nullopt;
    }
    if (name == L"InkInfo")
        return inkInfo.clInkInfo.size();

    // Built anew on each call, because the sizes are known only at run time.
    const Keyword<std::size_t> sizes[] = {
        {L"Error", errorInfo.clError.size()},     {L"Status", errorInfo.clStatus.size()},
        {L"Warning", errorInfo.clWarning.size()}, {L"Other", errorInfo.clOther.size()},
        {L"PopUp", errorInfo.clPopup.size()},
    };
    const auto size = FindKeyword(sizes, name);
    // An unknown name skips this branch and returns empty without a trace line.
    if (size && !errorInfo.m_bInitialized) {
        CNestLog(L"GetXmlEachListSize").Write(L"GetXmlEachListSize() cCommonUTMInfo.m_bInitialized  check error \r\n");
        return std::nullopt;
    }
    return size;
}

const cOneError* CLoadDependXml::GetTargetErrorList(std::size_t index) const
{
    return EntryAt(errorInfo.clError, index, L"GetTargetErrorList");
}

const cOneStatus* CLoadDependXml::GetTargetStatusList(std::size_t index) const
{
    return EntryAt(errorInfo.clStatus, index, L"GetTargetStatusList");
}

const cOneWarning* CLoadDependXml::GetTargetWarningList(std::size_t index) const
{
    return EntryAt(errorInfo.clWarning, index, L"GetTargetWarningList");
}

const cOneOther* CLoadDependXml::GetTargetOhterList(std::size_t index) const
{
    return EntryAt(errorInfo.clOther, index, L"GetTargetOhterList");
}

const cOnePopup* CLoadDependXml::GetTargetPopupList(std::size_t index) const
{
    return EntryAt(errorInfo.clPopup, index, L"GetTargetPopupList");
}

const cOneInkInfo* CLoadDependXml::GetTargetInkList(std::size_t index) const
{
    return EntryAt(inkInfo.clInkInfo, index, L"GetTargetInkList");
}

std::optional<StatusNumber> CLoadDependXml::ConvertOtherKeywordToStatusNo(const CString& keyword) const
{
    const CNestLog log(L"ConvertOtherKeywordToStatusNo");
    if (keyword.IsEmpty() || !errorInfo.m_bInitialized) {
        log.Write(L"ConvertOtherKeywordToStatusNo() assumption check error \r\n");
        return std::nullopt;
    }
    if (errorInfo.clOther.empty()) {
        log.Write(L"if (0 == nDependOtherNum) error \r\n");
        return std::nullopt;
    }
    const auto entry = std::ranges::find(errorInfo.clOther, keyword, &cOneOther::csKeyword);
    // The first entry with the keyword wins, and its first option gives the number. An unknown
    // keyword gives an optional that holds StatusNumber::None, so has_value() alone does not mean
    // that the keyword was found.
    return entry == errorInfo.clOther.end() ? StatusNumber::None : entry->clOption.front().wStatusNo;
}

} // namespace kelv
