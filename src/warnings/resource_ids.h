#pragma once

// Identifiers that the warnings expect in the resource module. Also read by the resource compiler.

// The ink warnings. A module that has a warning's FY11 template has that one used.
#define IDD_INK_WARNING1 132
#define IDD_INK_WARNING2 133
#define IDD_INK_WARNING3 134
#define IDD_INK_WARNING4 135
#define IDD_INK_WARNING5 149
#define IDD_INK_WARNING6 143
#define IDD_INK_WARNING1_FY11 160
#define IDD_INK_WARNING2_FY11 161
#define IDD_INK_WARNING3_FY11 162
#define IDD_INK_WARNING4_FY11 163
#define IDD_INK_WARNING6_FY11 165

#define IDD_BOX_WARNING1 194
#define IDD_BOX_WARNING2 195
#define IDD_BOX_WARNING3 196
#define IDD_BOX_WARNING4 197
#define IDD_BOX_WARNING6 198

#define IDC_WARNING_CONTINUE 32102
#define IDC_WARNING_DETAILS 32103
#define IDC_WARNING_HOWTOBUY 32104

#define IDC_WARNING_MESSAGE1 32110
#define IDC_WARNING_MESSAGE2 32111 // Always hidden: the names take its place.
#define IDC_WARNING_MESSAGE3 32112
#define IDC_WARNING_MESSAGE4 32113
#define IDC_WARNING_MESSAGE5 32114
#define IDC_WARNING_MESSAGE6 32115

// The first of the names of cartridges or boxes, which have a control for each slot.
#define IDC_WARNING_NAME 32900

// It has the controls of an ink warning.
#define IDD_INVALID_CARTRIDGES 172

// The check of the maintenance parts, which is never shown, and its warnings.
#define IDD_PART_CHECK 136
#define IDD_PART_WARNING1 137
#define IDD_PART_WARNING2 138
#define IDD_PART_WARNING3 139
#define IDD_PART_WARNING4 146
#define IDD_PART_WARNING5 154

#define IDC_PART_CONTINUE 32106
#define IDC_PART_HELP 32107
#define IDC_PART_HOWTOBUY 32108
// The first of five or six. The second names the parts.
#define IDC_PART_MESSAGE1 34320

// The first of two.
#define IDS_MAINTENANCE_PART_NAME 30900
