// A printer's target key and Run value, as the tray-icon launch sets them up for the current user.
#pragma once

#include "driverinfo/install_paths.h"

#include <windows.h>

#include <optional>

namespace kelv {

inline constexpr wchar_t kTrayIconEnableValue[] = L"TrayIconEnable";
inline constexpr int kTrayCommandLimit = 2 * MAX_PATH;

// Cleans the target lists, then gives the printer a target key with its model's defaults.
bool CreateDefaultRegistry(const PrinterNames& names, const CString& portName);

// The path of the first numbered key that is free or is the printer's already. It gets its first values either way.
std::optional<CString> CreateMonitoringReg(const CString& printerName);

// The name, not the path, of the local target key whose printer is spelt exactly so.
[[nodiscard]] std::optional<CString> FindTargetPrinterSubkey(const CString& printerName);

// The printer's "TrayIconEnable", from the first of its keys that has one.
[[nodiscard]] std::optional<DWORD> GetTrayIconInfo(const CString& printerName);

// The driver's settings "ModelID" and "K_RBOL", the tray-icon program. Empty when there is none.
[[nodiscard]] CString ReadDriverModelId(const CString& driverName, const CString& printerName);
[[nodiscard]] CString GetIconPath(const CString& driverName, const CString& printerName);

// The same program, or else the one of the usual name in the install folder, if it exists.
[[nodiscard]] CString FindTrayIconProgram(const PrinterNames& names);

// Has the tray-icon program start for the printer when the user logs on.
void RegStartupEntry(const PrinterNames& names, const CString& portName);

// Writes that Run value anew, or removes it.
void UpdateTrayIconRunEntry(bool trayIcon, const PrinterNames& names, const CString& portName);

[[nodiscard]] bool IsWow64();

} // namespace kelv
