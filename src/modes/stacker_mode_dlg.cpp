#include "modes/stacker_mode_dlg.h"

#include "comm/detail_qb_status.h"
#include "comm/qb_messages.h"
#include "common/open_printer.h"
#include "common/trace_log.h"
#include "common/window_list.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/redirected_registry.h"
#include "modes/mode_polling.h"
#include "modes/resource_ids.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"

#include <array>

namespace kelv {
namespace {

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickPeriod = 1000; // ms
constexpr int kHandoverLooks = 5;
constexpr DWORD kHandoverWait = 1000; // ms

constexpr DWORD kRecordFailed = 1;
constexpr DWORD kRecordSucceeded = 2;

// The dialog's window as the shared list keeps it.
std::uint64_t ListValueOf(HWND window)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

} // namespace

CString GetSKUFileName(const CString& printerName)
{
    const CNestLog log(L"CStckModeDlg::GetSKUFileName");
    const CString vif = GetPrinterVifFileName(printerName);
    if (vif.IsEmpty()) {
        log.Write(L"csVifName.IsEmpty()\n");
        return {};
    }
    CString name = ReadIniString(vif, L"CommonDrvInfo", L"KELVModule32");
    if (name.IsEmpty())
        name = ReadIniString(vif, L"User Mode Printer Driver Information", L"KELV3ModuleI");
    log.Write(L"*pcsSKUFileNam[%s]\n", name);
    return name;
}

CStckModeDlg::CStckModeDlg() : CBaseLoopDlg(IDD_STACKER_MODE, nullptr) {}

CStckModeDlg::~CStckModeDlg()
{
    DeleteObj();
}

int CStckModeDlg::DoModal(const CString& printerName, const CString& workingTime)
{
    const CNestLog log(L"CStckModeDlg::DoModal");
    if (printerName.IsEmpty() || workingTime.IsEmpty()) {
        log.Write(L"Assumption error\n");
        return IDOK;
    }
    m_printerName = printerName;
    const DriverAndPort driver = GetPrinterDriverAndPort(printerName);
    m_driverName = driver.driver;
    m_portName = driver.port;

    m_lOrderWorkingTime = ParseInt(workingTime);
    if (m_lOrderWorkingTime <= 0 || kLongestWorkingTime < m_lOrderWorkingTime) {
        log.Write(L"if ((m_lOrderWorkingTime <= 0) || (3600 < m_lOrderWorkingTime))\n");
        return IDOK;
    }
    m_modelId = GetModelID(printerName, m_driverName);

    m_pDetStatChannel = std::make_unique<CDetailQbStatus>(NameMode::Printer, printerName);
    m_pDetStatChannel->Initialize(printerName, m_portName, m_modelId, printerName);
    if (!m_pDetStatChannel->IsEnabled())
        return 0;
    return static_cast<int>(DoModal());
}

INT_PTR CStckModeDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return GuardExport(false, [&] {
        switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return true;
        case WM_CLOSE:
            CNestLog(L"CStckModeDlg").Write(L"CStckModeDlg WM_CLOSE\n");
            EndDialog(IDOK);
            return true;
        case WM_COMMAND:
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
                return false;
            EndDialog(LOWORD(wParam));
            return true;
        case WM_TIMER:
            OnTimer(wParam);
            return true;
        case WM_STCKMODE_REQUEST:
            OnStckModeRequest(reinterpret_cast<HWND>(wParam), lParam);
            return true;
        case WM_RESULT_QBDEVICEID:
            OnResultQBDeviceID(static_cast<int>(wParam));
            return true;
        case WM_RESULT_QBSTATUS:
            OnResultQBStatus(static_cast<int>(wParam));
            return true;
        default:
            return false;
        }
    });
}

void CStckModeDlg::OnInitDialog()
{
    const CNestLog log(L"CStckModeDlg::OnInitDialog");
    WindowRegistration registration = MultiExecuteCheck(m_printerName, {}, AppSel::StackerMode, m_hWnd);
    m_windowList = std::move(registration.section);
    if (registration.result == ExecuteCheck::AlreadyRunning) {
        if (!TakeOverFromRunningDialog(registration.existing, log))
            return;
    } else if (registration.result != ExecuteCheck::First) {
        log.Write(L"if (0 == nRetc) error\n");
        EndDialog(IDCANCEL);
        return;
    } else {
        log.Write(L"first exec process continues.\n");
    }

    m_start = std::time(nullptr);
    ShowWindow(m_hWnd, SW_HIDE);
    m_timer = SetTimer(m_hWnd, kTickTimer, kTickPeriod, nullptr);
    m_moduleName = GetSKUFileName(m_printerName);
    if (m_moduleName.IsEmpty())
        log.Write(L"GetSKUFileName() error\n");
    if (!StartModePolling(*m_pDetStatChannel, StatusConsumer::InkStckMode, m_hWnd))
        EndDialog(IDOK);
}

// Hands the working time to the running dialog. True when that one has gone meanwhile and this one runs instead.
bool CStckModeDlg::TakeOverFromRunningDialog(HWND running, const CNestLog& log)
{
    m_handedOver = true;
    if (running)
        PostMessageW(running, WM_STCKMODE_REQUEST, reinterpret_cast<WPARAM>(m_hWnd), m_lOrderWorkingTime);
    for (int look = 0; look < kHandoverLooks; ++look) {
        std::uint64_t acknowledged = 0;
        if (UpdateAndCheckStckModeMapfile(m_printerName, {}, acknowledged, ExchangeMode::Read, m_windowList.Get()) &&
            acknowledged == ListValueOf(m_hWnd)) {
            EndDialog(IDCANCEL);
            return false;
        }
        Sleep(kHandoverWait);
    }
    WindowRegistration again = MultiExecuteCheck(m_printerName, {}, AppSel::StackerMode, m_hWnd);
    if (again.result != ExecuteCheck::First) {
        EndDialog(IDCANCEL);
        return false;
    }
    log.Write(L"first exec process continues.\n");
    m_windowList = std::move(again.section);
    return true;
}

