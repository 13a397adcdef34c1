#include "kelv/printer_modes.h"

#include "app/application.h"
#include "app/window_scope.h"
#include "common/trace_log.h"
#include "modes/paper_info_dlg.h"
#include "modes/resource_ids.h"
#include "modes/stacker_mode_dlg.h"
#include "platform/guard.h"

using namespace kelv;

namespace {

bool SetPrinter(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* portName, const WCHAR* modelId)
{
    return GetApp().baseInfo.SetPrinterInformation(printerName, driverName, portName, modelId) !=
           PrinterInfoState::Unset;
}

} // namespace

int PrDispPPmodeDlg(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* portName, const WCHAR* modelId)
{
    return GuardExport(kWindowFailed, [&] {
        const CNestLog log(L"PrDispPPmodeDlg\n");
        if (!SetPrinter(printerName, driverName, portName, modelId))
            return kWindowFailed;
        const WindowScope scope(log, WindowNeeds{.dialogTemplate = IDD_PAPER_INFO});
        if (!scope)
            return scope.Result();
        if (CPPModeDlg().DoModal(printerName) != IDOK)
            log.Write(L"PrDispPPmodeDlg ID = Cancel\n");
        return kWindowShown;
    });
}

// The working time is the dialog's to judge.
int PrStckModeDlg(const WCHAR* printerName, const WCHAR* driverName, const WCHAR* portName, const WCHAR* modelId,
                  const WCHAR* workingTime)
{
    return GuardExport(kWindowFailed, [&] {
        const CNestLog log(L"PrStckModeDlg\n");
        if (!SetPrinter(printerName, driverName, portName, modelId))
            return kWindowFailed;
        const WindowScope scope(log, WindowNeeds{.xmlLevel = READ_XML_NON_UI});
        if (!scope)
            return scope.Result();
        if (CStckModeDlg().DoModal(printerName, workingTime ? CString(workingTime) : CString()) != IDOK)
            log.Write(L"PrStckModeDlg ID = Cancel\n");
        return kWindowShown;
    });
}
