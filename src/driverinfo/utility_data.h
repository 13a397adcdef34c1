#pragma once

#include "platform/cstring.h"
#include "platform/file_trust.h"

#include <optional>

// The driver ships its per-model XML files and images in a cabinet, which is
// unpacked on first use into the utility data folder:
// <base>\NORVO\<driver>\UT\.
namespace kelv {

// The folder, ending in a backslash, under the common application-data folder
// or else the temporary folder. Unpacks the cabinet when an XML file is
// missing. The model ID, the model data file and the printer name may be
// empty; without a printer, the cabinet is the one that the information file of
// the installed driver of that name gives.
std::optional<CString> GetUtilityDataPath(const CString& driverName, const CString& modelId,
                                          const CString& modelDataFile, const CString& printerName);

// Only forms the path, ending in a backslash; empty for a driver name that is empty or not a single name (see
// IsSingleEntryName), which every function here then refuses.
[[nodiscard]] CString UtilityDataFolder(const CString& baseFolder, const CString& driverName);

// Any user of the computer can create files and folders in the common application-data folder, and owns what they
// create: another user could decide what this one's windows say and show. So a file of the utility data folder is
// used only when it, the folder and the folders up to NORVO were made by the machine or, in a process that is not
// elevated, this user (file_trust.h); any other counts as missing, and a process that is not elevated goes on to the
// temporary folder, which is the user's own. An elevated process does not look there at all: the owner would not settle
// it, since what an elevated program made there is the administrators' and yet, by the list that it takes from that
// folder, the user's to change, and a folder or file moved elsewhere on its volume keeps its owner and its list.
// This judges the folder and the two above it. A verdict on a folder that is there holds for the life of the
// process, for the rule that gave it: under the rights that the common application-data folder hands down, only its
// owner and the administrators can rename, remove or give away a trusted folder, so the path goes on naming that
// folder. Each file is judged anew on the handle that reads it (ReadTrustedFile), since another user may add one to a
// trusted folder.
[[nodiscard]] Distrust JudgeUtilityFolder(const CString& folder);

// All four XML files are there, and trusted. A poll asks this, so a verdict on a file that is there is kept too; the
// read of a file does not rely on it.
[[nodiscard]] bool IsUtilityDataComplete(const CString& baseFolder, const CString& driverName);

// Makes the hidden folder and unpacks the cabinet into it. False too when the folder, or an XML file that was there
// already, is not trusted, and without making the folder when there is no cabinet.
bool PrepareUtilityData(const CString& baseFolder, const CString& driverName, const CString& modelDataFile,
                        const CString& modelId, const CString& printerName);

// Whether a file, not a folder, matches the path or pattern.
[[nodiscard]] bool HasFileMatch(const CString& pattern);

} // namespace kelv
