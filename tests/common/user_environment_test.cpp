#include "common/os_version.h"
#include "common/region.h"
#include "common/text_conversion.h"
#include "common/user_account.h"
#include "support/library.h"
#include "support/rig.h"

using namespace kelv;

namespace {

void Patch(const char* name, auto* replacement)
{
    ASSERT_TRUE(rig::PatchImport(GetModuleHandleW(nullptr), name, reinterpret_cast<void*>(replacement)));
}

TEST(Region, TheUsersNationWinsOverTheLocalesCountry)
{
    Patch(
        "GetLocaleInfoW",
        +[](LCID, LCTYPE, wchar_t* code, int size) { return CString(L"81").CopyTo(code, size) ? 3 : 0; });
    Patch("GetUserGeoID", +[](GEOCLASS) { return GEOID{94}; });
    EXPECT_EQ(CRegionHelper::GetUserNationGeoId(), 94);
    Patch("GetUserGeoID", +[](GEOCLASS) { return kUnknownNation; });
    EXPECT_EQ(CRegionHelper::GetUserNationGeoId(), 122);
    EXPECT_EQ(GeoIdOfCountryCode(999), kUnknownNation);

    Patch("GetUserDefaultLCID", +[] { return LCID{0x0809}; });
    EXPECT_EQ(CRegionHelper::GetUserPrimaryLangId(), LANG_ENGLISH);
}

TEST(Text, OneRightToLeftCharacterIsEnough)
{
    EXPECT_TRUE(ContainsRightToLeftText(L"Jet \u05D0"));
    EXPECT_FALSE(ContainsRightToLeftText(L"Jet \u3042"));
    EXPECT_FALSE(ContainsRightToLeftText({}));
}

// Wine's user is an ordinary member of Administrators, on a workstation.
TEST(System, KnowsItsUserAndVersion)
{
    EXPECT_TRUE(ChkUserGroup());
    EXPECT_FALSE(IsLocalSystemAccount());
    EXPECT_TRUE(IsOsAtLeast(OsKind::Windows7Workstation));
    EXPECT_FALSE(IsOsAtLeast(OsKind{5}));
}

} // namespace
