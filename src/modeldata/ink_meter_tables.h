#pragma once

#include <cstdint>

// The constant tables that tie the ink slots to their meters. Each ends with a
// row of zeros.

namespace kelv {

// The controls of one slot, and the meter commands that set its meter up and
// feed it.
struct InkConditionIDRow
{
    std::uint32_t uiCtrlID = 0;
    std::uint64_t wStyle = 0;
    std::uint64_t wProgress = 0;
    std::uint32_t iMaxLevel = 0;
    std::uint32_t uiLabelID = 0;

    bool IsEndRow() const { return uiCtrlID == 0; }
};

// The meter command that shows one bit of an ink condition word.
struct InkReportIDRow
{
    std::uint64_t ullMask = 0;
    std::uint32_t uiCtrlID = 0;
    std::uint64_t wReport = 0;
    std::uint32_t iOption0 = 0; // 1: the second error word and ICViewType2 can override the row.
    std::uint32_t iOption1 = 0;
    std::uint32_t iOption2 = 0; // The command's lParam.
    std::uint32_t iSlot = 0;    // From 1; 0 in the warning tables.

    bool IsEndRow() const { return uiCtrlID == 0; }
};

} // namespace kelv
