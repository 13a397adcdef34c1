#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

// Switches that the driver sets for a printer, most of them in the spooler's
// printer data.
namespace kelv {

// Whether the printer has an updater task; nothing when it cannot be opened.
[[nodiscard]] std::optional<bool> IsUpdaterTaskGUID(const CString& printerName);

// "KELVSetting", or 0 when it is missing. A printer that cannot be opened gives
// 1, or 0 while the installer runs.
[[nodiscard]] DWORD GetKelvSettingData(const CString& printerName);

// "QO_DISABLE_KELVFUNC" and "QO_DISABLE_UPDATE"; nothing when the printer or
// the value cannot be had.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadDisableKelvFunc(const CString& printerName);
[[nodiscard]] std::optional<DWORD> ReadDisableUpdate(const CString& printerName);

// Whether the model profile asks for one tray icon for all printers of the
// model.
[[nodiscard]] bool IsGroupingTrayIcon(const CString& driverName, const CString& printerName, const CString& modelId);

} // namespace kelv
