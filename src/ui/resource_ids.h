// Identifiers that the dialog framework expects in the resource module. Also read by the resource compiler.
#pragma once

#define IDD_STEP_GUIDE 103
#define IDC_STEP_PICTURE 230
#define IDC_STEP_TEXT 231
#define IDC_STEP_BACK 232
#define IDC_STEP_NEXT 233
#define IDC_STEP_CLOSE 234

// The ink meter's warning marks. Each comes in four sizes, the largest first, and each size has a mask.
#define IDB_INK_LOW_MARK 15000
#define IDB_INK_END_MARK 15001
#define INK_MARK_MASK_OFFSET 2
#define INK_MARK_SIZE_STEP 4
#define INK_MARK_SIZE_COUNT 4

#define IDI_REMAIN_LOW 15110
#define IDI_REMAIN_EMPTY 15111
