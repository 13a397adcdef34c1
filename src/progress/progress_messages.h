// What a print-progress meter tells its notice window. All but WM_NOTIFY_JOBINIT are posted.
#pragma once

#include <windows.h>

namespace kelv {

// The job's status was read, or the job has ended. lParam: its dwJobId.
inline constexpr UINT WM_PROGRESSIF_STATUS = WM_USER + 30;
// The job waits for the user; the meter has the reasons. lParam: its dwJobId.
inline constexpr UINT WM_PROGRESSIF_WAIT = WM_USER + 31;
// Sent when the meter takes up a job that already waits with QOM_WAIT_REMAINPAPER.
inline constexpr UINT WM_NOTIFY_JOBINIT = WM_USER + 32;

// These four come only for a model that asks for them, and go to the window that had the role when the job began.

// When the job begins or after each poll, as the model says.
inline constexpr UINT WM_PRINT_NOTIFY = WM_USER + 33;
// When the job ends. wParam: 1.
inline constexpr UINT WM_PRINT_QUALITY_NOTIFY = WM_USER + 34;
// After each poll. wParam: 1.
inline constexpr UINT WM_PRINT_WASTE_NOTIFY = WM_USER + 35;
// When the job ends. wParam: kDcInkAfterJob; lParam: the job's media type.
inline constexpr UINT WM_DCINK_NOTIFY = WM_USER + 1000;
inline constexpr WPARAM kDcInkAfterJob = 4;

// The model's PrintNotify setting.
enum PrintNotifyMode : int {
    PRINT_NOTIFY_ON = 1,
    PRINT_NOTIFY_DEPENDON_INKLEVEL = 2,
    PRINT_NOTIFY_DEPENDON_STATUSREPLY = 3,
};

} // namespace kelv
