#pragma once

// The keywords by which the model files name printer conditions. They are
// compared exactly; any other text gives None.

#include "status/status_numbers.h"

#include <string_view>

namespace kelv {

StatusNumber ConvertStatusNo(std::wstring_view keyword);
SimpleStatus ConvertSimpleStatus(std::wstring_view keyword);
NotifyItem ConvertMonitorNum(std::wstring_view keyword);

} // namespace kelv
