#pragma once

#include "ordering/order_settings.h"

namespace kelv {

class CPrinterStatus;

// Ink ordering for the process's printer. Make one for each use: it reads the driver's settings only once.
// Without an ink tank type in those settings the object is disabled: it stores nothing, and reads nothing stored.
class CInkOrder
{
public:
    CInkOrder();

    const BorderLines& Thresholds() const { return m_dwBorderLine; }
    bool IsEnablePopup() const;

    // A pop-up is due when an ink falls below the order level: the lowest of the slots', or kNoOrderLevel.
    DWORD GetOrderLevel(const CString& targetKey) const;
    // Gives every slot the threshold that `remaining` will fall below next.
    bool SetOrderLevel(const CString& targetKey, DWORD remaining);
    // Gives the first threshold to the slots that have no level.
    bool InitOrderLevel(const CString& targetKey);

    // For the levels last seen: a missing value is 100.
    DWORD GetRegDword(const CString& targetKey, const wchar_t* name) const;
    void SetRegDword(const CString& targetKey, const wchar_t* name, DWORD value) const;
    DWORD GetDisableState(const CString& targetKey) const;
    void SetDisableState(const CString& targetKey, DWORD value) const;
    DWORD GetAlreadyPurchased(const CString& targetKey) const;
    // Despite its name, this clears the mark.
    void SetAlreadyPurchased(const CString& targetKey) const;
    void SetInkReplaced(const CString& targetKey) const;

    // ink_order_launch.cpp. The first two check that online ordering is installed and go on to the other two, which
    // start the order program. Those are true also when there is nothing to start.
    bool CallInkOrder(const CPrinterStatus& status, DWORD popupLevel) const;
    bool CallInvitation(const CPrinterStatus& status, DWORD level) const;
    bool CallSmrtInkOrder(const CPrinterStatus& status, DWORD popupLevel) const;
    bool CallSmrtInvitation(const CPrinterStatus& status, DWORD level) const;

    // The level of the invitation that the online-ordering module wants to show, or 0.
    static DWORD IsPopupInvitation(const CString& printerName, const CString& driverName, const CString& modelId,
                                   bool nearEnd, bool hasRankField);
    static bool IsAcceptOnline(const CString& printerName);
    // Whether the printer's ink pop-up is open, in any process.
    static bool CheckPopupState(const CString& printerName);

private:
    void GetBorderLine();

    CString m_strDepexe; // The order program.
    bool m_bEnable;
    BorderLines m_dwBorderLine = kDefaultBorderLines;
};

} // namespace kelv
