// Which form the status window takes next, given its jobs and the printer's status.
#pragma once

#include "status/status_numbers.h"
#include "statuswindow/dialog_type.h"

#include <cstdint>

namespace kelv {

// The values of this and of the next two make up the word that the trace log shows of a rule.
enum class JobState : std::uint32_t {
    Ready = 0x100,    // no job
    Printing = 0x200, // the window follows one
    Waiting = 0x400,  // the meter has jobs, of which none has begun
};

enum class StatusKind : std::uint32_t { Normal = 1, Error = 2 };

// Bits: what else a rule can ask for.
enum Circumstance : std::uint32_t {
    kHiddenByClose = 0x10000,
    kSameStatusAsBefore = 0x20000,
    kJobWantsProgress = 0x40000,
    kDummyJobOrExclusiveAlert = 0x80000,
    kHelpIsOpen = 0x100000,
    kInkOrderPromptIsOpen = 0x200000,
    kSeparateInstall = 0x1000000,
};

struct DialogSituation
{
    DialogType current = KELV_DLGTYPE_NONE;
    StatusNumber status = StatusNumber::None;
    bool popsUp = false;
    bool followsJob = false;
    int jobCount = 0;             // of the meter
    std::uint32_t waitReason = 0; // the meter's most urgent
    std::uint32_t circumstances = 0;
};

struct DialogRule
{
    DialogType current; // or kAnyDialogType
    JobState job;
    StatusKind kind;
    std::uint32_t circumstances; // all of which must hold
    DialogType next;             // KELV_DLGTYPE_NONE ends the window

    int Index() const;
    std::uint32_t Word() const;
};

inline constexpr auto kAnyDialogType = static_cast<DialogType>(-1);

// The first rule that applies; there always is one.
const DialogRule& FindDialogRule(const DialogSituation& situation);

// The form that stands for `type` when the user prefers the simple ones.
DialogType SimpleFormOf(DialogType type);

} // namespace kelv
