// The messages that only the status window takes. Other programs send some of them, so their numbers are fixed.
#pragma once

#include "ui/popup_messages.h"

#include <windows.h>

namespace kelv {

// A job was added to the meter. wParam: its option; lParam: its ID.
inline constexpr UINT WM_USERADDJOB = WM_USER + 5;
// The user asks to see the window.
inline constexpr UINT WM_USERDETAIL = WM_USER + 6;
// The window to itself, when the printer's status has changed to a jam or to the end of an ink.
inline constexpr UINT WM_PAPERJAM_NOTIFY = 0x424;
inline constexpr UINT WM_INKEND_NOTIFY = 0x5F5;

// From the window's own workers. wParam of the second: whether the pop-up is open now.
inline constexpr UINT WM_WRONG_PRINTER_CHECKED = WM_APP + 1;
inline constexpr UINT WM_WASTE_PAD_POPUP_CHANGED = WM_APP + 2;

// Why the window sends itself IDC_INKTANKVIEW_CTRL_BTN, in lParam, to show or hide the ink levels.
enum InkTankViewReason : WORD {
    INKTANK_TOGGLE = 0,
    INKTANK_NON_DISP_BY_MSG_COM_ERROR = 2,
    INKTANK_NON_DISP_BY_MSG_OTHER_ERROR = 3,
    INKTANK_SHOW_TOGGLE_BUTTON = 4,
    INKTANK_DISP_BY_MSG_PROGRESS = 5,
    INKTANK_HIDE_BY_MSG_0A_FIELD = 6,
};

// In lParam of IDC_TROUBLE_BTN, when the window starts the help without the user's asking.
inline constexpr LPARAM kTroubleForSupport = 12;
inline constexpr LPARAM kTroubleForUnclogTool = 17;

// What has led to a status update.
enum StatusReason : unsigned {
    STPROCREASON_SEARCH = 1, // The watchdog.
    STPROCREASON_DEVICEID = 2,
    STPROCREASON_STCHANNEL = 3,
    STPROCREASON_GETSTATUS = 4,
};

} // namespace kelv
