// The versions of the monitoring software's parts, as the about box shows them.
#pragma once

#include "driverinfo/install_paths.h"

#include <optional>

namespace kelv {

// Under HKEY_LOCAL_MACHINE: what the communication module's installer says about it.
inline constexpr wchar_t kQbapiInfoKey[] = L"Software\\NORVO\\QBAPIInfo";

// A version that cannot be found is empty; one that does not apply to this driver is nothing.
struct AboutVersions
{
    CString product{};
    CString common{};
    CString library{};
    std::optional<CString> communication{};
    std::optional<CString> install{};
    bool hasOldestModule = false;
};

[[nodiscard]] AboutVersions ReadAboutVersions(const PrinterNames& names);

// "ProductVersion" of the file's first translation; empty when it has none.
[[nodiscard]] CString GetFileProductVersion(const CString& path);

// Whether the model profile's "QOWTYPE" is "SMART".
[[nodiscard]] bool IsSmartType(const CString& profileFile, const CString& modelId);

} // namespace kelv
