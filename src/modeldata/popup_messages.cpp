/*
 * Finds the text keys of popup messages in the loaded errorInfo lists, by keyword and, where a
 * lookup needs it, by option name, region or RID. Each public lookup asks GetXmlEachListSize
 * whether its list is loaded before it searches, and gives nothing when it is not. A loaded list
 * without a match gives empty keys or an empty text, so a caller can tell the two cases apart;
 * only GetBeforePrintMessageStringByCondition gives nothing for both.
 */
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "status/printer_codes.h"

#include <algorithm>

namespace kelv {
namespace {

using Option = cOneErrorInfoOption;

constexpr wchar_t kPopUpList[] = L"PopUp";
constexpr wchar_t kBlackPrintLookup[] = L"GetBlackPrintMessageString";

// `lookup` is the name under which a failure is traced; some lookups use another's.
bool IsLoaded(const CLoadDependXml& xml, const wchar_t* list, const CNestLog& log, const wchar_t* lookup)
{
    // A size of 0 still counts as loaded; only a missing size is a failure.
    const bool loaded = xml.GetXmlEachListSize(list).has_value();
    if (!loaded)
        log.Write(L"%s::GetXmlEachListSize() Err \r\n", lookup);
    return loaded;
}

// A null option gives the same empty keys as an option without texts. The third key stays empty
// here; GetBlackPrintMessageString fills it itself.
MessageKeys KeysOf(const Option* option)
{
    return option ? MessageKeys{option->csTextAKey, option->csTextBKey, {}} : MessageKeys{};
}

// Takes the first entry with the keyword, unlike NamedOptionOf, and relies on that entry having at
// least one option. The result points into `info`.
const Option* FirstOptionOf(const ErrorInfo& info, const CString& keyword)
{
    const auto entry = std::ranges::find(info.clPopup, keyword, &cOnePopup::csKeyword);
    return entry == info.clPopup.end() ? nullptr : &entry->clOption.front();
}

// Of several entries that have the option, the last one counts.
const Option* NamedOptionOf(const ErrorInfo& info, const CString& keyword, const CString& optionName)
{
    const Option* found = nullptr;
    for (const cOnePopup& entry : info.clPopup) {
        if (entry.csKeyword != keyword)
            continue;
        // An entry that lacks the option does not undo an earlier find: when the first two of
        // three matching entries have it, the second one's is returned. Within one entry the first
        // option of that name counts.
        const auto option = std::ranges::find(entry.clOption, optionName, &Option::csName);
        if (option != entry.clOption.end())
            found = &*option;
    }
    return found;
}

std::optional<MessageKeys> AlertKeys(const CLoadDependXml& xml, const CString& keyword, const CString& optionName,
                                     const CNestLog& log, const wchar_t* lookup)
{
    if (!IsLoaded(xml, kPopUpList, log, lookup))
        return std::nullopt;
    return KeysOf(NamedOptionOf(xml.errorInfo, keyword, optionName));
}

const wchar_t* KeywordOf(BlackPrintMessage kind)
{
    switch (kind) {
    case BlackPrintMessage::BlackPrintApop:
        return L"BlackPrintApop";
    case BlackPrintMessage::BlackPrintC1:
        return L"BlackPrintC1";
    case BlackPrintMessage::BlackPrintC2:
        return L"BlackPrintC2";
    case BlackPrintMessage::OneBlackApop:
        return L"OneBlackApop";
    case BlackPrintMessage::OneBlackC2:
        return L"OneBlackC2";
    }
    return L"";
}

// `keys` carries what earlier entries gave. A match on the RID replaces it, while options for any
// RID only fill texts that are still empty, so a match in a later entry still beats a general
// option of an earlier one.
void ApplyInitialFillKeys(const cOneError& entry, const CString& rid, MessageKeys& keys)
{
    constexpr wchar_t kInitialFillToken[] = L"66";

    MessageKeys forAnyRid;
    for (const Option& option : entry.clOption) {
        if (option.csM3 != kInitialFillToken)
            continue;
        if (option.csRID.Contains(kAnyValue))
            forAnyRid = KeysOf(&option);
        // The last match in the entry counts. An empty RID is kept out of the comparison, which
        // leaves only the general options.
        if (!rid.IsEmpty() && option.csRID.Contains(rid))
            keys = KeysOf(&option);
    }
    // Each text is filled on its own: if the RID's option has text A but no text B, A stays and B
    // comes from the general option.
    if (keys.textA.IsEmpty())
        keys.textA = forAnyRid.textA;
    if (keys.textB.IsEmpty())
        keys.textB = forAnyRid.textB;
}

} // namespace

std::optional<MessageKeys> CLoadDependXml::GetInvalidICAlertMessageString(const CString& optionName) const
{
    const CNestLog log(L"GetInvalidICAlertMessageString() start \r\n");
    return AlertKeys(*this, L"InvalidIC", optionName, log, L"GetInvalidICAlertMessageString");
}

// An unloaded list is traced under GetBlackPrintMessageString here; only the start line bears this
// method's name.
std::optional<MessageKeys> CLoadDependXml::GetNonGenuineAlertMessageString(const CString& optionName) const
{
    const CNestLog log(L"GetNonGenuineAlertMessageString() start \r\n");
    return AlertKeys(*this, L"NoneGenuineIC", optionName, log, kBlackPrintLookup);
}

std::optional<MessageKeys> CLoadDependXml::GetNonGenuineMBAlertMessageString(const CString& optionName) const
{
    const CNestLog log(L"GetNonGenuineMBAlertMessageString() start \r\n");
    return AlertKeys(*this, L"NoneGenuineMB", optionName, log, kBlackPrintLookup);
}

std::optional<MessageKeys> CLoadDependXml::GetBeforePrintMessageString(const CString& keyword) const
{
    const CNestLog log(L"GetBeforePrintMessageString() start \r\n");
    if (!IsLoaded(*this, kPopUpList, log, L"GetDoubleSidePrintMessageString"))
        return std::nullopt;
    const MessageKeys keys = KeysOf(FirstOptionOf(errorInfo, keyword));
    log.Write(L"pcsMsgA = %s\r\n", keys.textA);
    log.Write(L"pcsMsgB = %s\r\n", keys.textB);
    log.Write(L"GetBeforePrintMessageString() nRet = %d\r\n", 0);
    return keys;
}

std::optional<MessageKeys> CLoadDependXml::GetBeforePrintMessageStringByCondition(const CString& condition,
                                                                                  const CString& keyword) const
{
    const CNestLog log(L"GetBeforePrintMessageStringByCondition() start \r\n");
    // Calls GetXmlEachListSize directly, so an unloaded list leaves no failure line in the trace.
    const Option* option = GetXmlEachListSize(kPopUpList) ? NamedOptionOf(errorInfo, keyword, condition) : nullptr;
    if (!option)
        return std::nullopt;
    return KeysOf(option);
}

std::optional<CString> CLoadDependXml::GetJobClogSolveMessageString(const CString& keyword) const
{
    const CNestLog log(L"GetJobClogSolveMessageString() start \r\n");
    if (!IsLoaded(*this, kPopUpList, log, L"GetJobClogSolveMessageString"))
        return std::nullopt;
    return KeysOf(FirstOptionOf(errorInfo, keyword)).textB;
}

std::optional<MessageKeys> CLoadDependXml::GetBlackPrintMessageString(const CString& region,
                                                                      BlackPrintMessage kind) const
{
    const CNestLog log(L"GetBlackPrintMessageString() start \r\n");
    if (!IsLoaded(*this, kPopUpList, log, kBlackPrintLookup))
        return std::nullopt;
    const Option* option = FirstOptionOf(errorInfo, KeywordOf(kind));
    if (!option)
        return MessageKeys{};
    // Region A has its own text keys but shares the button key. Empty keys there are returned as
    // they are, without falling back on the general ones.
    if (region == kRegionA)
        return MessageKeys{option->csTextAKey_A, option->csTextBKey_A, option->csPrinterButtonKey};
    return MessageKeys{option->csTextAKey, option->csTextBKey, option->csPrinterButtonKey};
}

std::optional<MessageKeys> CLoadDependXml::GetInitialFillMessageString(const CString& rid) const
{
    const CNestLog log(L"GetInitialFillMessageString() start \r\n");
    if (!IsLoaded(*this, L"Error", log, L"GetInitialFillMessageString"))
        return std::nullopt;
    // One set of keys goes through all ink entries, so their order matters: the first general text
    // found stays unless a RID matches.
    MessageKeys keys;
    for (const cOneError& entry : errorInfo.clError) {
        if (entry.byErrorCode == error_code::kInk)
            ApplyInitialFillKeys(entry, rid, keys);
    }
    return keys;
}

std::optional<CString> CLoadDependXml::GetNonGenuineMessageString(const CString& rid) const
{
    const CNestLog log(L"GetNonGenuineMessageString() start \r\n");
    if (rid.IsEmpty()) {
        log.Write(L"GetNonGenuineMessageString() assumption check error \r\n");
        return std::nullopt;
    }
    if (!IsLoaded(*this, L"Other", log, L"GetNonGenuineMessageString"))
        return std::nullopt;

    for (const cOneOther& entry : errorInfo.clOther) {
        if (entry.csKeyword != kNonGenuineAlertKeyword)
            continue;
        // Only the first option for the RID is looked at in each entry. If its text A is empty,
        // the search goes on with the next entry, not with the next option.
        const auto option =
            std::ranges::find_if(entry.clOption, [&](const Option& each) { return each.csRID.Contains(rid); });
        if (option != entry.clOption.end() && !option->csTextAKey.IsEmpty())
            return option->csTextAKey;
    }
    return CString();
}

} // namespace kelv
