#pragma once

#include "platform/cstring.h"

namespace kelv {

// The full path of a driver's information file (".VIF"), given the data file
// that the spooler reports for the driver. That is either the file itself or a
// ".PPD" file beside it. Empty when there is none.
CString GetVifFileName(const CString &driverName, const CString &dataFile);

// The same, but it asks the spooler for no particular access when it has to
// read the printer's data.
CString GetVifFileNameForAudf(const CString &driverName,
                              const CString &dataFile);

// Sections of the information file.
inline constexpr wchar_t kVifCommonSection[] = L"CommonDrvInfo";
inline constexpr wchar_t kVifUserModeSection[] =
    L"User Mode Printer Driver Information";
inline constexpr wchar_t kVifVersionSection[] = L"VersionInformation";

} // namespace kelv
