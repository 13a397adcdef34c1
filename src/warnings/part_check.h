#pragma once

#include "warnings/check_loop.h"

namespace kelv {

// The check of the maintenance parts. Nothing starts it yet, and no status reply has the two words that it judges.
class CMainteWaitDlg : public GenuineCheckLoop
{
public:
    // The bits of either word that are about maintenance parts.
    static constexpr std::uint16_t kPartBits = 0x5;

    explicit CMainteWaitDlg(HWND owner = nullptr);

    // The parts of another maker. Only the first is ever flagged: by bit 0 of either byte, if `mask` has that bit.
    [[nodiscard]] static ChipFlags CheckMainteGenuineErr(std::uint16_t genuineResult, std::uint16_t mask);

protected:
    struct PartStatus
    {
        std::uint32_t replaceWord = FlagField::kAbsent; // The parts that the printer wants checked.
        std::uint32_t genuineResult = FlagField::kAbsent;
    };

    std::optional<Finding> Judge(const CsicStatusCheck& check, const CNestLog& log) override;
    std::optional<Finding> JudgeParts(PartStatus status);
};

} // namespace kelv
