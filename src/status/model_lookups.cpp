#include "status/model_lookups.h"

#include "app/model_manager.h"

#include <algorithm>

namespace kelv {

std::span<const tNotifyCd> InkColorRows()
{
    const auto table = GetPrinterDependInfoManager().inkColorTable;
    return {table.begin(), std::ranges::find_if(table, &tNotifyCd::IsEndRow)};
}

int GetMediaCodeValue(std::uint16_t cartridgeCode)
{
    const auto colors = InkColorRows();
    const auto row = std::ranges::find(colors, cartridgeCode, &tNotifyCd::wInkCart);
    return row == colors.end() ? 0 : row->iColorNum;
}

const tNotifyCd* GetInkColorEntry(int position)
{
    const auto colors = InkColorRows();
    return colors.empty() ? nullptr : &colors[std::clamp(position, 0, static_cast<int>(colors.size()) - 1)];
}

} // namespace kelv
