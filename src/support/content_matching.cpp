// CLoadContentXml: which entry stands for a status, and which of its links serves the user.

#include "app/application.h"
#include "common/trace_log.h"
#include "modeldata/keywords.h"
#include "modeldata/load_depend_xml.h"
#include "modeldata/warning_choice.h"
#include "platform/numbers.h"
#include "status/status_record.h"
#include "support/content_loader.h"
#include "support/item_conditions.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr int kHexadecimal = 16;
constexpr wchar_t kAll[] = L"ALL";
constexpr wchar_t kHexPrefix[] = L"0X";

// The token is in upper case, and has lost its prefix.
std::optional<std::uint32_t> HexToDword(CString token)
{
    if (token.StartsWith(kHexPrefix) || token.TrimLeft().IsEmpty())
        return std::nullopt;
    return ParseUnsigned(token.Split(L'X').front(), kHexadecimal);
}

struct NumberList
{
    std::vector<std::uint32_t> values;
    bool all = false;

    // "ALL" does not count.
    bool Names(std::uint32_t value) const { return std::ranges::count(values, value) != 0; }
};

NumberList ConvertToList(CString text)
{
    NumberList list;
    for (const CString& token : text.MakeUpper().Split(L',')) {
        if (token == kAll)
            list.all = true;
        else if (const auto value = HexToDword(token.StartsWith(kHexPrefix) ? token.Mid(2) : token))
            list.values.push_back(*value);
    }
    return list;
}

// Best first.
enum class Fit { Exact, AnyNation, AnyRegion, Anyone, None };

Fit FitOf(const cOneOption& item, const ContentQuery& query)
{
    const NumberList languages = ConvertToList(item.csLGW);
    const NumberList nations = ConvertToList(item.csCNW);
    const bool hasLanguage = languages.Names(query.language);
    if (hasLanguage && item.csDriverRegion == query.region) {
        if (nations.Names(query.nation))
            return Fit::Exact;
        if (nations.all)
            return Fit::AnyNation;
    }
    if (!CString(item.csDriverRegion).MakeUpper().Contains(kAll))
        return Fit::None;
    if (hasLanguage)
        return Fit::AnyRegion;
    return languages.all && nations.all ? Fit::Anyone : Fit::None;
}

StatusNumber NumberOfKeyword(const CString& keyword)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return xml ? xml->ConvertOtherKeywordToStatusNo(keyword).value_or(StatusNumber::None) : StatusNumber::None;
}

// Each step is true when it settles the search, possibly without a link. `link` is that of the last entry consulted.
struct Search
{
    const cContentXmlInfo& content;
    const ContentQuery& query;
    const CString& type;
    CString link{};

    // An entry settles the search unless the last item that was examined names no nation.
    bool DetermineContentByStatus(const cOneContent& entry)
    {
        link.Empty();
        bool settles = true;
        Fit best = Fit::None;
        for (const cOneOption& item : entry.clOption) {
            if (query.status && !item.csHeader.IsEmpty() &&
                !CheckHeaderAndRID(item, entry.csName, *query.status, GetApp().m_strRID))
                continue;
            settles = !item.csCNW.IsEmpty();
            if (const Fit fit = item.csType == type ? FitOf(item, query) : Fit::None; fit < best) {
                best = fit;
                link = item.csUri;
            }
            if (best == Fit::Exact)
                break;
        }
        return settles;
    }

    bool ByKeyword()
    {
        const auto entry = std::ranges::find_if(
            content.clOther, [&](const cOneContent& other) { return NumberOfKeyword(other.csName) == query.statusNo; });
        if (entry != content.clOther.end())
            DetermineContentByStatus(*entry);
        return !link.IsEmpty();
    }

    bool ByCode(const std::vector<cOneContent>& entries, std::uint8_t code)
    {
        const auto entry = std::ranges::find_if(
            entries, [=](const cOneContent& candidate) { return ConvertStringToByte(candidate.csCode).value == code; });
        return entry != entries.end() && DetermineContentByStatus(*entry);
    }

    // Here the last entry for the code decides.
    bool ByWarning(std::uint8_t code)
    {
        if (code == 0 || code == kNoCode)
            return false;
        bool settles = false;
        const auto isCode = [=](std::uint32_t value) { return static_cast<std::uint8_t>(value) == code; };
        for (const cOneContent& entry : content.clWarning) {
            if (std::ranges::any_of(ConvertToList(entry.csCode).values, isCode))
                settles = DetermineContentByStatus(entry);
        }
        return settles;
    }

    bool ByPrinterCodes(const QO_PRINTER_STATUS& status)
    {
        const std::uint8_t code = status.FirstStatusCode();
        const bool isError = code == status_code::kError;
        const bool outranksWarnings = code == status_code::kInkNotSet || code == status_code::kShuttingDown;
        return (isError && !status.errorCodes.empty() && ByCode(content.clError, status.FirstErrorCode())) ||
               (outranksWarnings && ByCode(content.clStatus, code)) ||
               ByWarning(GetModelIntList(status.warningCodes)) || (!isError && ByCode(content.clStatus, code));
    }
};

} // namespace

CString CLoadContentXml::GetURIMatchedStatus(const ContentQuery& query, const CString& type) const
{
    const CNestLog log(L"CLoadContentXml::GetURIMatchedStatus");
    Search search{.content = m_cContentXmlInfo, .query = query, .type = type};
    if (!search.ByKeyword() && query.status)
        search.ByPrinterCodes(*query.status);
    log.Write(L"%s for language %X, nation %X, region %s: [%s]\n", type, query.language, query.nation, query.region,
              search.link);
    return search.link;
}

} // namespace kelv
