/*
 * Judges the cartridges during WM_INITDIALOG of a hidden dialog and leaves an error code, a result
 * and one entry per slot for the caller to fetch after DoModal. ReadAndJudge notes the cartridges
 * and has Judge decide whether a check is due and which slots are flagged; DispError records the
 * flags and warns. Judge also sets m_rule, from which DispError picks the warning, so it has to
 * run first. An empty optional on this path means that nothing was judged, whereas clear flags
 * mean that the cartridges were judged and passed.
 */
#include "warnings/host_check_loop.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/nation.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "platform/guard.h"
#include "printer/stored_cartridge_codes.h"
#include "status/chip_vendor_check.h"
#include "status/resource_ids.h"
#include "warnings/ink_warnings.h"

namespace kelv {
namespace {

// NoteCartridges uses one slot number for the printer's ink records and for the host's entries, so
// both arrays need the same bound.
static_assert(KELV_CHECK_MAX_SLOTS == kMaxInkSlots);

// An LfpA3 model gets the standard table whatever the switches say. Without model data the table
// from the switches stands.
CountryTable TableOfModel(const WarningSwitches& switches)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return xml && xml->commonInfo.PRINTER_MODEL == PrinterCategory::LfpA3 ? CountryTable::Standard : switches.table;
}

void StoreCartridgeCodes(const CPrinterStatus& status)
{
    Bytes codes = status.GetInkStatus(InkValue::CartridgeCode);
    // Cuts or pads the list, so that both stores below get exactly kMaxInkSlots codes however many
    // the printer reported.
    codes.resize(kMaxInkSlots);
    if (IsDependInfoExtFlag())
        SetCartridgeCodeToReg(codes);
    if (KeepsAllCartridgeCodes())
        SetAllCartridgeCodesToReg(codes);
}

const wchar_t* NameOfAnswer(int answer)
{
    if (answer == IDOK)
        return L"IDOK";
    return answer == IDCANCEL ? L"IDCANCEL" : L"OtherID";
}

} // namespace

CPelkoWaitDlg::CPelkoWaitDlg() : CBaseLoopDlg(IDD_HIDDEN_WORKER, nullptr) {}

int CPelkoWaitDlg::DoModal(const CString& printerName)
{
    const CNestLog log(L"CPelkoWaitDlg::DoModal");
    log.Write(L"PrinterName = %s\n", printerName);
    m_printerName = printerName;
    if (!Initialize())
        return IDOK;

    DoModal();
    // WindowProc sets the flag on WM_INITDIALOG, so a clear flag here means that no dialog came
    // up. The same handler is then run directly; with the flag clear, the status checks go without
    // a window and DispError stops before the warning.
    if (!m_hasWindow) {
        log.Write(L"Failed to create dialog window\n");
        OnInitDialog();
    }
    return static_cast<int>(m_result.nCmd);
}

bool CPelkoWaitDlg::Initialize()
{
    // Everything a former run left is reset, so the object can be used again. An empty name sets
    // the error here, and DoModal returns before any status is read.
    m_error = m_printerName.IsEmpty() ? KELV_CHECK_E_NO_PRINTER_NAME : 0;
    m_hasWindow = false;
    m_result = {.bLogoError = FALSE, .nCmd = IDOK};
    m_entries = {};
    m_today = GetCurrentDate();
    return m_error == 0;
}

INT_PTR CPelkoWaitDlg::WindowProc(HWND, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // Has to be set before OnInitDialog, which decides by it whether a window can be used and a
    // warning shown.
    m_hasWindow = true;
    // The lambda itself yields true, so false can come from the guard alone. The loop is ended
    // below in either case.
    if (!GuardExport(false, [&] { return OnInitDialog(), true; }))
        m_error = KELV_CHECK_E_FAILED;
    EndDialog(static_cast<int>(m_result.nCmd));
    return TRUE;
}

void CPelkoWaitDlg::OnInitDialog()
{
    const CNestLog log(L"CPelkoWaitDlg::OnInitDialog");
    if (const auto flags = ReadAndJudge(log))
        DispError(*flags);
}

// The channel is closed again before a warning waits for the user.
std::optional<ChipFlags> CPelkoWaitDlg::ReadAndJudge(const CNestLog& log)
{
    CsicStatusCheck check;
    if (!m_hasWindow)
        check.RunWithoutWindow();
    if (const int result = check.CheckPrnStatus(m_printerName); result != chip_check::kDone) {
        log.Write(L"Error CsicStatusCheck : %d\n", result);
        // The host gets this one code for whatever went wrong; the exact result is in the trace.
        m_error = KELV_CHECK_E_NO_STATUS;
        return std::nullopt;
    }
    // Done before judging, so the entries hold the codes even when no check is due.
    NoteCartridges(check, log);
    return Judge(check, log);
}

