#pragma once

// What the smart-ordering link tells about a printer's use, and the consent on which that depends. Consent is kept for
// the machine, in a key named after the printer's serial ID.

#include "platform/cstring.h"

#include <windows.h>

#include <optional>

namespace kelv {

class CPrinterStatus;

// 1: the user agreed; 0: the user declined.
inline constexpr wchar_t kAcceptValue[] = L"Accept";

// The path of that key, among the redirected ones. Nothing for an empty ID, or one that would name another key.
[[nodiscard]] std::optional<CString> SerialIdKey(const CString& serialId);

// Whether the printer's RID is one of those whose users are asked for consent.
[[nodiscard]] bool IsConsentRegion();

// Whether the model and the region have such parameters, and the user has agreed to their being sent.
[[nodiscard]] bool IsAddTremaxParameterForVRK(const CString& serialId);

// The driver's version in the form 01.02.00.00. Nothing when the printer has no driver information file.
[[nodiscard]] std::optional<CString> GetDriverVer();

// As the number yyyymmdd, if the printer has been asked before.
[[nodiscard]] std::optional<DWORD> GetFirstPrintDateFromReg(const CString& serialId, const CString& printerName);

// The supplies, then "&MTTP=..&CTTP=..&FPD=..&DV=..&SN=..". Reads the printer's MIB.
[[nodiscard]] CString BuildPrinterParameters(const CString& printerName, const CPrinterStatus& status,
                                             const CString& serialId);

} // namespace kelv
