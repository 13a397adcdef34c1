#pragma once

namespace kelv {

// Whether the caller's token lists the Administrators group, be it only for
// deny checks: this says that the user could elevate, not that the process is
// elevated.
[[nodiscard]] bool ChkUserGroup();

[[nodiscard]] bool IsLocalSystemAccount();

} // namespace kelv
