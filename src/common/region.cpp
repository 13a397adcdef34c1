/*
 * Finds the user's nation as a GEOID, first from the location set in Windows, then from the
 * locale's country code through a fixed table. Each route gives kUnknownNation when it finds
 * nothing, which is what lets the first fall through to the second. The language comes from the
 * locale alone and does not depend on the nation.
 */
#include "common/region.h"

#include "platform/numbers.h"

#include <algorithm>
#include <iterator>

namespace kelv {
namespace {

struct Country
{
    int code;
    GEOID nation;
};

constexpr Country kCountries[] = {
    {1, 244},   {2, 39},      {7, 203},   {20, 67},   {27, 209},  {30, 98},   {31, 176},  {32, 21},   {33, 84},
    {34, 217},  {36, 109},    {39, 118},  {40, 200},  {41, 223},  {43, 14},   {44, 242},  {45, 61},   {46, 221},
    {47, 177},  {48, 191},    {49, 94},   {51, 187},  {52, 166},  {54, 11},   {55, 32},   {56, 46},   {57, 51},
    {58, 249},  {60, 167},    {61, 12},   {62, 111},  {63, 201},  {64, 183},  {65, 215},  {81, 122},  {82, 134},
    {84, 251},  {86, 45},     {90, 235},  {91, 113},  {92, 190},  {212, 159}, {213, 4},   {216, 234}, {218, 148},
    {254, 129}, {263, 264},   {298, 81},  {351, 193}, {352, 147}, {353, 68},  {354, 110}, {355, 6},   {358, 77},
    {359, 35},  {370, 141},   {371, 140}, {372, 70},  {374, 7},   {375, 29},  {380, 241}, {381, 269}, {385, 108},
    {386, 212}, {389, 19618}, {420, 75},  {421, 143}, {501, 24},  {502, 99},  {503, 72},  {504, 106}, {505, 182},
    {506, 54},  {507, 192},   {591, 26},  {593, 66},  {595, 185}, {598, 246}, {673, 37},  {852, 104}, {853, 151},
    {874, 227}, {886, 237},   {960, 165}, {961, 139}, {962, 126}, {963, 222}, {964, 121}, {965, 136}, {966, 205},
    {967, 261}, {968, 164},   {971, 224}, {972, 117}, {973, 17},  {974, 197}, {976, 154}, {981, 116}, {994, 5},
    {995, 88},  {996, 130},
};

} // namespace

GEOID GeoIdOfCountryCode(int countryCode)
{
    // A linear search, so the rows need no order, but a code's first row is the one that counts.
    // Code 49 gives 94, and 999, which has no row, gives kUnknownNation.
    const auto* found = std::ranges::find(kCountries, countryCode, &Country::code);
    return found == std::end(kCountries) ? kUnknownNation : found->nation;
}

GEOID GetGeoIdFromLocaleCountry()
{
    wchar_t code[8] = {};
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, code, std::size(code)))
        return kUnknownNation;
    return GeoIdOfCountryCode(ParseInt(code));
}

GEOID CRegionHelper::GetUserNationGeoId()
{
    // Where no location is set, GetUserGeoID answers GEOID_NOT_AVAILABLE, which is -1 like
    // kUnknownNation.
    const GEOID nation = GetUserGeoID(GEOCLASS_NATION);
    return nation != kUnknownNation ? nation : GetGeoIdFromLocaleCountry();
}

int CRegionHelper::GetUserPrimaryLangId()
{
    // Drops the sublanguage: 0x0809 and 0x0409, British and American English, both give 9.
    return PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID()));
}

} // namespace kelv
