#pragma once

#include <cstdint>

namespace kelv {

// The wait reasons for which the process's model has an alert. The meter acknowledges all others by itself.
[[nodiscard]] std::uint32_t WaitReasonsWithAlerts();

} // namespace kelv
