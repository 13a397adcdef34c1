// The container's decisions that need no window.
#pragma once

#include "status/status_numbers.h"
#include "statuswindow/dialog_type.h"
#include "statuswindow/panes/view_base.h"

#include <optional>

namespace kelv {

struct ModelProfile;

// How one pane appears in a dialog type.
struct PaneState
{
    bool shown = false;
    bool enabled = false;
    std::optional<ViewType> viewType{}; // nothing: the pane keeps the one it has
};

struct PaneLayout
{
    PaneState status{};
    PaneState progress{};
    PaneState support{};
    PaneState inkTank{};
    PaneState maintenanceBox{};
    PaneState battery{};
    PaneState buttons{};
    PaneState tips{};
    PaneState simple{};
};

// `consumables` is the state of the support pane's switch.
PaneLayout LayoutFor(DialogType type, bool consumables, const ModelProfile& profile);

// What the main button's choice depends on, besides the button that the status asks for.
struct MainButtonFacts
{
    DialogType type = KELV_DLGTYPE_NONE;
    StatusNumber status = StatusNumber::None;
    bool network = false;
    bool offlineIsStatus = false; // the model shows an offline queue as a status of its own
    bool ownJob = false;          // the printer's job is this computer's, as far as it knows
};

struct MainButtonChoice
{
    ButtonId button = ButtonId::None;
    bool foreignJob = false; // it is Close, since the job to stop is not this computer's

    bool operator==(const MainButtonChoice&) const = default;
};

// A window that the user opened stops no job, and no window stops another computer's.
MainButtonChoice ChooseMainButton(ButtonId asked, const MainButtonFacts& facts);

} // namespace kelv
