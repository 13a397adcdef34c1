/*
 * Hosts the status window's dialog template with a real CDialogView, so that tests can show
 * statuses and jobs and look at the controls. The constructor serves the printer, loads the
 * resources and strings, and then creates the dialog and the view inside it. The Show overloads
 * end in SetViewStatus with the kept status and progress, so changing one of them leaves the other
 * in place. Colour and drawing messages travel from the dialog procedure to the view.
 */
#include "pane_host.h"

#include "app/installed_printer.h"
#include "comm/qb_interface.h"
#include "standins/driver/contents.h"
#include "status/status_info.h"
#include "statuswindow/panes/supply_ids.h"
#include "support/rig.h"

namespace kelv {
namespace {

std::unique_ptr<CPrinterStatus> MakeStatus(const StatusRequest& request)
{
    CStatusInfo factory;
    factory.SetPath(GetApp().baseInfo.profileName);
    auto status = factory.CreateStatusObject(request);
    // Throwing lets the callers dereference the result without a check.
    if (!status)
        throw std::runtime_error("no status object");
    return status;
}

} // namespace

PaneHost::PaneHost(const standin::DriverPackage& driver, bool rightToLeft)
{
    // Has to come first: later steps read the profile name and the consumables setting from
    // GetApp().
    rig::ServePrinter(driver);
    m_resources = std::make_unique<ScopedResourceModule>(
        rightToLeft ? driver.PathOf(standin::contents::kRightToLeftResourceModule) : driver.resourceModule);
    SelectStringsFile(rig::NamesOf(driver));
    GetKelvImageFilePath(driver.driverName);

    m_status = MakeStatus({.number = StatusNumber::Searching});
    m_view = std::make_unique<CDialogView>();
    m_window = CreateDialogParamW(Resources(), MAKEINTRESOURCEW(IDD_STATUS_WINDOW), nullptr, DialogProc, 0);
    // Until the pointer is stored, DialogProc finds null and leaves messages to the default
    // handling. The view already exists by now, so the first message that is forwarded finds one.
    SetWindowLongPtrW(m_window, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    SetWindowPos(m_window, nullptr, 40, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(m_view->Create(m_window, Resources()));
    m_view->SetInkTankViewCtrlButton(GetApp().profile.ConsumablesViewCtrl != 0, false, KELV_DLGTYPE_DETAIL);
}

PaneHost::~PaneHost()
{
    // The view shuts down while its window still exists. The object itself lives until the members
    // are destroyed, so messages sent during DestroyWindow still reach it.
    m_view->Terminate();
    DestroyWindow(m_window);
}

void PaneHost::ChangeType(DialogType type)
{
    m_view->ChangeDialogType(type);
    m_view->SetViewStatus(*m_status, m_progress);
}

void PaneHost::Show(const standin::printer::StatusReply& reply)
{
    Show(*MakeStatus({.channel = QBCH_D4, .reply = reply.Binary()}));
}

void PaneHost::Show(StatusNumber number)
{
    Show(*MakeStatus({.number = number}));
}

void PaneHost::Show(const ProgressJobInfo& job)
{
    m_progress.SetProgressData(job);
    m_view->SetViewStatus(*m_status, m_progress);
}

void PaneHost::Show(const CPrinterStatus& status)
{
    // Kept as the last status, which ChangeType and a later job are shown with.
    m_status = std::make_unique<CPrinterStatus>(status);
    m_view->SetViewStatus(*m_status, m_progress);
}

void PaneHost::Review(const CString& name, rig::LayoutExceptions exceptions) const
{
    // Lines that have a text only now and then: the document's name, and the notes on inks and maintenance boxes.
    exceptions.mayBeEmpty.insert(exceptions.mayBeEmpty.end(),
                                 {IDC_STATUS_DOCUMENT, IDC_CSIC_TEXT, IDC_BOX_NON_GENUINE});
    rig::Review(m_window, name, exceptions);
}

// The first pane that returns a brush decides. For a control that none of the three claims, the
// ink pane gets the device context and the background is white.
HBRUSH PaneHost::BrushFor(HDC dc, HWND control)
{
    for (const auto colorOf :
         {&CDialogView::SupportCtlColor, &CDialogView::BatteryCtlColor, &CDialogView::MaintenanceTankCtlColor}) {
        if (const HBRUSH brush = (View().*colorOf)(dc, control))
            return brush;
    }
    View().InkTankCtlColor(dc, control);
    return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

INT_PTR CALLBACK PaneHost::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* const host = reinterpret_cast<PaneHost*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!host)
        return FALSE;
    switch (message) {
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    case WM_CTLCOLORSTATIC:
        // Colour messages are among the few whose result a dialog procedure returns directly,
        // without DWLP_MSGRESULT.
        return reinterpret_cast<INT_PTR>(host->BrushFor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
    case WM_DRAWITEM:
        host->View().DrawItem(static_cast<UINT>(wParam), *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace kelv
