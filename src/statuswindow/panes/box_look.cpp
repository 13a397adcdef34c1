/*
 * Translates the raw bytes and codes for maintenance boxes into drawing decisions for two kinds of
 * pane. A byte up to 100 is a level, and a larger one is a letter for a fault or another
 * condition. For a meter the result is a list of commands whose order matters; for a percentage it
 * is one look. Both combine the box's own byte with warnings that the printer reports by position.
 */
#include "statuswindow/panes/box_look.h"

namespace kelv {
namespace {

// The highest byte that still counts as a level: the whole space is left.
constexpr std::uint8_t kUnused = 100;
// Faults that only the pane with meters knows. The second place does not report the first of them.
constexpr std::uint8_t kOuterBoxFault = 'm';
constexpr std::uint8_t kUnusable = 'u';
constexpr std::uint8_t kLastMaintenanceBoxFull = 0x2E;

bool IsChipFault(std::uint8_t level)
{
    return level == supply_letter::kMissing || level == supply_letter::kReadError ||
           level == supply_letter::kWriteError;
}

// A single box is both first and last, so either warning applies to it, and an only meter is
// treated alike. With three boxes place 1 answers to the middle warning, with two to the last one.
bool IsMeterWarned(const QO_PRINTER_STATUS& record, std::size_t place, bool onlyMeter)
{
    using namespace warning_code;
    const bool isLast = onlyMeter || place + 1 == record.boxCount;
    const bool isMiddle = place == 1 && record.boxCount == 3;
    return (place == 0 && record.HasWarning(kFirstMaintenanceBoxLow)) ||
           (isLast && record.HasWarning(kLastMaintenanceBoxLow)) ||
           (isMiddle && record.HasWarning(kMiddleMaintenanceBoxLow));
}

// The codes by which the printer speaks of one of two boxes. An only box counts as the last.
struct BoxCodes
{
    std::uint8_t full;
    std::uint8_t fault;
    std::uint8_t warning;
};

constexpr BoxCodes kFirstBox{error_code::kMaintenanceBoxFull, error_code::kMaintenanceBoxFault,
                             warning_code::kFirstMaintenanceBoxLow};
constexpr BoxCodes kLastBox{kLastMaintenanceBoxFull, error_code::kLastMaintenanceBoxFault,
                            warning_code::kLastMaintenanceBoxLow};

} // namespace

// Level 0 with a warning gives Level, Empty and WarnedLevel, in that order. Chip faults and
// unrecognised boxes end with their mark, because a warning about the level would say nothing
// there.
std::vector<BoxMeterStep> PlanBoxMeter(const QO_PRINTER_STATUS& record, std::size_t place, bool onlyMeter)
{
    using enum BoxMeterRole;
    const std::uint8_t level = record.boxLevels[place];
    std::vector<BoxMeterStep> steps;
    bool mayWarn = true;
    if (level <= kUnused) {
        steps.push_back({Level, level});
        if (level == 0)
            steps.push_back({Empty});
    } else if (IsChipFault(level) || level == kUnusable || (level == kOuterBoxFault && place != 1)) {
        steps.push_back({.role = Mark, .mark = BoxMeterMark::Error});
        mayWarn = false;
    } else if (level == supply_letter::kUnrecognised) {
        steps.push_back({.role = Mark, .mark = BoxMeterMark::Off});
        mayWarn = false;
    } else {
        // Other letters land here, as does kOuterBoxFault at place 1, and a warning may still
        // follow.
        steps.push_back({.role = Mark, .mark = BoxMeterMark::KeepKind});
    }
    if (mayWarn && IsMeterWarned(record, place, onlyMeter))
        steps.push_back({WarnedLevel, level});
    return steps;
}

BoxLook ChooseBoxPercentLook(const QO_PRINTER_STATUS& record, std::size_t place)
{
    const std::uint8_t level = record.boxLevels[place];
    BoxLook look{.mark = level == 0 || IsChipFault(level) ? BoxMark::Error : BoxMark::None};
    if (level != 0 && level <= kUnused)
        look.percent = level;
    // Beyond two boxes, the first place shows its own byte alone.
    if (place == 0 && record.boxCount > 2)
        return look;

    const BoxCodes& codes = place == 0 && record.boxCount == 2 ? kFirstBox : kLastBox;
    const std::uint8_t error = record.FirstErrorCode();
    // A matching error replaces the whole look, so a percentage found above is dropped.
    if (record.FirstStatusCode() == status_code::kError && (error == codes.full || error == codes.fault))
        return {.mark = BoxMark::Error};
    // Here the percentage stays: level 30 with the warning gives 30 and a Warning mark.
    if (record.HasWarning(codes.warning) && !IsChipFault(level) && level != supply_letter::kUnrecognised)
        look.mark = BoxMark::Warning;
    return look;
}

} // namespace kelv
