#pragma once

#include "common/region.h"
#include "platform/cstring.h"

namespace kelv {

// The user's country as the registry has it, unless the test value "Debug_Nation" overrides it; else kUnknownNation.
[[nodiscard]] GEOID GetNationCode();

// Finds the maker's privacy policy.
class CPrivacyPageUrl
{
public:
    // The page of that country; the United Kingdom's for a country without one.
    [[nodiscard]] static CString GetPrivacyPageUrl(GEOID nation);
};

} // namespace kelv
