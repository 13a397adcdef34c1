// What the library's users of WinHTTP share.
#pragma once

#include "platform/cstring.h"

#include <cstdint>
#include <optional>

namespace kelv {

inline constexpr wchar_t kUserAgent[] = L"Kelvora";
// For each of resolving a name, connecting, sending and receiving.
inline constexpr int kWebTimeoutMs = 120000;

struct Url
{
    CString host;
    std::uint16_t port = 0;
    CString resource; // The path and the query.
    CString fromHost; // All of the address from the host on.
    bool isSecure = false;
};

// Nothing unless it is an http or https address with a host.
std::optional<Url> CrackUrl(const CString& address);

// The proxy that a configuration script names for an address, as "http://host:port"; empty when it names none. Nothing
// when the script cannot be run.
std::optional<CString> RunProxyScript(void* session, const CString& address, const CString& scriptAddress);

} // namespace kelv
