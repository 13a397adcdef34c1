#pragma once

#include "platform/cstring.h"

#include <windows.h>

// The driver's settings. They are named like values under HKEY_LOCAL_MACHINE,
// but come from the registry image in the driver's model data file, never from
// the registry. Nothing is cached, so every read parses that file again: load
// one CVifRegistry to read many values. A value that is missing or of the other
// type gives "" or kNoDriverValue.
namespace kelv {

inline constexpr int kNoDriverValue = -1;

// "Software\NORVO\KELV3\Driver\<driver name>", which holds most settings.
CString KelvDriverKey(const CString& driverName);

CString ReadDriverRegString(const CString& printerName, const CString& keyPath, const CString& valueName);
int ReadDriverRegInt(const CString& printerName, const CString& keyPath, const CString& valueName);

// By the name of an installed driver, for which no printer need exist.
CString ReadDriverRegString2(const CString& driverName, const CString& keyPath, const CString& valueName);
int ReadDriverRegInt2(const CString& driverName, const CString& keyPath, const CString& valueName);

// Through a printer that the caller has open.
CString ReadDriverRegStringForPrinter(HANDLE printer, const CString& printerName, const CString& keyPath,
                                      const CString& valueName);
int ReadDriverRegIntForPrinter(HANDLE printer, const CString& printerName, const CString& keyPath,
                               const CString& valueName);

// By the path of the driver's information file.
CString ReadDriverRegStringFromVif(const CString& vifFile, const CString& keyPath, const CString& valueName);
int ReadDriverRegIntFromVif(const CString& vifFile, const CString& keyPath, const CString& valueName);

bool CanLoadDriverRegistry(const CString& printerName);

// A key of an ordinary section of the printer's model data file. A text is cut
// to 127 characters.
int ReadDriverIniInt(const CString& printerName, const CString& section, const CString& key);
CString ReadDriverIniString(const CString& printerName, const CString& section, const CString& key);
CString ReadDriverIniStringForPrinter(HANDLE printer, const CString& printerName, const CString& section,
                                      const CString& key);

// Empty when the printer's driver cannot be found.
CString GetDriverNameString(const CString& printerName);
CString GetDriverKeyPath(const CString& printerName);
CString GetDriverMenuKeyPath(const CString& printerName);

CString GetKelvCommonKeyPath();

// Knows only 2 (Windows XP) and 3 (Vista); false for any other kind.
bool IsOsVersionAtLeast(int kind);

} // namespace kelv
