// What the status readers and the watchdog tell a window.
#pragma once

#include <windows.h>

namespace kelv {

/// The printer is not there or not the expected model. wParam: a negative
/// PollResult.
inline constexpr UINT WM_RESULT_QBDEVICEID = WM_USER + 40;
/// No status channel could be opened. wParam: -1 when none could even be
/// selected.
inline constexpr UINT WM_RESULT_QBSTCHANNEL = WM_USER + 41;
/// A reading has ended. wParam: the result of the reader's GetPrinterStatus.
inline constexpr UINT WM_RESULT_QBSTATUS = WM_USER + 42;
/// The device ID was read. wParam: 1 when it lists "GENQO", else 0; lParam: 1.
inline constexpr UINT WM_RESULT_QBGENQO = WM_USER + 43;
/// The status window's heartbeat has stopped. wParam: 1.
inline constexpr UINT WM_WATCHDOG_EMERGENCY = WM_USER + 50;

// The wParam of WM_RESULT_QBSTATUS. CQbStatChannel reports a failure with the
// module's own code instead.
inline constexpr int kStatusRead = 1;
inline constexpr int kStatusNoData = 0;
inline constexpr int kStatusFailed = -1;
inline constexpr int kStatusBusy = -2;

/// What the status window's reader finds before it reads a status.
enum class PollResult : int {
    Ready = 1,
    NoNews = 0,
    CommunicationError = -1,
    WrongModel = -2,
    StatusError = -3, ///< The job's monitor cannot get a status.
    Offline = -4,
};

} // namespace kelv
