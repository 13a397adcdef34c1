#pragma once

#include "kelv/cartridge_check.h"
#include "status/chip_flags.h"
#include "ui/base_dlg.h"
#include "warnings/warning_policy.h"

namespace kelv {

class CNestLog;
class CsicStatusCheck;

// The part of a host's check that is about other makers' cartridges. In a window that is never shown it reads the
// status, judges the cartridges if that is due, and warns. Where no window can be made it judges without warning.
class CPelkoWaitDlg final : public CBaseLoopDlg
{
public:
    using SlotEntries = std::array<GenuineCheckEntry, KELV_CHECK_MAX_SLOTS>;

    CPelkoWaitDlg();

    // IDCANCEL when the user cancelled the warning; else IDOK, also after an error.
    int DoModal(const CString& printerName);

    // 0, or a KELV_CHECK_E_* code.
    int Error() const { return m_error; }
    const GenuineCheckResult& Result() const { return m_result; }
    const SlotEntries& Entries() const { return m_entries; }

private:
    using CBaseLoopDlg::DoModal;

    bool Initialize();
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    std::optional<ChipFlags> ReadAndJudge(const CNestLog& log);
    void NoteCartridges(const CsicStatusCheck& check, const CNestLog& log);
    std::optional<ChipFlags> Judge(const CsicStatusCheck& check, const CNestLog& log);
    std::optional<ChipFlags> ReadChips(bool byCountry, const CNestLog& log);
    void DispError(const ChipFlags& flags);

    CString m_printerName;
    CheckDate m_today;
    CountryRule m_rule;
    bool m_hasWindow = false;
    int m_error = 0;
    GenuineCheckResult m_result{};
    SlotEntries m_entries{};
};

} // namespace kelv
