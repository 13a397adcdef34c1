#pragma once

namespace kelv {

enum class OsKind { Windows2000 = 1, WindowsXP = 2, Vista = 3, Windows8 = 4, Windows7Workstation = 6, Windows10 = 7 };

// Whether the system is of that kind or later, as far as the host's manifest lets Windows say.
[[nodiscard]] bool IsOsAtLeast(OsKind kind);

} // namespace kelv
