#include "common/registry.h"
#include "support/rig.h"

namespace kelv {
namespace {

constexpr wchar_t kKey[] = L"Software\\Norvo\\Test";

TEST(Registry, CreateIsTrueOnlyForANewKeyAndAClosedKeyGivesDefaults)
{
    CRegistry key(HKEY_CURRENT_USER, kKey);
    EXPECT_FALSE(key.SetDWORDValue(L"n", 1));
    EXPECT_EQ(key.QueryDWORDValue(L"n"), 0xFFFFFFFF);
    EXPECT_EQ(key.QueryStringValue(L"s", L"default"), L"default");

    EXPECT_TRUE(key.Create(HKEY_CURRENT_USER, kKey));
    EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, kKey));
    EXPECT_TRUE(key.SetDWORDValue(L"n", 1));
    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER, kKey).SetDWORDValue(L"n", 2)) << "opened for reading";
}

TEST(Registry, ReadsIgnoreTheTypeAndRespectSizes)
{
    CRegistry key(HKEY_CURRENT_USER, kKey, CRegistry::Mode::Create);
    key.SetStringValue(L"short", L"A");
    key.SetStringValue(L"long", L"Printer");
    key.SetBinaryValue(L"unterminated", Utf16Bytes(L"ab"));
    key.SetBinaryValue(L"empty", {});

    EXPECT_EQ(key.QueryDWORDValue(L"short", 9), DWORD{'A'});
    EXPECT_EQ(key.QueryDWORDValue(L"long", 9), 9u);
    EXPECT_EQ(key.QueryStringValue(L"unterminated"), L"ab");
    EXPECT_EQ(key.QueryStringValue(L"empty", L"default"), L"default");
    EXPECT_EQ(key.QueryStringValue(L"long", L"default", 14), L"default");
    EXPECT_EQ(key.QueryStringValue(L"long", L"default", 16), L"Printer");
    EXPECT_EQ(key.QueryBinaryValue(L"unterminated"), (Bytes{'a', 0, 'b', 0}));
    EXPECT_FALSE(key.QueryBinaryValue(L"empty"));
    EXPECT_TRUE(key.IsStringValue(L"long") && key.IsBinaryValue(L"empty") && !key.IsDWORDValue(L"short"));

    wchar_t buffer[4] = {};
    EXPECT_FALSE(key.QueryValue(buffer, sizeof(buffer), L"long"));
    EXPECT_TRUE(key.QueryValue(buffer, sizeof(buffer), L"short"));
    EXPECT_STREQ(buffer, L"A");
}

TEST(Registry, AValueThatCannotBeReadGivesNoBuffer)
{
    struct Unreadable : CRegistry
    {
        Unreadable() : CRegistry(Functions, HKEY_CURRENT_USER, kKey, Mode::Create, 0) {}
        static const RegistryFunctions& Functions()
        {
            static RegistryFunctions functions = WindowsRegistry();
            functions.queryValue = [](HKEY, LPCWSTR, DWORD*, DWORD*, BYTE* data, DWORD* size) -> LSTATUS {
                *size = 8;
                return data ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
            };
            return functions;
        }
    };
    EXPECT_FALSE(Unreadable().QueryBinaryValue(L"any"));
}

TEST(Registry, EnumeratesAndDeletesTrees)
{
    CRegistry key(HKEY_CURRENT_USER, kKey, CRegistry::Mode::Create);
    for (const wchar_t* path : {L"a\\b\\c", L"a\\d", L"z"})
        CRegistry(key.Get(), path, CRegistry::Mode::Create).SetDWORDValue(L"n", 1);
    key.SetStringValue(L"name", L"data");

    CString name;
    EXPECT_EQ(key.EnumValueEx(0, name), L"data");
    EXPECT_EQ(name, L"name");
    EXPECT_EQ(key.EnumValue(1), L"");
    EXPECT_FALSE(key.DeleteKeyTree(L""));
    EXPECT_FALSE(key.DeleteKeyTree(L"missing"));
    EXPECT_TRUE(key.DeleteKeyTree(L"a"));
    EXPECT_EQ(key.EnumSubKeys(0), L"z");
    EXPECT_EQ(key.EnumSubKeys(1), L"");
}

} // namespace
} // namespace kelv
