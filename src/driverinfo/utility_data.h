#pragma once

#include "platform/cstring.h"

#include <optional>

// The driver ships its per-model XML files and images in a cabinet, which is
// unpacked on first use into the utility data folder:
// <base>\NORVO\<driver>\UT\.
namespace kelv {

// The folder, ending in a backslash, under the common application-data folder
// or else the temporary folder. Unpacks the cabinet when an XML file is
// missing. The model ID and the model data file may be empty.
std::optional<CString> GetUtilityDataPath(const CString& driverName, const CString& modelId,
                                          const CString& modelDataFile, const CString& printerName);

// Only forms the path, ending in a backslash.
[[nodiscard]] CString UtilityDataFolder(const CString& baseFolder, const CString& driverName);

[[nodiscard]] bool IsUtilityDataComplete(const CString& baseFolder, const CString& driverName);

// Makes the hidden folder and unpacks the cabinet into it.
bool PrepareUtilityData(const CString& baseFolder, const CString& driverName, const CString& modelDataFile,
                        const CString& modelId, const CString& printerName);

// Whether a file, not a folder, matches the path or pattern.
[[nodiscard]] bool HasFileMatch(const CString& pattern);

} // namespace kelv
