#pragma once

// The pieces of a warning's template. The library draws the icon into the left margin.

#include "warnings/resource_ids.h"

// clang-format off
#define WARNING_DIALOG(id, bottom) \
    id DIALOGEX 0, 0, 290, bottom + 28 STYLE KELV_DIALOG_STYLE EXSTYLE KELV_DIALOG_EXSTYLE FONT KELV_DIALOG_FONT

#define WARNING_HEADING LTEXT "", IDC_WARNING_MESSAGE1, 34, 7, 249, 23, SS_NOPREFIX
#define WARNING_TEXT(id, y, height) LTEXT "", id, 34, y, 249, height, SS_NOPREFIX
#define WARNING_NAME(slot, x, y) LTEXT "", IDC_WARNING_NAME + slot, x, y, 119, 9, SS_NOPREFIX | NOT WS_VISIBLE
#define WARNING_NAME_ROW(slot, y) WARNING_NAME(slot, 42, y) WARNING_NAME(slot + 1, 164, y)

// Most warnings of a large-format printer have no Cancel, so there the other button takes the corner.
#ifdef KELV_LARGE_FORMAT
#define WARNING_INKS_HEIGHT 44
#define WARNING_INKS(y) \
    WARNING_NAME_ROW(0, y) WARNING_NAME_ROW(2, y + 11) WARNING_NAME_ROW(4, y + 22) WARNING_NAME_ROW(6, y + 33)
#define WARNING_BOXES_HEIGHT 33
#define WARNING_BOXES(y) WARNING_NAME(0, 42, y) WARNING_NAME(1, 42, y + 11) WARNING_NAME(2, 42, y + 22)
#define WARNING_ANSWERS(y) \
    PUSHBUTTON "", IDCANCEL, 179, y, 50, 14 PUSHBUTTON "", IDC_WARNING_CONTINUE, 233, y, 50, 14
#else
#define WARNING_INKS_HEIGHT 22
#define WARNING_INKS(y) WARNING_NAME_ROW(0, y) WARNING_NAME_ROW(2, y + 11)
#define WARNING_BOXES_HEIGHT 11
#define WARNING_BOXES(y) WARNING_NAME(0, 42, y)
#define WARNING_ANSWERS(y) \
    PUSHBUTTON "", IDC_WARNING_CONTINUE, 179, y, 50, 14 PUSHBUTTON "", IDCANCEL, 233, y, 50, 14
#endif

// `bottom` is where the texts end.
#define WARNING_BUTTONS(bottom) \
    PUSHBUTTON "", IDC_WARNING_DETAILS, 7, bottom + 7, 50, 14 \
    PUSHBUTTON "", IDC_WARNING_HOWTOBUY, 117, bottom + 7, 58, 14 \
    WARNING_ANSWERS(bottom + 7)
// clang-format on
