#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

class CPrinterStatus;

enum class MaintenancePart { Box = 9, WastePad = 11 };

inline constexpr wchar_t kMainteOrderDisableValue[] = L"MainteOrderDisable";

// Orders a maintenance part for the process's printer, through the order program. Make one for each use.
class CMainteOrder
{
public:
    CMainteOrder();

    // Checks that online ordering is installed, then goes on to the next. `status` may be null.
    bool CallMainteOrder(const CPrinterStatus* status, MaintenancePart part) const;
    // True also when the driver has no order program.
    bool CallMainteOrderMain(const CPrinterStatus* status, MaintenancePart part) const;

    // 1: the maintenance box is not to be offered again.
    static DWORD GetDisableState(const CString& targetKey);
    static void SetMainteDisableState(const CString& targetKey, DWORD value);

    // Whether the order program shows the pop-up for the maintenance box,
    bool CheckMaintePopupState(const CString& targetKey) const;
    // and whether any program shows the one for the waste-ink pad.
    static bool CheckPopupStateFY11(const CString& printerName);

private:
    CString m_strDepexe; // The order program.
};

// The mutex that exists while a program shows the pop-up for a printer's maintenance box.
[[nodiscard]] CString BoxPopupMutexName(const CString& targetKey, const CString& program);

} // namespace kelv
