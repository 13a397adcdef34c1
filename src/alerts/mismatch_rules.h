// Whether the paper that a job asks for agrees with what the printer's panel reports. Nothing here asks the printer or
// the driver.
#pragma once

#include "driverinfo/interface_module.h"
#include "progress/qoma_interface.h"
#include "status/status_record.h"

#include <functional>
#include <optional>

namespace kelv {

// In the order in which they are tried.
enum class MismatchKind { Source = 1, Stacker = 2, NoPaper = 3, OtherSettings = 4, None = 5 };

constexpr MismatchKind KindAfter(MismatchKind kind)
{
    return kind < MismatchKind::None ? static_cast<MismatchKind>(static_cast<int>(kind) + 1) : MismatchKind::None;
}

// A job's paper in the panel's codes. A rule that needs a code which the driver did not give finds no mismatch.
struct JobPaper
{
    std::optional<std::uint32_t> source{};
    std::optional<std::uint32_t> media{};
    std::optional<std::uint32_t> size{};
    PaperExtent extent{};
    bool isAutoRoll = false; // The source leaves the choice of the roll to the printer.
    // The dimensions of one of the panel's sizes, in tenths of a millimetre; nothing when the driver could not be
    // asked, and then the sizes count as matching. A width that the driver did not give, with a height that it did,
    // is 0.
    std::function<std::optional<PaperDimensions>(std::uint8_t sizeCode)> dimensionsOf{};
};

struct PaperMatch
{
    bool media = true;
    bool size = true;

    bool IsComplete() const { return media && size; }
    bool operator==(const PaperMatch&) const = default;
};

// `autoRollPaperPath` is the profile's value.
bool IsAutoRollPaperPath(std::uint32_t source, const CString& autoRollPaperPath);

// The first generation of the rules, in which the library finds the mismatch itself.
bool IsDisplayMismatchPaperSource(const QO_PRINTER_STATUS& record, const JobPaper& paper);
bool IsDisplayExistStacker(const QO_PRINTER_STATUS& record, const JobPaper& paper);
// True when the job's source holds NO paper.
bool IsDisplayExistPaper(const QO_PRINTER_STATUS& record, const JobPaper& paper);
// How the paper in the job's source compares; it is a mismatch unless the result is complete.
PaperMatch IsDisplayMismatchPaperSettingSub(const QO_PRINTER_STATUS& record, const JobPaper& paper);
// Whether the mismatch of this one kind holds.
bool IsNessesaryPanelMismatchAlertSub(const QO_PRINTER_STATUS& record, const JobPaper& paper, MismatchKind kind);
// The first kind that holds, from `first` on. `onTest` hears of each kind before it is looked into.
MismatchKind FindMismatch(const QO_PRINTER_STATUS& record, const JobPaper& paper, MismatchKind first,
                          const std::function<void(MismatchKind)>& onTest = {});

// The second generation, in which the print monitor reports the mismatch. This tells a wrong source from an empty one.
bool IsDisplayMismatchPaperSourceVer2(const QO_PRINTER_STATUS& record, std::uint32_t source);
MismatchKind KindOfReportedMismatch(const QO_PRINTER_STATUS& record, const MismatchInfo& mismatch);

} // namespace kelv
