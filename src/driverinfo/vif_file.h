#pragma once

#include "platform/cstring.h"

namespace kelv {

// The full path of a driver's information file (".VIF"), given the data file
// that the spooler reports for the driver. That is either the file itself or a
// ".PPD" file beside it. Empty when there is none.
CString GetVifFileName(const CString& driverName, const CString& dataFile);

// The same, but it asks the spooler for no particular access when it has to
// read the printer's data.
CString GetVifFileNameForAudf(const CString& driverName, const CString& dataFile);

// A key of the information file that holds a name, cut to 63 characters. Empty when it is missing.
CString ReadVifName(const CString& vifFile, const wchar_t* section, const wchar_t* key);

// Sections of the information file.
inline constexpr wchar_t kVifCommonSection[] = L"CommonDrvInfo";
inline constexpr wchar_t kVifUserModeSection[] = L"User Mode Printer Driver Information";
inline constexpr wchar_t kVifVersionSection[] = L"VersionInformation";

} // namespace kelv
