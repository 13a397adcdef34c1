/*
 * Checks how a country code is found in the user's registry, which privacy page it leads to, and
 * how two characters become a byte. The first test depends on its order, as its later reads see
 * the values written before them.
 */
#include "common/nation.h"
#include "common/registry.h"
#include "platform/numbers.h"
#include "support/rig.h"

namespace kelv {
namespace {

TEST(Nation, TheTestValueOverridesTheUsersLocation)
{
    CRegistry geo(HKEY_CURRENT_USER, L"Control Panel\\International\\Geo", CRegistry::Mode::Create);
    CRegistry debug(HKEY_CURRENT_USER, L"Software\\Norvo\\KELV3\\Debug", CRegistry::Mode::Create);
    geo.DeleteValue(L"Nation");
    EXPECT_EQ(GetNationCode(), kUnknownNation);
    geo.SetStringValue(L"Nation", L"244");
    debug.SetStringValue(L"Debug_Nation", L"");
    EXPECT_EQ(GetNationCode(), 244);
    debug.SetStringValue(L"Debug_Nation", L"94");
    EXPECT_EQ(GetNationCode(), 94);
}

TEST(Nation, ACountryWithoutAPrivacyPageGetsTheBritishOne)
{
    EXPECT_EQ(CPrivacyPageUrl::GetPrivacyPageUrl(94), L"https://de.norvo.example/legal/privacy");
    EXPECT_EQ(CPrivacyPageUrl::GetPrivacyPageUrl(35), L"http://bg.norvo.example/legal/privacy");
    EXPECT_EQ(CPrivacyPageUrl::GetPrivacyPageUrl(271), L"http://rs.norvo.example/legal/privacy");
    for (const GEOID nation : {242, 244, 0, -1})
        EXPECT_EQ(CPrivacyPageUrl::GetPrivacyPageUrl(nation), L"https://uk.norvo.example/legal/privacy");
}

TEST(HexToByte, TakesTwoDigitsOfItsBase)
{
    // Only the first two digits count: 7 * 16 + 15 gives 0x7F, and the 0 after them is left.
    EXPECT_EQ(HexToByte(L"7f0", 16), 0x7F);
    EXPECT_EQ(HexToByte(L"42", 10), 42);
    // Base 8 is refused although 11 would be valid in it.
    for (const auto& [text, base] : {std::pair{L"7g", 16}, {L"4a", 10}, {L"7", 16}, {L"11", 8}})
        EXPECT_FALSE(HexToByte(text, base));
}

} // namespace
} // namespace kelv
