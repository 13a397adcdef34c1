#pragma once

#include <windows.h>

namespace kelv {

inline constexpr GEOID kUnknownNation = -1;

// Where the user is and which language the user's locale has.
class CRegionHelper
{
public:
    // The nation set in Windows, else that of the locale's country, else
    // kUnknownNation.
    [[nodiscard]] static GEOID GetUserNationGeoId();
    [[nodiscard]] static int GetUserPrimaryLangId();
};

[[nodiscard]] GEOID GetGeoIdFromLocaleCountry();
// The nation of a LOCALE_ICOUNTRY code, which mostly is the telephone code.
[[nodiscard]] GEOID GeoIdOfCountryCode(int countryCode);

} // namespace kelv
