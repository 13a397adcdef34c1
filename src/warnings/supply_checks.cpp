/*
 * Judges ink cartridges and maintenance boxes for the shared check loop. Each Judge first decides
 * whether a check is due, then takes the flags from the status if it carries them and otherwise
 * has JudgeChips read the chips. It returns the flags with the warnings for the country's display
 * type, or nothing when no check is due or the chips cannot be read.
 */
#include "warnings/supply_checks.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/nation.h"
#include "common/region.h"
#include "common/trace_log.h"
#include "printer/warning_switches.h"
#include "status/chip_vendor_check.h"
#include "status/resource_ids.h"
#include "warnings/box_warnings.h"
#include "warnings/ink_warnings.h"

namespace kelv {
namespace {

using Mode = CsicStatusCheck::Mode;
using ChipResult = const ChipFlags& (CsicIIStatusCheck::*)() const;

// For a status without verdicts. Nothing when the chips cannot be read.
std::optional<ChipFlags> JudgeChips(const CString& printerName, const CString& modelDataFile, Mode mode,
                                    ChipResult verdicts, const CNestLog& log)
{
    // From this model year on no chip is read. The caller gets default flags, not an empty
    // optional, so it still returns a Finding.
    if (GetApp().modelYear >= kFirstYearWithoutVendorCheck)
        return ChipFlags{};
    CsicIIStatusCheck check(modelDataFile);
    if (const int result = check.CheckComInkStatus(printerName, {.mode = mode}); result != 0) {
        log.Write(L"Error CsicIIStatusCheck : %d\n", result);
        return std::nullopt;
    }
    // The member pointer lets ink and boxes share this reading. The flags are copied into the
    // result before `check`, which owns them, is destroyed.
    return (check.*verdicts)();
}

TimingOptions ModelTiming()
{
    return {.firstIsDue = GetApp().profile.PrinterCategoryLFP != 0};
}

} // namespace

CCsicWaitDialog::CCsicWaitDialog()
    : GenuineCheckLoop({L"CCsicWaitDialog", kInkLastCheck, ChipSlotCount}, IDD_HIDDEN_WORKER)
{
}

std::optional<GenuineCheckLoop::Finding> CCsicWaitDialog::Judge(const CsicStatusCheck& check, const CNestLog& log)
{
    const WarningSwitches switches = ReadWarningSwitches(m_modelDataFile);
    // A model that does not go by country and a country that cannot be determined both end as
    // kUnknownNation, so the one test below covers them.
    const GEOID nation = switches.byCountry ? GetNationCode() : kUnknownNation;
    const bool byCountry = nation != kUnknownNation;
    const CountryRule rule = GetWrType(nation, switches.table);

    const std::uint32_t rcCode = check.GetRcCodeParams().value;
    // By country, the timing is asked only if the printer's code does not already call for a
    // check. Otherwise the mere presence of the code makes the check due.
    const bool isDue = byCountry
                           ? RcCodeAsksForCheck(rcCode, GetDependXmlFlagWord()) || IsDue(rule.timing, ModelTiming())
                           : rcCode != FlagField::kAbsent;
    if (!isDue)
        return std::nullopt;

    std::optional<ChipFlags> flags;
    // Flags in the status spare the reading of the chips. By country the ready verdicts are used;
    // otherwise CheckLOGOflagErr judges the raw field. JudgeChips gets the mode that matches the
    // same distinction.
    if (const FlagField logos = check.GetLogoFlagParams(); logos.value != FlagField::kAbsent)
        flags = byCountry ? check.GetLogoResult() : CheckLOGOflagErr(logos);
    else
        flags = JudgeChips(m_printerName, m_modelDataFile, byCountry ? Mode::AllCartridges : Mode::ByRcCode,
                           &CsicIIStatusCheck::GetLogoResult, log);
    if (!flags)
        return std::nullopt;
    return Finding{*flags, InkWarningsFor(rule.display, switches.fy12Form), rule.offersHelp};
}

CMBoxWaitDialog::CMBoxWaitDialog()
    : GenuineCheckLoop({L"CMBoxWaitDialog", kBoxLastCheck, MaintenanceBoxCount}, IDD_HIDDEN_WORKER)
{
}

std::optional<GenuineCheckLoop::Finding> CMBoxWaitDialog::Judge(const CsicStatusCheck& check, const CNestLog& log)
{
    const GEOID nation = GetNationCode();
    if (nation == kUnknownNation)
        return std::nullopt;
    const WarningSwitches switches = ReadWarningSwitches(m_modelDataFile);
    const CountryRule rule = GetWrType(nation, switches.table);
    // Timed in days as the ink's warning is (see CheckWrTiming), not by whole years.
    if (!RcCodeAsksForCheck(check.GetHeader2AParams().value, GetDependXmlBitMask()) &&
        !IsDue(rule.timing, ModelTiming()))
        return std::nullopt;

    // The country is known at this point, so there is no ByRcCode case as there is for ink.
    const auto flags =
        check.GetMBLogoFlagParams().value != FlagField::kAbsent
            ? check.GetMBLogoResult()
            : JudgeChips(m_printerName, m_modelDataFile, Mode::AllCartridges, &CsicIIStatusCheck::GetMBLogoResult, log);
    if (!flags)
        return std::nullopt;
    if (rule.display != CSICDISPTYPE_DEFAULT)
        log.Write(L"CSICDISPTYPE_%d == m_dwDispType\n", rule.display + 1);
    return Finding{*flags, BoxWarningsFor(rule.display, switches.fy12Form), rule.offersHelp};
}

} // namespace kelv
