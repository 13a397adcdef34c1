#include "alerts/alert_periods.h"
#include "app/application.h"
#include "app/texts.h"
#include "common/known_serial_ids.h"
#include "common/registry.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "common/window_list.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/redirected_registry.h"
#include "links/order_switches.h"
#include "links/registered_links.h"
#include "links/subscription.h"
#include "monitoring/wrong_printer.h"
#include "ordering/ink_order.h"
#include "ordering/mainte_order.h"
#include "platform/guard.h"
#include "platform/numbers.h"
#include "printer/notify_settings.h"
#include "status/serial_id_reader.h"
#include "statuswindow/auto_clear.h"
#include "statuswindow/detail.h"
#include "statuswindow/exclusive_popup.h"
#include "statuswindow/resource_ids.h"

namespace kelv {
namespace {

constexpr wchar_t kDefaultNetworkPeriod[] = L"30";
constexpr COLORREF kBuyNowColour = RGB(255, 204, 0);

struct ButtonCaption
{
    int control;
    const wchar_t* key;
    bool evenIfFlat = false; // A flat button is otherwise given its key by its pane.
};

constexpr ButtonCaption kButtonCaptions[] = {
    {IDC_SUB_BTN, L"IDS_SUB_BTN", true},       {IDOK, L"IDS_OK"},
    {IDC_QUEUE_BTN, L"IDS_SPL_BTN"},           {IDC_CSICINFO_BTN, L"IDS_CSICINFO_BTN"},
    {IDC_MORE_BTN, L"IDS_MORE_BTN", true},     {IDC_PRNSTOP_BTN, L"IDS_PRNSTOP_BTN", true},
    {IDC_PROGRESS_QUEUE_BTN, L"IDS_SPL_BTN2"}, {IDC_SIMPLE_ACTION_BTN, L"IDS_OK"},
    {IDC_SIMPLE_QUEUE_BTN, L"IDS_SPL_BTN3"},   {IDC_SHOWDETAIL_BTN, L"IDS_SHOWDETAIL_BTN"},
};

void SetButtonCaptions(HWND dialog)
{
    const bool isFlat = IsFlatUI();
    for (const ButtonCaption& caption : kButtonCaptions) {
        if (!isFlat || caption.evenIfFlat)
            SetDlgItemLocalizedText(dialog, caption.key, caption.control);
    }
}

// The pop-ups that take the status window's place while they are open.
bool IsExclusivePopUpOpen(const CString& printerName, const CNestLog& log)
{
    const auto isOpen = [&](bool exists, const wchar_t* traceName) {
        log.Write(L"%s Mutex is %s\r\n", traceName, exists ? L"True" : L"None");
        return exists;
    };
    const bool initialFill = isOpen(CheckInitiallFillPopup(printerName), L"CheckInitiallFillPopup");
    return isOpen(CheckBPM_APopup(printerName), L"CheckBPM_APopup") || initialFill;
}

bool HasStoredSerialId(const CString& driverName, const CString& printerName)
{
    const QOAUDFRegistry key(HKEY_LOCAL_MACHINE, CFY08Printer::CacheKey(printerName, driverName));
    const auto id = key.QueryBinaryValue(CFY08Printer::kCachedId);
    if (id)
        RememberPrinterSerialId(printerName, *id);
    return id && key.QueryBinaryValue(CFY08Printer::kCachedKind);
}

} // namespace

void CDetail::OnInitDialog()
{
    const CNestLog log(L"CDetail::OnInitDialog");
    if (!GuardExport(false, [&] { return StartUp(log); }))
        End();
    log.Write(L"Exit CDetail::OnInitDialog\r\n");
}

bool CDetail::StartUp(const CNestLog& log)
{
    const bool isZMode = m_view.m_iDialogType == KELV_DLGTYPE_ZMODE;
    if (!RegisterWindow(log) ||
        !m_channels.InitQbapiObject(m_printer.name, m_printer.port, m_printer.modelId,
                                    isZMode ? StatusConsumer::InkZMode : StatusConsumer::StatusWindow))
        return false;

    StartWatchdog();
    SetButtonCaptions(m_hWnd);
    InitFrame();
    m_statusInfo.SetPath(m_printer.modelDataFile);

    const std::uint32_t reasonsWithAlerts = WaitReasonsWithAlerts();
    log.Write(L"dwAutoClear = %d\r\n", reasonsWithAlerts);
    m_ProgressIFTask.SetOption(m_hWnd);
    m_ProgressIFTask.SetOption(WaitClear{~reasonsWithAlerts});

    m_linkBrush.Reset(CreateSolidBrush(kBuyNowColour));
    m_DialogView.Create(m_hWnd, m_resourceModule);
    if (!ChooseFirstView(log) || m_bPrimThreadEnd)
        return false;
    InitSupportLink();
    m_DialogView.OfferBuyNow(IsEnableInkOrder(), GetCustomBtnWhereToBuy(GetApp().baseInfo.driverName));
    ShowFirstView();
    ReadMonitoringPeriods(log);
    CInkOrder().InitOrderLevel(m_printer.key);
    ClearInkOrderDisable(m_printer.key);
    if (m_bPrimThreadEnd || !m_channels.Start(m_hWnd))
        return false;

    const CString& driverName = GetApp().baseInfo.driverName;
    if (!isZMode) {
        m_wrongPrinter.Start(m_hWnd, m_printer.name, driverName);
        m_wastePad.Start(m_hWnd, m_printer.name);
    }
    m_reading.serialIdStored = HasStoredSerialId(driverName, m_printer.name);
    return true;
}

// False when the printer has its window already.
bool CDetail::RegisterWindow(const CNestLog& log)
{
    WindowRegistration registration = MultiExecuteCheck(m_printer.name, m_printer.port, WindowKind(), m_hWnd);
    if (registration.result == ExecuteCheck::First) {
        m_windowList = std::move(registration.section);
        return true;
    }
    if (registration.result == ExecuteCheck::Failed)
        ShowMessageBox(nullptr, GetLocalizedString(L"IDS_ERROR_001"), GetLocalizedString(L"IDS_TITLE"), MB_OK);
    else if (registration.existing)
        HandOverTo(registration.existing, log);
    return false;
}

void CDetail::HandOverTo(HWND other, const CNestLog& log)
{
    if (m_view.m_iDialogType != KELV_DLGTYPE_ZMODE && CMainteOrder::CheckPopupStateFY11(m_printer.name)) {
        CMainteOrder().CallMainteOrder(nullptr, MaintenancePart::WastePad);
        return;
    }
    if (IsExclusivePopUpOpen(m_printer.name, log))
        return;

    switch (m_view.m_iDialogType) {
    case KELV_DLGTYPE_POPUP:
        SetForegroundWindow(other);
        break;
    case KELV_DLGTYPE_DETAIL:
    case KELV_DLGTYPE_SIMPLE:
    case KELV_DLGTYPE_ZMODE:
    case KELV_DLGTYPE_SIMPLEPOPUP:
        SetForegroundWindow(other);
        PostMessageW(other, WM_USERDETAIL, 0, 0);
        break;
    case KELV_DLGTYPE_PROGRESS:
        if (Bytes& record = m_job.initialRecord; !record.empty()) {
            COPYDATASTRUCT data{.dwData = 0, .cbData = static_cast<DWORD>(record.size()), .lpData = record.data()};
            SendMessageW(other, WM_COPYDATA, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&data));
        }
        break;
    default:
        break;
    }
}