void CPelkoWaitDlg::NoteCartridges(const CsicStatusCheck& check, const CNestLog& log)
{
    const CPrinterStatus& status = *check.Status();
    StoreCartridgeCodes(status);
    for (int slot = 0; slot < ChipSlotCount(); ++slot) {
        const InkSlot& ink = status.GetStatusRecord().inks[slot];
        GenuineCheckEntry& entry = m_entries[slot];
        // The host gets the low 8 bits: a code of 0x0123 becomes 0x23.
        entry.m1 = LOBYTE(ink.cartridgeCode);
        entry.m2 = LOBYTE(ink.colorCode);
        log.Write(L"Ink field m1 = %#x, m2 = %#x\n", entry.m1, entry.m2);
    }
}

// Unlike a waiting job's check, this one makes no exception for a large-format printer's first warning.
std::optional<ChipFlags> CPelkoWaitDlg::Judge(const CsicStatusCheck& check, const CNestLog& log)
{
    const WarningSwitches switches = ReadWarningSwitches(GetApp().baseInfo.profileName);
    log.Write(switches.byCountry ? L"MKIWT On\n" : L"MKIWT Off\n");
    const GEOID nation = switches.byCountry ? GetNationCode() : kUnknownNation;
    log.Write(L"GeoID = %#x\n", nation);
    m_rule = GetWrType(nation, TableOfModel(switches));

    // Tests the nation and not the switch, so an unknown nation is treated as if the switch were
    // off.
    const bool byCountry = nation != kUnknownNation;
    const std::uint32_t rcCode = check.GetRcCodeParams().value;
    // With a country, either the printer's code or the timing since the last accepted warning
    // makes the check due. Without one, the presence of the code decides and the stored date plays
    // no part.
    const bool isDue = byCountry ? RcCodeAsksForCheck(rcCode, GetDependXmlFlagWord()) ||
                                       CheckWrTiming(m_rule.timing, m_today, GetLastCheckDate(kInkLastCheck))
                                 : rcCode != FlagField::kAbsent;
    if (!isDue)
        return std::nullopt;

    // Flags in the status come first. When they are absent, models from
    // kFirstYearWithoutVendorCheck on pass with clear flags, and for older ones the chips are
    // read.
    if (const FlagField logos = check.GetLogoFlagParams(); logos.value != FlagField::kAbsent)
        return byCountry ? check.GetLogoResult() : CheckLOGOflagErr(logos);
    return GetApp().modelYear >= kFirstYearWithoutVendorCheck ? ChipFlags{} : ReadChips(byCountry, log);
}

// Unreadable chips are an error only when it was the printer that asked for the check.
std::optional<ChipFlags> CPelkoWaitDlg::ReadChips(bool byCountry, const CNestLog& log)
{
    CsicIIStatusCheck check(GetApp().baseInfo.profileName);
    if (!m_hasWindow)
        check.RunWithoutWindow();
    const auto options =
        byCountry ? ChipCheckOptions{} : ChipCheckOptions{.mode = CsicStatusCheck::Mode::ByRcCode, .rcFallback = true};
    if (const int result = check.CheckComInkStatus(m_printerName, options); result != chip_check::kDone) {
        log.Write(L"Error CsicIIStatusCheck : %d\n", result);
        if (!byCountry)
            m_error = KELV_CHECK_E_CHIPS_UNREADABLE;
        return std::nullopt;
    }
    if (!byCountry)
        log.Write(L"Exit CPelkoWaitDlg::OnResultQBStatus\n");
    return check.GetLogoResult();
}

void CPelkoWaitDlg::DispError(const ChipFlags& flags)
{
    const CNestLog log(L"CPelkoWaitDlg::DispError");
    for (int slot = 0; slot < ChipSlotCount(); ++slot) {
        m_entries[slot].bLogoError = flags[slot];
        // Gathered with OR, so one flagged slot is enough for the whole result. Entries past the
        // slot count keep the zeros from Initialize.
        m_result.bLogoError |= m_entries[slot].bLogoError;
    }
    log.Write(m_result.bLogoError ? L"Check result : logo error occured\n" : L"Check result : all OK\n");
    // The flags are already recorded at this point, so a run without a window still reports them
    // to the host.
    if (!m_result.bLogoError || !m_hasWindow)
        return;

    std::unique_ptr<WarningDlg> warning;
    const int answer =
        RunFirstWarning(InkWarningsFor(m_rule.display),
                        {.flags = flags, .offersHelp = m_rule.offersHelp, .forwardTarget = m_hWnd}, warning);
    log.Write(L"Warning result : iRet = %s\n", NameOfAnswer(answer));
    // Any answer other than IDCANCEL leaves nCmd at IDOK and stores the day, which puts off the
    // next warning that depends on timing.
    if (answer == IDCANCEL)
        m_result.nCmd = IDCANCEL;
    else
        SetLastCheckDate(kInkLastCheck, m_today);
}

} // namespace kelv