void CStckModeDlg::OnTimer(UINT_PTR id)
{
    if (id != m_timer)
        return;
    m_lastTick = std::time(nullptr);
    const auto elapsed = static_cast<long>(m_lastTick - m_start);
    if (m_lOrderWorkingTime < elapsed) {
        const CNestLog log(L"CStckModeDlg::OnTimer");
        log.Write(L"Finish order time\n");
        log.Write(L"m_lOrderWorkingTime=[%d] dDiffTime=[%d]\n", m_lOrderWorkingTime, elapsed);
        EndDialog(IDOK);
    }
}

// The time is counted afresh, not added to what is left.
void CStckModeDlg::OnStckModeRequest(HWND requester, LPARAM workingTime)
{
    if (!requester)
        return;
    std::uint64_t value = ListValueOf(requester);
    if (!UpdateAndCheckStckModeMapfile(m_printerName, {}, value, ExchangeMode::Write, m_windowList.Get()))
        return;
    m_lOrderWorkingTime = static_cast<long>(workingTime & 0xFFFF);
    m_start = std::time(nullptr);
}

void CStckModeDlg::OnResultQBDeviceID(int result)
{
    const CNestLog log(L"CStckModeDlg::OnResultQBDeviceID");
    log.Write(L"Enter CStckModeDlg::OnResultQBDeviceID\n");
    if (result >= 0 && result != kStatusRead)
        return;
    if (result == kStatusFailed)
        WriteRecord(DriverPrinterKey(log), false, {});
    CheckPrinterQueue(log);
}

// Any failed read, not only -1, makes a failure record.
void CStckModeDlg::OnResultQBStatus(int result)
{
    const CNestLog log(L"CStckModeDlg::OnResultQBStatus");
    log.Write(L"Enter CStckModeDlg::OnResultQBStatus\n");
    if (result >= 0 && result != kStatusRead)
        return;
    const auto stored = ReadStoredStatus(m_printerName, m_portName, log);
    const bool hasReply = stored && !stored->reply.empty();
    const CString path = DriverPrinterKey(log);
    log.Write(L"csTargetKey[%s]\n", path);
    if (result == kStatusRead && hasReply) {
        log.Write(L"if (NULL != lpszBuff) {//getting status\n");
        WriteRecord(path, true, stored->reply);
    } else {
        log.Write(L"if ((-1 == nRet) && (NULL == lpszBuff)) {//unable to get status\n");
        WriteRecord(path, false, hasReply ? ByteSpan(stored->reply) : ByteSpan());
    }
    CheckPrinterQueue(log);
}

void CStckModeDlg::CheckPrinterQueue(const CNestLog& log)
{
    if (OpenedPrinter(m_printerName))
        return;
    EndDialog(IDOK);
    log.Write(L"Printer queue is deleted! so finish (EndDialog(IDOK))\n");
}

CString CStckModeDlg::DriverPrinterKey(const CNestLog& log) const
{
    CString queue = m_printerName;
    if (queue.Replace(L"\\", L",") != 0)
        log.Write(L"share replace\n");
    return L"SOFTWARE\\NORVO\\PRINTER\\" + m_driverName + L"\\" + queue;
}

// A failure record keeps the first byte of the reply, or a zero byte without one. A key that can be neither opened nor
// made gets no record, and the dialog goes on.
void CStckModeDlg::WriteRecord(const CString& path, bool succeeded, ByteSpan reply) const
{
    QOAUDFRegistry key(HKEY_LOCAL_MACHINE, path, CRegistry::Mode::Create, KEY_ALL_ACCESS);
    if (!key.IsOpen())
        return;
    const std::array<std::uint8_t, 1> firstByte{reply.empty() ? std::uint8_t{0} : reply.front()};
    SYSTEMTIME now{};
    GetLocalTime(&now);
    key.SetDWORDValue(L"QB_FLAG", succeeded ? kRecordSucceeded : kRecordFailed);
    key.SetBinaryValue(L"QB_STATUS", succeeded ? reply : ByteSpan(firstByte));
    if (succeeded)
        key.SetBinaryValue(L"QB_STATUS2", reply);
    key.SetBinaryValue(L"QB_TIME", {reinterpret_cast<const std::uint8_t*>(&now), sizeof now});
    key.SetStringValue(L"QB_DEBUG", succeeded ? L"Success to get Status" : L"Failed to get Status");
    key.SetStringValue(L"QB_DEBUG2", m_moduleName);
}

void CStckModeDlg::DeleteObj()
{
    CNestLog(L"CStckModeDlg::DeleteObj").Write(L"CStckModeDlg::DeleteObj\n");
    if (m_pDetStatChannel) {
        m_pDetStatChannel->EndStatusThread();
        m_pDetStatChannel->CancelAndCloseChannel();
        m_pDetStatChannel.reset();
    }
    if (m_timer != 0 && IsWindow(m_hWnd))
        KillTimer(m_hWnd, m_timer);
    m_timer = 0;
    if (!m_handedOver && m_windowList)
        RemoveWindowFromMapFile(m_windowList.Get(), m_printerName, {}, AppSel::StackerMode);
    m_windowList.Reset();
}

} // namespace kelv
