// What every dialog template has in common. Included ahead of all features' .rc files.
#pragma once

#include <windows.h>

#include <commctrl.h>

#define KELV_DIALOG_STYLE (DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU)
#define KELV_DIALOG_FONT 9, "Segoe UI", 400, 0, 1
// For a static control that the library draws into: a picture or a bar.
#define KELV_PICTURE_STYLE (SS_BITMAP | SS_REALSIZECONTROL)

#ifdef KELV_RIGHT_TO_LEFT
#define KELV_DIALOG_EXSTYLE (WS_EX_LAYOUTRTL | WS_EX_RTLREADING)
#else
#define KELV_DIALOG_EXSTYLE 0
#endif
