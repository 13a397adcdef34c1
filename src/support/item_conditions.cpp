#include "support/item_conditions.h"

#include "modeldata/option_choice.h"
#include "platform/format.h"
#include "status/status_record.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t STR_ER[] = L"ER";
constexpr wchar_t kAny[] = L"XX";

bool MatchesFatalError(const cOneOption& item, const QO_PRINTER_STATUS& status)
{
    if (status.fatalErrorLength != 1 && status.fatalErrorLength != kMaxFatalErrorSize)
        return false;
    CString code;
    for (const std::uint8_t byte : std::span(status.fatalError).first(status.fatalErrorLength))
        code += FormatText(L"%02X", byte);
    return item.csM1 == code;
}

// An item that names no cause serves every cause.
bool MatchesPaperMismatch(const cOneOption& item, const PaperMismatch& mismatch)
{
    return EqualsPadded(item.csM1, PaperMismatchText(mismatch.form)) &&
           (item.csM4.IsEmpty() || EqualsPadded(item.csM4, PaperMismatchText(mismatch.cause)));
}

// "m3" is about the first box and "m5" about the others: "00" for one that is (nearly) full, "XX" if it can be reset.
bool MatchesBoxCounters(const cOneOption& item, const std::vector<BoxCounter>& boxes)
{
    CString firstBox;
    CString otherBoxes;
    for (const BoxCounter& box : boxes) {
        if (box.state != BoxCounter::kNearlyFull && box.state != BoxCounter::kFull)
            continue;
        if (box.resettable)
            return item.csM3.Contains(kAny) || item.csM5.Contains(kAny);
        (&box == &boxes.front() ? firstBox : otherBoxes) = L"00";
    }
    return item.csM3 == firstBox || item.csM5 == otherBoxes;
}

bool MatchesInks(const cOneOption& item, const QO_PRINTER_STATUS& status, const CString& rid)
{
    const auto condition = MostUrgentInkError(status);
    if (!condition)
        return item.csM3 == kAny;
    return std::ranges::count(item.csM3.Split(L','), *condition, InkErrorOfToken) != 0 &&
           (rid.IsEmpty() || item.csRID.IsEmpty() || item.csRID.Contains(rid));
}

} // namespace

bool CheckHeaderAndRID(const cOneOption& item, const CString& entryName, const QO_PRINTER_STATUS& status,
                       const CString& rid)
{
    if (entryName != STR_ER)
        return false;
    // A header is named after the field of the status reply that it tests.
    const CString& header = item.csHeader;
    if (header == L"Header06")
        return EqualsPadded(item.csM1, FormatText(L"%04X", status.paperPath));
    if (header == L"Header07")
        return MatchesPaperMismatch(item, status.paperMismatch);
    if (header == L"Header0D")
        return item.csM1.Contains(FormatText(L"%02X", status.boxLevels.front()));
    if (header == L"Header0F")
        return MatchesInks(item, status, rid);
    if (header == L"Header25")
        return MatchesFatalError(item, status);
    if (header == L"Header35")
        return EqualsPadded(item.csM1, FormatText(L"%02X", status.paperErrorPlace));
    if (header == L"Header37")
        return MatchesBoxCounters(item, status.boxCounters);
    if (header == L"Header3B")
        return EqualsPadded(item.csM1, FormatText(L"%02X", status.error55Detail));
    return false;
}

} // namespace kelv
