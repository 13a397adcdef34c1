/*
 * Compares the paper a job asks for with the sources listed in the printer's status record,
 * without keeping any state. FindMismatch walks the kinds in order and has
 * IsNessesaryPanelMismatchAlertSub pick the rule for each; the rules find the job's entry in the
 * panel and look at its presence, its paper, and its media and size. KindOfReportedMismatch takes
 * the other road: it starts from flags that were reported and uses the record only to tell a wrong
 * source from an empty one. Lengths are compared in millimetres, whichever unit the panel uses.
 */
#include "alerts/mismatch_rules.h"

#include "platform/format.h"
#include "status/printer_status.h"

#include <cmath>

namespace kelv {
namespace {

constexpr std::uint32_t kRollKind = 3;
constexpr std::uint32_t kSourceWithoutStacker = 0x0100;
constexpr std::uint32_t kAnyMedia = 252;
constexpr std::uint8_t kVersionWithRollFlags = 4;
constexpr double kToleranceMm = 5.0;

// The kind is all that lies above the low byte: 0x0300 to 0x03FF are rolls, 0x0100 is not.
bool IsRollSource(std::uint32_t source)
{
    return source >> 8 == kRollKind;
}

bool IsRoll(const PaperSource& entry)
{
    return IsRollSource(entry.sourceCode);
}

// The entries beyond the printer's count are zeros, and are looked at too.
template <typename Predicate>
const PaperSource* FindEntry(const MediaInfoV2& panel, Predicate matches)
{
    // Gives the first match in the panel's order, as a pointer into the panel that is good only as
    // long as the panel is.
    const auto entry = std::ranges::find_if(panel.sources, matches);
    return entry == panel.sources.end() ? nullptr : &*entry;
}

const PaperSource* FindRoll(const MediaInfoV2& panel, bool isCurrent)
{
    // Older panels do not say which roll is current, so neither roll can be found in them.
    if (panel.version < kVersionWithRollFlags)
        return nullptr;
    return FindEntry(panel,
                     [&](const PaperSource& entry) { return IsRoll(entry) && entry.isCurrentRoll == isCurrent; });
}

const PaperSource* FindCurrentRollEntry(const MediaInfoV2& panel)
{
    return FindRoll(panel, true);
}

const PaperSource* FindOtherRollEntry(const MediaInfoV2& panel)
{
    return FindRoll(panel, false);
}

bool IsOtherRollPaperLoaded(const MediaInfoV2& panel)
{
    const PaperSource* const roll = FindOtherRollEntry(panel);
    return roll && roll->loaded;
}

const PaperSource* FindPaperSourceEntry(const MediaInfoV2& panel, const JobPaper& paper)
{
    if (paper.isAutoRoll)
        return FindCurrentRollEntry(panel);
    // A job without a source finds nothing, since an empty optional equals no code.
    return FindEntry(panel, [&](const PaperSource& entry) { return entry.sourceCode == paper.source; });
}

bool IsExistPaper(const MediaInfoV2& panel, const JobPaper& paper)
{
    const PaperSource* const entry = FindPaperSourceEntry(panel, paper);
    // A job that leaves the roll to the printer is content with paper on the other roll, provided
    // that the panel has an entry for the current one.
    return entry && (entry->loaded || (paper.isAutoRoll && IsOtherRollPaperLoaded(panel)));
}

bool IsSheetReady(const MediaInfoV2& panel)
{
    // Only the first entry that is not a roll is judged.
    const PaperSource* const sheet = FindEntry(panel, std::not_fn(IsRoll));
    return panel.version >= kVersionWithRollFlags && sheet && sheet->isReady;
}

double FromTenths(double tenths)
{
    return tenths / 10.0;
}

double Millimetres(const PaperSource& entry, std::uint16_t value)
{
    constexpr double kMillimetresPerInch = 25.4;
    // 2100 tenths of a millimetre give 210.0, and 850 hundredths of an inch give 8.5 * 25.4 =
    // 215.9. An entry in any other unit measures 0.
    if (entry.unit == PaperSetting::kTenthsOfMillimetre)
        return FromTenths(value);
    return entry.unit == PaperSetting::kHundredthsOfInch ? value / 100.0 * kMillimetresPerInch : 0.0;
}

double GetPaperWidthMM(const PaperSource& entry)
{
    return Millimetres(entry, entry.width);
}

// How far the job's paper exceeds the panel's. A difference of exactly the tolerance must not be lost to rounding.
double Excess(std::int32_t jobTenths, double panelMm)
{
    // A job of 2209 tenths against a panel of 215.9 mm should differ by 5, but binary fractions
    // may give a hair more. Rounding to a millionth brings it back to 5.0, which passes.
    constexpr double kSteps = 1e6;
    return std::round((FromTenths(jobTenths) - panelMm) * kSteps) / kSteps;
}

// One-sided, unlike the rule for sheets: paper narrower than the roll fits, however great the
// difference. A job 100 mm wide on a 610 mm roll gives -510 and matches. The length is not
// compared.
bool IsMatchPaperWidthOfRoll(const PaperSource& roll, const JobPaper& paper)
{
    return Excess(paper.extent.width, GetPaperWidthMM(roll)) <= kToleranceMm;
}

bool IsMatchCalPaperSizeOfSheet(const PaperSource& sheet, const JobPaper& paper)
{
    const auto agrees = [&](double widthMm, double lengthMm) {
        // Sheets may differ in neither direction by more than the tolerance. A job of 210.0 x
        // 297.0 mm against 215.9 x 279.4 gives -5.9 and 17.6, so both measures fail.
        return std::abs(Excess(paper.extent.width, widthMm)) <= kToleranceMm &&
               std::abs(Excess(paper.extent.length, lengthMm)) <= kToleranceMm;
    };
    // A custom size has no fixed dimensions to look up, so the measures in the entry itself are
    // used.
    if (sheet.sizeCode == PaperSetting::kCustomSize)
        return agrees(GetPaperWidthMM(sheet), Millimetres(sheet, sheet.length));
    const auto size = paper.dimensionsOf ? paper.dimensionsOf(sheet.sizeCode) : std::nullopt;
    return !size || agrees(FromTenths(size->width), FromTenths(size->height));
}

PaperMatch Compare(const PaperSource& entry, const JobPaper& paper)
{
    // An entry with a user media number matches only a job that takes any media.
    const bool isSameMedia = entry.userMediaNumber == 0 && paper.media == CPrinterStatus::DetermineMediaID(&entry);
    // Two custom sizes may have different measures, so equal codes prove nothing there. For other
    // sizes, equal codes spare the call to dimensionsOf.
    const bool isSameSize = entry.sizeCode != PaperSetting::kCustomSize && entry.sizeCode == paper.size;
    return {.media = paper.media == kAnyMedia || isSameMedia,
            .size = IsRoll(entry) ? IsMatchPaperWidthOfRoll(entry, paper)
                                  : isSameSize || IsMatchCalPaperSizeOfSheet(entry, paper)};
}

// The printer turns to the other roll when the current one is empty or does not suit.
PaperMatch CompareRolls(const MediaInfoV2& panel, const JobPaper& paper)
{
    PaperMatch match;
    if (const PaperSource* const current = FindCurrentRollEntry(panel); current && current->loaded) {
        match = Compare(*current, paper);
        if (match.IsComplete())
            return match;
    }
    // The other roll's result replaces the current one's, even if both fail: wrong media here and
    // wrong size there reports the size alone. If the other roll is not loaded, the current one's
    // result stands; with neither loaded, the match is complete and the lack of paper is left to
    // the NoPaper rule. The entry cannot be null, as the test before it found the same one.
    return IsOtherRollPaperLoaded(panel) ? Compare(*FindOtherRollEntry(panel), paper) : match;
}

} // namespace

bool IsAutoRollPaperPath(std::uint32_t source, const CString& autoRollPaperPath)
{
    // The profile's value has to be in the same form, upper-case hex padded to four digits: 0x0300
    // becomes "0300".
    return FormatText(L"%04X", source) == autoRollPaperPath;
}

bool IsDisplayMismatchPaperSource(const QO_PRINTER_STATUS& record, const JobPaper& paper)
{
    if (!paper.source)
        return false;
    const MediaInfoV2& panel = record.mediaInfo;
    // A ready sheet is a mismatch for a roll job even when the panel lists the roll.
    if (IsRollSource(*paper.source) && IsSheetReady(panel))
        return true;
    // Any roll will do for an automatic choice, and no roll flags are needed, so this works with
    // older panels too. Whether paper is loaded is not asked here.
    return !(paper.isAutoRoll ? FindEntry(panel, IsRoll) : FindPaperSourceEntry(panel, paper));
}

bool IsDisplayExistStacker(const QO_PRINTER_STATUS& record, const JobPaper& paper)
{
    // With the stacker present, every source but this one is a mismatch.
    return paper.source && paper.source != kSourceWithoutStacker &&
           (record.bodyInfo2 & QO_PRINTER_STATUS::kStackerPresent) != 0;
}

bool IsDisplayExistPaper(const QO_PRINTER_STATUS& record, const JobPaper& paper)
{
    return paper.source && !IsExistPaper(record.mediaInfo, paper);
}

PaperMatch IsDisplayMismatchPaperSettingSub(const QO_PRINTER_STATUS& record, const JobPaper& paper)
{
    // The empty result counts as a complete match, so a missing code raises no alert. The same
    // goes for a source without an entry below.
    if (!paper.source || !paper.media || !paper.size)
        return {};
    if (paper.isAutoRoll)
        return CompareRolls(record.mediaInfo, paper);
    const PaperSource* const entry = FindPaperSourceEntry(record.mediaInfo, paper);
    return entry ? Compare(*entry, paper) : PaperMatch{};
}

bool IsNessesaryPanelMismatchAlertSub(const QO_PRINTER_STATUS& record, const JobPaper& paper, MismatchKind kind)
{
    switch (kind) {
    case MismatchKind::Source:
        return IsDisplayMismatchPaperSource(record, paper);
    case MismatchKind::Stacker:
        return IsDisplayExistStacker(record, paper);
    case MismatchKind::NoPaper:
        return IsDisplayExistPaper(record, paper);
    case MismatchKind::OtherSettings:
        return !IsDisplayMismatchPaperSettingSub(record, paper).IsComplete();
    default:
        return false;
    }
}

MismatchKind FindMismatch(const QO_PRINTER_STATUS& record, const JobPaper& paper, MismatchKind first,
                          const std::function<void(MismatchKind)>& onTest)
{
    // To go on after a mismatch, pass KindAfter of it as `first`; starting from NoPaper tests
    // NoPaper, then OtherSettings. Source has to come before NoPaper, because a source that the
    // panel does not list makes both true.
    for (MismatchKind kind = first; kind != MismatchKind::None; kind = KindAfter(kind)) {
        if (onTest)
            onTest(kind);
        if (IsNessesaryPanelMismatchAlertSub(record, paper, kind))
            return kind;
    }
    return MismatchKind::None;
}

bool IsDisplayMismatchPaperSourceVer2(const QO_PRINTER_STATUS& record, std::uint32_t source)
{
    const MediaInfoV2& panel = record.mediaInfo;
    // The source is wrong when paper of the opposite sort is ready: a sheet for a roll job, or any
    // roll for a sheet job. Otherwise the job's source counts as empty.
    if (IsRollSource(source))
        return IsSheetReady(panel);
    return panel.version >= kVersionWithRollFlags &&
           FindEntry(panel, [](const PaperSource& entry) { return IsRoll(entry) && entry.isReady; });
}

MismatchKind KindOfReportedMismatch(const QO_PRINTER_STATUS& record, const MismatchInfo& mismatch)
{
    // The source flag takes precedence: if size or media is flagged as well, only the source or
    // the lack of paper is reported.
    if (mismatch.wMismatchFlag & kMismatchPaperSource)
        return IsDisplayMismatchPaperSourceVer2(record, mismatch.paperSource) ? MismatchKind::Source
                                                                              : MismatchKind::NoPaper;
    return mismatch.wMismatchFlag & (kMismatchPaperSize | kMismatchMediaType) ? MismatchKind::OtherSettings
                                                                              : MismatchKind::None;
}

} // namespace kelv