void CDetail::StartWatchdog()
{
    m_watchdog.IncrementCounter();
    m_watchdog.SetPeriodSecond();
    m_watchdog.Wakeup(PrinterOrPortName() + (m_view.m_iDialogType == KELV_DLGTYPE_ZMODE ? L"ZM" : L""),
                      [this] { Emergency(); });
}

// Settles the type and makes the first status. False when there is nothing to show.
bool CDetail::ChooseFirstView(const CNestLog& log)
{
    DialogType& type = m_view.m_iDialogType;
    if (m_view.m_bSimpleSt && (type == KELV_DLGTYPE_DETAIL || type == KELV_DLGTYPE_POPUP)) {
        const bool isDetail = type == KELV_DLGTYPE_DETAIL;
        log.Write(L"Change Simple Status.(%s)\r\n", isDetail ? L"DETAIL" : L"POPUP");
        m_view.detailType = std::exchange(type, isDetail ? KELV_DLGTYPE_SIMPLE : KELV_DLGTYPE_SIMPLEPOPUP);
    }

    const bool isPopUp = type == KELV_DLGTYPE_POPUP || type == KELV_DLGTYPE_SIMPLEPOPUP;
    const bool followsJob = type == KELV_DLGTYPE_PROGRESS || type == KELV_DLGTYPE_HIDEPROGRESS;
    m_view.usesPopupPosition = m_view.hiddenByClose = isPopUp || followsJob;
    if (isPopUp)
        return ChoosePopUpView(log);

    ReplaceStatus({.number = StatusNumber::Searching});
    if (!m_pPrinterStatus)
        return false;

    if (followsJob) {
        OnCopyData(m_job.initialRecord);
        type = KELV_DLGTYPE_HIDEPROGRESS;
    } else if (const int grace = GetApp().profile.CommErrDisableTime;
               // Only a grace above 0 starts the timer: a negative one, taken as a timer's period, would be some 25
               // days, in which a printer that does not answer would read as being searched for.
               grace > 0 && (type == KELV_DLGTYPE_DETAIL || type == KELV_DLGTYPE_SIMPLE)) {
        m_timers.commError.Start(m_hWnd, grace);
    }
    return true;
}

