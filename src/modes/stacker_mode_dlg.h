#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"
#include "ui/base_dlg.h"

#include <cstdint>
#include <ctime>
#include <memory>

namespace kelv {

class CDetailQbStatus;
class CNestLog;

// What a second stacker-mode dialog for the same printer sends the running one: wParam its window, lParam its working
// time in seconds.
inline constexpr UINT WM_STCKMODE_REQUEST = WM_USER + 8;

// Keeps the printer's status channel polling in stacker mode for a working time, in a window that is never shown, and
// records after each poll whether a status could be had in the driver's key of the printer, for other programs. One
// runs per printer: a second one hands its working time to it and ends with IDCANCEL.
class CStckModeDlg final : public CBaseLoopDlg
{
public:
    static constexpr long kLongestWorkingTime = 3600; // seconds

    CStckModeDlg();
    ~CStckModeDlg() override;

    using CBaseLoopDlg::DoModal;
    // IDOK once the working time is over or the queue has gone; IDCANCEL in a second dialog. IDOK also for a missing
    // or invalid argument, and 0 when the printer cannot be reached, both without a window.
    int DoModal(const CString& printerName, const CString& workingTime);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    bool TakeOverFromRunningDialog(HWND running, const CNestLog& log);
    void OnTimer(UINT_PTR id);
    void OnStckModeRequest(HWND requester, LPARAM workingTime);
    void OnResultQBDeviceID(int result);
    void OnResultQBStatus(int result);
    void CheckPrinterQueue(const CNestLog& log);
    void WriteRecord(const CString& path, bool succeeded, ByteSpan reply) const;
    CString DriverPrinterKey(const CNestLog& log) const;
    void DeleteObj();

    UINT_PTR m_timer = 0;
    long m_lOrderWorkingTime = 0;
    std::time_t m_lastTick = 0;
    std::time_t m_start = 0;
    CString m_printerName;
    CString m_portName;
    CString m_driverName;
    CString m_modelId;
    CString m_moduleName;
    bool m_handedOver = false; // Another dialog's entry in the window list is left alone.
    UniqueHandle m_windowList;
    std::unique_ptr<CDetailQbStatus> m_pDetStatChannel;
};

// The monitor's module as the driver's information file names it; empty when there is none.
CString GetSKUFileName(const CString& printerName);

} // namespace kelv
