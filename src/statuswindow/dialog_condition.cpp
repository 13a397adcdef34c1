#include "statuswindow/dialog_condition.h"

#include "progress/qoma_interface.h"
#include "statuswindow/status_kinds.h"

#include <algorithm>

namespace kelv {
namespace {

using enum JobState;
using enum StatusKind;

// Searched from the top. Each pair of job state and status kind ends in a rule for any type, without circumstances.
constexpr DialogRule ConditionTable[] = {
    {KELV_DLGTYPE_ZMODE, Ready, Normal, 0, KELV_DLGTYPE_ZMODE},
    {KELV_DLGTYPE_ZMODE, Printing, Normal, 0, KELV_DLGTYPE_ZMODE},
    {KELV_DLGTYPE_ZMODE, Waiting, Normal, 0, KELV_DLGTYPE_ZMODE},
    {KELV_DLGTYPE_ZMODE, Ready, Error, 0, KELV_DLGTYPE_ZMODE},
    {KELV_DLGTYPE_ZMODE, Printing, Error, 0, KELV_DLGTYPE_ZMODE},
    {KELV_DLGTYPE_ZMODE, Waiting, Error, 0, KELV_DLGTYPE_ZMODE},

    {KELV_DLGTYPE_SIMPLE, Waiting, Normal, kHiddenByClose, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_SIMPLEPOPUP, Waiting, Normal, kHiddenByClose, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_POPUP, Waiting, Normal, kHiddenByClose, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_DETAIL, Waiting, Normal, kHiddenByClose, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_PROGRESS, Waiting, Normal, kHiddenByClose, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_HIDEPROGRESS, Waiting, Normal, 0, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_HIDEPROGRESS, Waiting, Error, kSameStatusAsBefore, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_HIDEPROGRESS, Waiting, Error, 0, KELV_DLGTYPE_POPUP},
    {KELV_DLGTYPE_SIMPLEPOPUP, Waiting, Error, 0, KELV_DLGTYPE_POPUP},
    {KELV_DLGTYPE_POPUP, Waiting, Error, 0, KELV_DLGTYPE_POPUP},

    {KELV_DLGTYPE_SIMPLE, Printing, Normal, kJobWantsProgress, KELV_DLGTYPE_PROGRESS},
    {KELV_DLGTYPE_PROGRESS, Ready, Error, kDummyJobOrExclusiveAlert, KELV_DLGTYPE_SIMPLE},

    {kAnyDialogType, Ready, Normal, kHiddenByClose | kInkOrderPromptIsOpen, KELV_DLGTYPE_HIDEPROGRESS},
    {kAnyDialogType, Ready, Normal, kHiddenByClose | kHelpIsOpen, KELV_DLGTYPE_HIDEPROGRESS},
    {kAnyDialogType, Ready, Normal, kHiddenByClose, KELV_DLGTYPE_NONE},
    {kAnyDialogType, Ready, Normal, 0, KELV_DLGTYPE_DETAIL},

    {KELV_DLGTYPE_HIDEPROGRESS, Ready, Error, kDummyJobOrExclusiveAlert, KELV_DLGTYPE_DETAIL},
    {KELV_DLGTYPE_PROGRESS, Ready, Error, kHiddenByClose, KELV_DLGTYPE_NONE},
    {KELV_DLGTYPE_HIDEPROGRESS, Ready, Error, kHiddenByClose | kSeparateInstall, KELV_DLGTYPE_DETAIL},
    {KELV_DLGTYPE_HIDEPROGRESS, Ready, Error, kHiddenByClose, KELV_DLGTYPE_NONE},
    {kAnyDialogType, Ready, Error, 0, KELV_DLGTYPE_DETAIL},

    {KELV_DLGTYPE_SIMPLEPOPUP, Printing, Normal, kHiddenByClose, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_POPUP, Printing, Normal, kHiddenByClose, KELV_DLGTYPE_HIDEPROGRESS},
    {KELV_DLGTYPE_SIMPLE, Printing, Normal, 0, KELV_DLGTYPE_SIMPLE},
    {KELV_DLGTYPE_DETAIL, Printing, Normal, kJobWantsProgress, KELV_DLGTYPE_PROGRESS},
    {KELV_DLGTYPE_DETAIL, Printing, Normal, 0, KELV_DLGTYPE_DETAIL},
    {KELV_DLGTYPE_SIMPLEPOPUP, Printing, Normal, 0, KELV_DLGTYPE_SIMPLEPOPUP},
    {KELV_DLGTYPE_POPUP, Printing, Normal, 0, KELV_DLGTYPE_POPUP},
    {kAnyDialogType, Printing, Normal, kJobWantsProgress, KELV_DLGTYPE_PROGRESS},
    {kAnyDialogType, Printing, Normal, 0, KELV_DLGTYPE_HIDEPROGRESS},

    {kAnyDialogType, Printing, Error, 0, KELV_DLGTYPE_POPUP},

    {kAnyDialogType, Waiting, Normal, 0, KELV_DLGTYPE_DETAIL},
    {kAnyDialogType, Waiting, Error, 0, KELV_DLGTYPE_DETAIL},
};

std::pair<JobState, StatusKind> Classify(const DialogSituation& now)
{
    const JobState job = now.followsJob ? Printing : now.jobCount > 0 ? Waiting : Ready;
    const StatusKind kind = now.popsUp ? Error : Normal;
    if (now.waitReason == QOM_WAIT_REMAINPAPER)
        return {job, IsPaperWait(now.status) ? Error : kind};

    // A pop-up stays for as long as its job waits for the user.
    if (now.waitReason != 0 && job == Printing && now.current == KELV_DLGTYPE_POPUP)
        return now.jobCount > 0 ? std::pair(job, Error) : std::pair(Ready, kind);
    return {job, kind};
}

} // namespace

int DialogRule::Index() const
{
    return static_cast<int>(this - ConditionTable);
}

std::uint32_t DialogRule::Word() const
{
    return static_cast<std::uint32_t>(job) | static_cast<std::uint32_t>(kind) | circumstances;
}

const DialogRule& FindDialogRule(const DialogSituation& situation)
{
    const auto condition = Classify(situation);
    return *std::ranges::find_if(ConditionTable, [&](const DialogRule& rule) {
        return (rule.current == kAnyDialogType || rule.current == situation.current) &&
               std::pair(rule.job, rule.kind) == condition && (rule.circumstances & ~situation.circumstances) == 0;
    });
}

DialogType SimpleFormOf(DialogType type)
{
    if (type == KELV_DLGTYPE_DETAIL)
        return KELV_DLGTYPE_SIMPLE;
    return type == KELV_DLGTYPE_POPUP ? KELV_DLGTYPE_SIMPLEPOPUP : type;
}

} // namespace kelv
