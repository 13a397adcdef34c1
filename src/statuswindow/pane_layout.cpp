/*
 * Answers two questions from its arguments alone, keeping no state: which panes a dialog type
 * shows and enables, and which main button it offers. The layouts are built from four small
 * helpers that cover the combinations of shown and enabled. A pane that a layout does not name is
 * neither shown nor enabled, and keeps its view type.
 */
#include "statuswindow/pane_layout.h"

#include "app/model_profile.h"

namespace kelv {
namespace {

constexpr PaneState Active(std::optional<ViewType> viewType = {}, bool shown = true)
{
    return {.shown = shown, .enabled = true, .viewType = viewType};
}

// Not shown, yet still enabled, which is what sets it apart from Off.
constexpr PaneState Hidden(std::optional<ViewType> viewType = {})
{
    return Active(viewType, false);
}

constexpr PaneState Disabled(std::optional<ViewType> viewType = {}, bool shown = true)
{
    return {.shown = shown, .enabled = false, .viewType = viewType};
}

constexpr PaneState Off(std::optional<ViewType> viewType = {})
{
    return Disabled(viewType, false);
}

PaneLayout StatusLayout(ViewType view, bool consumables, const ModelProfile& profile)
{
    // A model with ConsumablesViewCtrl 0 shows ink and maintenance box whatever the switch says;
    // the battery follows the switch alone.
    const bool supplies = consumables || profile.ConsumablesViewCtrl == 0;
    return {
        .status = Active(view),
        .progress = Off(view),
        .support = Active(view),
        .inkTank = Active(view == KELV_VIEWTYPE_DETAIL ? std::optional(view) : std::nullopt, supplies),
        .maintenanceBox = Active({}, supplies),
        .battery = Active({}, consumables),
        .buttons = Active(view),
    };
}

} // namespace

PaneLayout LayoutFor(DialogType type, bool consumables, const ModelProfile& profile)
{
    switch (type) {
    case KELV_DLGTYPE_POPUP:
        return StatusLayout(KELV_VIEWTYPE_POPUP, consumables, profile);
    // The maintenance box needs both the profile's consent and at least one tank, and even then
    // follows the switch. The battery is not named, so it stays off.
    case KELV_DLGTYPE_PROGRESS:
        return {
            .status = Off(KELV_VIEWTYPE_POPUP),
            .progress = Active(),
            .support = Active(KELV_VIEWTYPE_PROGRESS),
            .inkTank = Active(KELV_VIEWTYPE_POPUP, consumables),
            .maintenanceBox =
                profile.ProgressShowMBStatus != 0 && profile.MaintenanceTankNum >= 1 ? Active({}, consumables) : Off(),
            .buttons = Off(KELV_VIEWTYPE_PROGRESS),
            .tips = Active(),
        };
    // Progress, support and tips stay in view but take no input; the ink pane does too while the
    // switch is on.
    case KELV_DLGTYPE_HIDEPROGRESS:
        return {
            .status = Off(KELV_VIEWTYPE_POPUP),
            .progress = Disabled(KELV_VIEWTYPE_HIDEPROGRESS),
            .support = Disabled(KELV_VIEWTYPE_HIDEPROGRESS),
            .inkTank = Disabled(KELV_VIEWTYPE_HIDEPROGRESS, consumables),
            .buttons = Off(KELV_VIEWTYPE_HIDEPROGRESS),
            .tips = Disabled(),
        };
    // The simple pane stands in for the others, which are hidden, and all but progress stay
    // enabled.
    case KELV_DLGTYPE_SIMPLE:
    case KELV_DLGTYPE_SIMPLEPOPUP:
        return {
            .status = Hidden(),
            .progress = Off(KELV_VIEWTYPE_DETAIL),
            .support = Hidden(),
            .inkTank = Hidden(KELV_VIEWTYPE_DETAIL),
            .maintenanceBox = Hidden(),
            .battery = Hidden(),
            .buttons = Hidden(KELV_VIEWTYPE_DETAIL),
            .simple = Active(),
        };
    case KELV_DLGTYPE_ZMODE:
        return {
            .status = Off(KELV_VIEWTYPE_DETAIL),
            .progress = Off(KELV_VIEWTYPE_DETAIL),
            .support = Off(KELV_VIEWTYPE_DETAIL),
            .inkTank = Active(KELV_VIEWTYPE_DETAIL),
            .maintenanceBox = profile.KELV_MODE == kPictureDesignMode ? Active() : Off(),
            .buttons = Active(KELV_VIEWTYPE_ZMODE),
        };
    default:
        return StatusLayout(KELV_VIEWTYPE_DETAIL, consumables, profile);
    }
}

MainButtonChoice ChooseMainButton(ButtonId asked, const MainButtonFacts& facts)
{
    // Popup and progress windows do not count as opened by the user, so they may offer to stop
    // this computer's job.
    const bool openedByUser = facts.type == KELV_DLGTYPE_DETAIL || facts.type == KELV_DLGTYPE_SIMPLE;
    // Another computer's job turns the button into Close and is marked as foreign. Close for an
    // own job is not marked, so the caller can tell the two apart.
    const auto forOwnJob = [&](bool close) {
        return MainButtonChoice{close || !facts.ownJob ? ButtonId::Close : asked, !facts.ownJob};
    };

    switch (asked) {
    case ButtonId::Stop:
    case ButtonId::StopAndReset:
    case ButtonId::StopRemoteJob:
        // While the printer waits over low paper, the asked button stays, even in a window that
        // the user opened or for another computer's job.
        if (facts.status == StatusNumber::PaperLowWaitCentimetres || facts.status == StatusNumber::PaperLowWaitFeet)
            return {asked};
        return forOwnJob(openedByUser);
    case ButtonId::Cancel:
        // On a printer without the network flag, a window that the user opened keeps Cancel for an
        // own job.
        return forOwnJob(openedByUser && facts.network);
    case ButtonId::CancelOffline:
        // Ownership plays no part here, and the result is not marked as foreign.
        return {openedByUser && facts.offlineIsStatus ? ButtonId::Close : asked};
    default:
        return {asked};
    }
}

} // namespace kelv