bool CDetail::ChoosePopUpView(const CNestLog& log)
{
    if (!SetDefStatus() || !m_pPrinterStatus)
        return false;
    SetGenuinePopupFlag(true);

    if (m_view.m_iDialogType == KELV_DLGTYPE_POPUP) {
        m_view.m_iDialogType = KELV_DLGTYPE_DETAIL;
    } else if (GetApp().profile.SeparateInstall &&
               m_pPrinterStatus->GetTroubleInfo().simpleStatus == SimpleStatus::CommunicationError) {
        NoteWrongPrinter(SelectWrongPrinter(m_printer.name, GetApp().baseInfo.driverName));
        if (m_reading.m_bCommErr2flag)
            ReplaceStatus({.number = StatusNumber::CommunicationError2});
    }

    if (!CheckSelItem(m_pPrinterStatus.get())) {
        log.Write(L"CheckSelItem == FALSE\r\n");
        return false;
    }
    CountPopupInKelvLog();
    return true;
}

void CDetail::ShowFirstView()
{
    const DialogType type = m_view.m_iDialogType;
    const bool staysHidden = type == KELV_DLGTYPE_HIDEPROGRESS;

    m_DialogView.zOrderEnabled = false;
    ShowWindow(m_hWnd, SW_HIDE);
    RefreshView();
    ResetConsumablesSwitch(type);
    m_DialogView.SetDisplayTips(false);

    // A hidden window is placed for the size that it will appear with.
    m_DialogView.ChangeDialogType(staysHidden && m_view.m_bSimpleSt ? KELV_DLGTYPE_SIMPLEPOPUP : type);
    InitDialogPosition();
    m_DialogView.ChangeDialogType(type);

    m_DialogView.zOrderEnabled = true;
    ShowWindow(m_hWnd, staysHidden ? SW_HIDE : SW_SHOW);
    m_DialogView.ChangeDefaultZOrder();
}

void CDetail::ReadMonitoringPeriods(const CNestLog& log)
{
    const CString driverKey = KelvDriverKey(GetApp().baseInfo.driverName);
    const auto read = [&](const wchar_t* setting, const CString& fallback) {
        const CString text = ReadDriverRegString(m_printer.name, driverKey, setting);
        return ParseInt(text.IsEmpty() ? fallback : text);
    };
    const int local = read(L"LocalMonitoringTimer", LoadResModuleString(kDefaultPeriodString, m_resourceModule));
    const int network = read(L"NetworkMonitoringTimer", kDefaultNetworkPeriod);

    if (!m_printer.key.IsEmpty())
        CRegistry(HKEY_CURRENT_USER, m_printer.key, CRegistry::Mode::Open, KEY_WRITE).SetDWORDValue(L"Timer", local);
    log.Write(L"LocalTimer = %d, NetWorkTimer = %d\r\n", local, network);
    GivePeriods(*m_channels.m_pQbStatus, {.local = local, .network = network});
}

} // namespace kelv
