// The ink monitor is a program of the driver that tells of one ink that is running out.
#pragma once

#include "ordering/order_info.h"

namespace kelv {

// The level codes of the three stages: low, half of that, and empty.
inline constexpr wchar_t kInkMonitorLow[] = L"L";
inline constexpr wchar_t kInkMonitorLowHalf[] = L"LH";
inline constexpr wchar_t kInkMonitorEnd[] = L"E";

// Values of a slot's key.
inline constexpr wchar_t kInkMonitorStageValue[] = L"Popup";     // The last stage that was shown.
inline constexpr wchar_t kInkMonitorBlockedValue[] = L"IsPopup"; // Not 0: the user wants no more for this cartridge.

// Under HKEY_CURRENT_USER, for the process's printer.
[[nodiscard]] CString InkMonitorKey();
[[nodiscard]] CString InkMonitorSlotKey(int slot);

// Starts the ink monitor, once for each stage of a slot. It never makes the slot's key.
class CInkMonitor
{
public:
    // True when the program was started. A level code that is not known is never held back, and counts as the end.
    static bool InkMonitorExec(const OrderPrinter& printer, const CString& levelCode, int slot);
    // Whether the slot's key allows the stage.
    static bool PopupCheck(const CString& printerName, const CString& levelCode, int slot);
};

} // namespace kelv
