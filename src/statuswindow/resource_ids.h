// Identifiers that the status window expects in the resource module. Also read by the resource compiler.
// Those of the ink, maintenance-box, battery and paper panes are in panes/supply_ids.h.
#pragma once

#define IDD_STATUS_WINDOW 102

#define IDI_STATUS_WINDOW 621
#define IDI_STATUS_HINT 631

// Commands for which the sample template has no control.
#define IDC_SERVICE_CALL_BTN 91
#define IDC_DELETE_ALL_JOBS 399
#define IDC_CSICINFO_BTN 30600
#define IDM_ABOUTBOX 0x390 // of the system menu

// Numbered strings that choose fonts.
#define IDS_BUYNOW_FACE 170
#define IDS_BUYNOW_POINTS 171
#define IDS_CONSUMABLES_LABEL_POINTS 17713
#define IDS_OUTLINE_FACE 50001

// Markers, whose top edges divide the template into the panes' bands. Where the template lacks the optional top marker
// of a band, the end of the band before it serves.
#define IDC_STATUS_END 380
#define IDC_SUPPORT_END 385
#define IDC_INKTANK_END 381
#define IDC_BUTTONS_TOP 35705
#define IDC_BUTTONS_END 379
#define IDC_TIP_TOP 1015
#define IDC_TIP_END 382
#define IDC_PROGRESS_TOP 1014
#define IDC_SIMPLE_TOP 31700

// The status message pane.
#define IDC_STATUS_LOGO 377
#define IDC_STATUS_PICTURE 210
#define IDC_STATUS_ICON 241
#define IDC_STATUS_OUTLINE 384
#define IDC_STATUS_DOCUMENT 307
#define IDC_STATUS_MESSAGE 212

// The progress pane. Its buttons stand in the tip pane's band.
#define IDC_PROGRESS_LOGO 378
#define IDC_PROGRESS_DOCUMENT 300
#define IDC_PROGRESS_SHEETS 301
#define IDC_PROGRESS_TIME 302
#define IDC_PROGRESS_PICTURE 304
#define IDC_PROGRESS_BAR 305
#define IDC_PROGRESS_MEDIA 306
#define IDC_PRNSTOP_BTN 308
#define IDC_PRNPAUSE_BTN 309
#define IDC_PRNCANCEL_BTN 310 // a command only
#define IDC_PROGRESS_BUYNOW_BTN 389
#define IDC_PROGRESS_SUBSCRIPTION_LOGO 36021

// The support pane.
#define IDC_SUPPORT_BTN 386
#define IDC_TROUBLE_BTN 215
#define IDC_TROUBLE_ICON 35702
#define IDC_INKTANKVIEW_CTRL_BTN 387
#define IDC_CONSUMABLES_IMAGE 35700
#define IDC_CONSUMABLES_LABEL 35701
#define IDC_CONSUMABLES_UPPER_LINE 35703
#define IDC_CONSUMABLES_LOWER_LINE 35704

// The button row; its main button is IDOK.
#define IDC_SUB_BTN 325
#define IDC_SUB_BTN2 412
#define IDC_SUB_BTN3 413
#define IDC_QUEUE_BTN 410
#define IDC_BUYNOW_BTN 388
#define IDC_SUBSCRIPTION_LOGO 36020

// The tip pane.
#define IDC_TIP_FRAME 216
#define IDC_TIP_BTN 317
#define IDC_TIP_TEXT 318
#define IDC_TIP_ICON 319
#define IDC_MORE_BTN 320
#define IDC_PROGRESS_QUEUE_BTN 411

// The simple status pane.
#define IDC_SIMPLE_MESSAGE 31701
#define IDC_SIMPLE_ACTION_BTN 31702
#define IDC_SHOWDETAIL_BTN 31703
#define IDC_SIMPLE_ICON 31704
#define IDC_SIMPLE_QUEUE_BTN 31707
#define IDC_SIMPLE_PICTURE 36018
