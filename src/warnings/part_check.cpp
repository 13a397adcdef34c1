/*
 * Decides whether a check of the maintenance parts is due, and which parts and warnings it leads
 * to. Judge passes the status's result to JudgeParts, which looks up the country's rule, tests
 * whether a check is due and builds the Finding. It returns nothing when no check is due, but an
 * empty Finding when one is due and there is no result to judge.
 */
#include "warnings/part_check.h"

#include "common/nation.h"
#include "common/trace_log.h"
#include "status/chip_status_check.h"
#include "warnings/part_warnings.h"

namespace kelv {

CMainteWaitDlg::CMainteWaitDlg(HWND owner)
    : GenuineCheckLoop({L"CMainteWaitDlg", kMaintenancePartLastCheck, [] { return kMaintenancePartCount; }},
                       IDD_PART_CHECK, owner)
{
}

ChipFlags CMainteWaitDlg::CheckMainteGenuineErr(std::uint16_t genuineResult, std::uint16_t mask)
{
    const CNestLog log(L"CMainteWaitDlg::CheckMainteGenuineErr");
    log.Write(L"Genuine result = %#x, mask = %#x\n", genuineResult, mask);
    // The two bytes are folded into one, so 0x0100 with mask 0x5 gives 1 and flags the first part,
    // while 0x0004 gives 0.
    return {((LOBYTE(genuineResult) | HIBYTE(genuineResult)) & mask & 1) != 0};
}

std::optional<GenuineCheckLoop::Finding> CMainteWaitDlg::Judge(const CsicStatusCheck& check, const CNestLog&)
{
    // With replaceWord left absent, only the country's timing can make this check due.
    return JudgeParts({.genuineResult = check.GetGenuineResult()});
}

std::optional<GenuineCheckLoop::Finding> CMainteWaitDlg::JudgeParts(PartStatus status)
{
    const GEOID nation = ReadWarningSwitches(m_modelDataFile).byCountry ? GetNationCode() : kUnknownNation;
    const CountryRule rule = GetWrType(nation, CountryTable::Standard);
    const bool isAskedFor = status.replaceWord != FlagField::kAbsent && (status.replaceWord & kPartBits) != 0;
    if (!isAskedFor && !IsDue(rule.timing, {.knowsTwoMonths = false}))
        return std::nullopt;
    if (status.genuineResult == FlagField::kAbsent)
        return Finding{};

    m_hParentWnd = m_hWnd; // This check passes a wait notice on to no other window.
    // Without a known country the printer's own request is the mask: a request of 0x4 makes the
    // check due but flags nothing.
    const std::uint16_t mask = nation != kUnknownNation ? kPartBits : LOWORD(status.replaceWord);
    return Finding{CheckMainteGenuineErr(LOWORD(status.genuineResult), mask), PartWarningsFor(rule.display, nation),
                   rule.offersHelp};
}

} // namespace kelv
