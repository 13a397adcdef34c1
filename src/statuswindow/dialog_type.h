#pragma once

namespace kelv {

// The forms of the status window. Hosts pass these numbers; any other is laid out as the detail type.
enum DialogType : int {
    KELV_DLGTYPE_NONE = 0,
    KELV_DLGTYPE_POPUP = 1,        // raised by a status
    KELV_DLGTYPE_DETAIL = 2,       // the full window
    KELV_DLGTYPE_PROGRESS = 3,     // follows a job
    KELV_DLGTYPE_HIDEPROGRESS = 4, // follows a job, hidden
    KELV_DLGTYPE_SIMPLE = 6,       // one line of status, in place of the detail type
    KELV_DLGTYPE_ZMODE = 7,        // supplies and buttons only
    KELV_DLGTYPE_SIMPLEPOPUP = 8,  // one line of status, in place of the pop-up
};

constexpr bool IsSimpleType(DialogType type)
{
    return type == KELV_DLGTYPE_SIMPLE || type == KELV_DLGTYPE_SIMPLEPOPUP;
}

// What a pane is told of the dialog type.
enum ViewType : int {
    KELV_VIEWTYPE_NONE = 0,
    KELV_VIEWTYPE_POPUP = 1,
    KELV_VIEWTYPE_DETAIL = 2,
    KELV_VIEWTYPE_PROGRESS = 3,
    KELV_VIEWTYPE_HIDEPROGRESS = 4,
    KELV_VIEWTYPE_ZMODE = 6,
};

} // namespace kelv
