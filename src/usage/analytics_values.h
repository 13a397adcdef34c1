// What the analytics sender keeps in the registry, and asks of the system. Failures are silent, and registry
// redirection is taken as it is.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <cstdint>
#include <ctime>
#include <optional>

namespace kelv {

// The machine-wide key of the printer that the library serves.
CString GetPrinterRegBaseKey();

// When the last hit was sent, in seconds since 1970.
std::optional<std::int64_t> GetPrevGALogSendDate();
void SetPrevGALogSendDate();
// True when no hit is known, or the last is more than seven days old.
bool IsGALogSendDue(std::int64_t now = std::time(nullptr));

// The machine's consent to analytics; 0 without one.
DWORD GetCXGAAccepted();

// Such as "Win10x64".
CString GetOSName();
// A new UUID as 32 hexadecimal digits.
CString GetUUIDText();

struct UserProxy
{
    enum class Kind { None, Server, Script };

    Kind kind = Kind::None;
    // The script's, or the server's with its scheme. A server that is not named for https or http gives none.
    CString address{};
};

// How the user's Internet Options say to reach the internet.
UserProxy GetIEProxySetting();

// The proxy that has worked for the printer. Storing does not make the printer's key.
void SetProxySettingToReg(const CString& proxy);
CString GetProxySettingFromReg();

} // namespace kelv
