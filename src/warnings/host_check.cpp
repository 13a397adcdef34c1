/*
 * Carries a host's cartridge check from its arguments to its results. ProcMain tests the
 * arguments, ServePrinter fills the application's printer data, and RunDialogs then works from
 * those data, so the order of the two is fixed. RunDialogs runs the check for other makers'
 * cartridges, reads the status again for invalid ones, may send a command to the printer and may
 * show a second warning. A stage that fails before the results are filled ends the check with its
 * code.
 */
#include "warnings/host_check.h"

#include "app/application.h"
#include "app/window_scope.h"
#include "comm/model_check.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/redirected_registry.h"
#include "platform/module.h"
#include "status/chip_vendor_check.h"
#include "warnings/host_check_loop.h"
#include "warnings/invalid_cartridges.h"

#include <algorithm>

namespace kelv {
namespace {

int ServePrinter(const CString& printerName)
{
    const auto [driver, port] = GetPrinterDriverAndPort(printerName);
    if (driver.IsEmpty())
        return KELV_CHECK_E_NO_DRIVER;
    if (port.IsEmpty())
        return KELV_CHECK_E_NO_PORT;
    CK_RTxxxxApp& app = GetApp();
    app.G_KelvDriverKey = KelvDriverKey(driver);

    const CString modelId = GetModelID(printerName, driver);
    if (modelId.IsEmpty())
        return KELV_CHECK_E_NO_MODEL_ID;
    CBaseInfo& printer = app.baseInfo;
    printer.SetPrinterInformation(printerName, driver, port, modelId);
    if (printer.resourceName.IsEmpty() || printer.utilityDllName.IsEmpty())
        return KELV_CHECK_E_NO_MODULE;

    // A negative result alone is a failure here. A positive one is dropped, and the function still
    // returns 0.
    if (const int result = CheckModelID(printerName, modelId); result < 0)
        return result;
    app.ReadProfileValue(modelId, printer.profileName);
    return 0;
}

// What the printer says once the user has answered the first warning.
struct InvalidCartridges
{
    int readResult = 0;
    bool areReported = false;
    ChipFlags flags{};
    bool takesCommands = false;
};

// Opens a status check of its own, as the printer may have changed while the first warning was
// open. The local object is gone on return, before a command is sent or the next dialog opens.
InvalidCartridges ReadInvalidCartridges(const CString& printerName)
{
    CsicStatusCheck check;
    if (const int result = check.CheckPrnStatus(printerName); result != chip_check::kDone)
        return {.readResult = result};
    // With PrinterCategoryLFP at 0 the printer takes commands whatever its reply state. Otherwise
    // it does so while the reply state is not clear.
    return {.areReported = check.GetInvalidIcFlagParams().value != FlagField::kAbsent,
            .flags = check.GetInvalidICResult(),
            .takesCommands = GetApp().profile.PrinterCategoryLFP == 0 || !check.IsReplyStateClear()};
}

void FillDetail(GenuineCheckDetail& detail, const CPelkoWaitDlg& wait)
{
    detail.dwSlotCount = ChipSlotCount();
    // Points into the same structure, so a plain copy of the detail would still refer to the
    // entries of the original.
    detail.lpEntries = detail.entries;
    std::ranges::copy(wait.Entries(), detail.entries);
}

// The outcome and the detail are written after both status reads have succeeded. On an earlier
// failure the host's structures keep what they held.
int RunDialogs(const CNestLog& log, const CString& printerName, GenuineCheckResult& outcome, GenuineCheckDetail& detail,
               ExCommand exCommand)
{
    const auto failure = [&](int code) {
        log.Write(L"Error PelkoCSICcheck Result = %d\n", code);
        return code;
    };
    const CBaseInfo& printer = GetApp().baseInfo;
    // The model's data were loaded with the model profile, and the exports decide on the image folder.
    const WindowScope scope(log, WindowNeeds{.xmlLevel = std::nullopt, .findsImageFolder = false});
    if (!scope)
        return failure(scope.Result() == kWindowLacksStrings ? KELV_CHECK_E_FAILED : KELV_CHECK_E_NO_MODULE);
    // Held until the function returns, so the module stays loaded while both dialogs run.
    const UniqueModule utilityModule = LoadModule(printer.utilityDllName);
    if (!utilityModule)
        return failure(KELV_CHECK_E_NO_MODULE);

    // DoModal gives IDOK after an error too, so Error() has to be asked before goesOn is relied
    // on.
    CPelkoWaitDlg wait;
    const bool goesOn = wait.DoModal(printerName) == IDOK;
    if (wait.Error() != 0)
        return failure(wait.Error());
    const InvalidCartridges invalid = ReadInvalidCartridges(printerName);
    if (invalid.readResult != chip_check::kDone)
        return failure(invalid.readResult);

    int result = 0;
    // It is enough that the printer reports the invalid-cartridge field; no flag in it need be
    // set. A failing command does not stop the function: its code is kept in result, and the
    // outcome and detail are still filled.
    if (goesOn && exCommand == ExCommand::Send && invalid.areReported && invalid.takesCommands) {
        log.Write(L"bexCommand == TRUE and iRet == IDOK\n");
        result = CsicIIStatusCheck(printer.profileName).CheckComInkStatus(printerName, {.replacementReset = true});
    }
    outcome = wait.Result();
    FillDetail(detail, wait);
    if (!goesOn || std::ranges::none_of(invalid.flags, std::identity()) ||
        !scope.HasDialogTemplate(IDD_INVALID_CARTRIDGES))
        return result;

    // Unless the invalid cartridges are accepted, the result stays what the chip-check command gave: a failure of that
    // command is not turned into success because the user then closed the second warning.
    const INT_PTR answer = CPelkoInvalidIcDlg(invalid.flags).DoModal();
    // Set even if the first check flagged nothing. If the user accepted the first warning and
    // cancels this one, nCmd changes from IDOK to IDCANCEL, while the return value still tells how
    // the earlier command went.
    outcome.bLogoError = TRUE;
    if (answer == IDCANCEL)
        outcome.nCmd = IDCANCEL;
    else if (answer == IDOK && invalid.takesCommands)
        result = CsicIIStatusCheck(printer.profileName).CheckComInkStatusInvalidIc(printerName);
    return result;
}

} // namespace

int CCheckGenuineCartridge::ProcMain(const CString& printerName, GenuineCheckResult* lpCheckResult,
                                     GenuineCheckDetail* lpDetail, DWORD* lpDetailSize, ExCommand exCommand)
{
    const CNestLog log(L"CCheckGenuineCartridge::ProcMain");
    if (printerName.IsEmpty()) {
        log.Write(L"Error lpFriendlyName\n");
        return KELV_CHECK_E_NO_PRINTER_NAME;
    }
    if (!lpDetailSize) {
        log.Write(L"Error lpDetailSize\n");
        return KELV_CHECK_E_NO_SIZE;
    }
    // Stays in force until ProcMain returns, so it covers ServePrinter and the dialogs.
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed())
        return KELV_CHECK_E_REFUSED;
    // Null result pointers are answered like a buffer that is too small: the needed size is
    // written back. A host can thus ask for the size first and call again with the memory.
    if (*lpDetailSize < sizeof(GenuineCheckDetail) || !lpCheckResult || !lpDetail) {
        log.Write(L"Error CSIC_ERR_BUFFSIZE\n");
        *lpDetailSize = sizeof(GenuineCheckDetail);
        return CSIC_ERR_BUFFSIZE;
    }

    if (const int result = ServePrinter(printerName); result != 0)
        return result;
    return RunDialogs(log, printerName, *lpCheckResult, *lpDetail, exCommand);
}

} // namespace kelv
