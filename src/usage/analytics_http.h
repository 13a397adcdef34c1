// The analytics sender's way to the internet. Each step of a call can block for two minutes.
#pragma once

#include "platform/cstring.h"

#include <optional>

namespace kelv::analytics {

// A POST without a body; true for the status 200. The proxy needs its scheme; without one, that which has worked for
// the printer is used, if any.
bool Send(const CString& url, const CString& proxy = {});

// The proxy that a configuration script chooses for an address: empty for none, nothing on failure.
std::optional<CString> GetAutoProxyServer(const CString& url, const CString& scriptUrl);

// Whether CheckConnectionServer has ever succeeded for the printer.
bool IsAlreadyCheckConnection();
void SetCheckConnectionFlg();
// Tries `target` directly and then through the user's proxy, and stores the way that works.
void CheckConnectionServer(const CString& target);

} // namespace kelv::analytics
