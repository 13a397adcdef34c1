// The templates of the alerts that watch the printer, and their controls. The numbers are the resource module's.
#pragma once

#define IDD_INK_SET_ALERT 110
#define IDC_INK_SET_MESSAGE 5000
#define IDC_INK_SET_RESUME 341
#define IDC_INK_SET_STOP 342

#define IDD_ROLL_PAPER_ALERT 115
#define IDC_ROLL_PAPER_MESSAGE 31358
#define IDC_ROLL_PAPER_STOP 357
#define IDC_PHOTO_PAPER_STOP 31330

#define IDD_DISC_TRAY_ALERT 141
#define IDC_DISC_TRAY_MESSAGE 31344

#define IDD_FEEDER_TRAY_ALERT 142
#define IDC_FEEDER_TRAY_MESSAGE 31354

#define IDD_REEL_ALERT 147
#define IDC_REEL_MESSAGE 31362

#define IDD_WIDTH_SENSOR_ALERT 150
#define IDC_WIDTH_SENSOR_MESSAGE 153

#define IDD_PANEL_MISMATCH_ALERT 189
#define IDC_PANEL_MISMATCH_MESSAGE 31443

#define IDD_MEDIA_CHECK_ALERT 18707
#define IDC_MEDIA_CHECK_MESSAGE 18708
#define IDC_MEDIA_CHECK_CONTINUE 18718

// Buttons that an installation's templates may have in addition. They are only ever disabled.
#define IDC_WIDTH_SENSOR_STOP 151
#define IDC_INK_SELECT_STOP 308
#define IDC_INK_SELECT_RESUME 309
#define IDC_REEL_STOP 31360
#define IDC_REEL_RESUME 31361
