#include "driverinfo/redirected_registry.h"

#include "driverinfo/audf.h"
#include "driverinfo/audf_path_finder.h"
#include "driverinfo/vif_file.h"
#include "standins/driver/driver_package.h"

#include "support/library.h"
#include "support/registry_links.h"
#include "support/rig.h"

#include <winternl.h>

#include <functional>
#include <optional>
#include <utility>

namespace kelv {
namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\NORVO\\RedirectionTest";
// The user's key that holds a link's target, and whatever a create through the link could make beside it.
constexpr wchar_t kArea[] = L"Software\\Norvo\\Elsewhere";

bool ModuleIsLoaded()
{
    return GetModuleHandleW(standin::kRegistryAccessModule) != nullptr;
}

class Redirection : public testing::Test
{
protected:
    ~Redirection() override
    {
        QOAUDFRegistry::Close();
        AudfTerm();
    }

    const standin::DriverPackage driver = standin::InstallDriver();
    const CString printer = driver.printerName.c_str();
};

TEST_F(Redirection, ValuesGoToTheModuleOnlyWhileItIsOn)
{
    ASSERT_TRUE(
        QOAUDFRegistry(HKEY_LOCAL_MACHINE, kKey, CRegistry::Mode::Create).SetDWORDValue(L"CheckProxySetting", 1));
    {
        const ScopedRedirection redirection(RedirectBy::DriverName, L"NORVO JET 400 SERIES");
        ASSERT_EQ(redirection.Result(), RedirectResult::On);
        QOAUDFRegistry key;
        EXPECT_FALSE(key.Open(kKey));
        EXPECT_TRUE(key.Create(HKEY_LOCAL_MACHINE, kKey, KEY_ALL_ACCESS));
        QOAUDFRegistry again;
        EXPECT_FALSE(again.Create(HKEY_LOCAL_MACHINE, kKey, KEY_ALL_ACCESS)) << "the key is not new";
        EXPECT_TRUE(again.IsOpen());
        EXPECT_TRUE(key.SetDWORDValue(L"CheckProxySetting", 2));
        EXPECT_TRUE(key.SetStringValue(L"BRSFileName", L"text"));
        EXPECT_STREQ(key.QueryStringValue(L"BRSFileName", L"").GetString(), L"text");
        EXPECT_TRUE(key.DeleteBrsFileName());
        EXPECT_STREQ(key.EnumValue(0).GetString(), L"CheckProxySetting");

        QOAUDFRegistry(HKEY_LOCAL_MACHINE, CString(kKey) + L"\\a\\b\\c", CRegistry::Mode::Create).CloseKey();
        EXPECT_STREQ(key.FirstSubKey().GetString(), L"a");
        EXPECT_TRUE(key.DeleteKeyTree(L"a"));
        EXPECT_TRUE(key.FirstSubKey().IsEmpty());
    }
    EXPECT_FALSE(ModuleIsLoaded());
    EXPECT_EQ(QOAUDFRegistry(HKEY_LOCAL_MACHINE, kKey).QueryCheckProxySetting(), 1u);
    EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, standin::RedirectedKey(kKey).c_str()).QueryDWORDValue(L"CheckProxySetting"),
              2u);
}

TEST_F(Redirection, AScopeLeavesItOnForWhoeverElseNeedsIt)
{
    std::optional<ScopedRedirection> first(std::in_place, RedirectBy::PrinterName, printer);
    std::optional<ScopedRedirection> second(std::in_place, RedirectBy::PrinterName, L"Another printer");
    first.reset();
    EXPECT_TRUE(ModuleIsLoaded());

    EXPECT_EQ(QOAUDFRegistry::Initialize(RedirectBy::PrinterName, printer), RedirectResult::On);
    second.reset();
    EXPECT_FALSE(ScopedRedirection(RedirectBy::PrinterName, printer).Failed());
    EXPECT_TRUE(QOAUDFRegistry::IsRedirecting());

    QOAUDFRegistry::Close();
    EXPECT_FALSE(ModuleIsLoaded());
    EXPECT_EQ(AudfRegCloseKey(HKEY_LOCAL_MACHINE), kAudfUnavailable);
    EXPECT_EQ(AudfCallEntry20(5, nullptr, nullptr), -1);
}

TEST_F(Redirection, StaysOffWithoutAModule)
{
    const auto fails = [](RedirectBy by, const CString& name) {
        return QOAUDFRegistry::Initialize(by, name) == RedirectResult::Failed && !QOAUDFRegistry::IsRedirecting();
    };
    EXPECT_TRUE(fails(static_cast<RedirectBy>(3), printer));
    EXPECT_TRUE(fails(RedirectBy::DriverName, L"Unknown"));

    // An unknown printer leaves only the module's bare name to try.
    ASSERT_TRUE(SetCurrentDirectoryW(driver.folder.c_str()));
    EXPECT_TRUE(fails(RedirectBy::PrinterName, L"Unknown"));
    SetCurrentDirectoryW(L"C:\\");

    driver.SetVifKey(kVifCommonSection, L"QOAUDF01", L"other.dll");
    EXPECT_TRUE(fails(RedirectBy::PrinterName, printer));
    driver.SetFile(L"other.dll", "not a module");
    EXPECT_TRUE(fails(RedirectBy::PrinterName, printer));
}

TEST_F(Redirection, TheModuleIsNamedByTheVifFile)
{
    const auto named = [&](const CString& path) { return std::wstring(path.GetString()).substr(driver.folder.size()); };
    driver.RemoveVifKey(kVifCommonSection, L"QOAUDF01");
    driver.SetVifKey(kVifUserModeSection, L"QOAUDF0164", L"second.dll");
    EXPECT_EQ(named(CAudfPathFinder<wchar_t>::ForPrinter(printer)), L"\\K_VHRYB5.DLL");

    driver.SetVifKey(kVifVersionSection, L"DriverType", 1);
    EXPECT_EQ(named(CAudfPathFinder<wchar_t>::ForDataFile(driver.vifFile.c_str())), L"\\second.dll");
    EXPECT_EQ(named(CAudfPathFinder<char>::ForPrinter(printer)), L"\\K_VHRYB5.DLL");

    ASSERT_TRUE(AudfInit("Norvo Jet 400"));
    EXPECT_EQ(AudfCallEntry20(5, nullptr, nullptr), 5);
    EXPECT_FALSE(AudfInit<wchar_t>(nullptr));
}

TEST_F(Redirection, AModuleThatLacksEntriesLoadsButRefusesThem)
{
    HKEY key = nullptr;
    driver.InstallFile(L"registry_access_without_20.dll", L"partial.dll");
    ASSERT_TRUE(AudfInitFromPath(driver.PathOf(L"partial.dll").c_str()));
    ASSERT_EQ(AudfRegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr), 0);
    EXPECT_EQ(AudfRegCloseKey(key), kAudfUnavailable);
    RegCloseKey(key);
    AudfTerm();

    driver.InstallFile(L"registry_access_without_19.dll", standin::kRegistryAccessModule);
    EXPECT_EQ(QOAUDFRegistry::Initialize(RedirectBy::PrinterName, printer), RedirectResult::On);
    EXPECT_FALSE(QOAUDFRegistry().Open(kKey));
}

// The module keeps HKEY_LOCAL_MACHINE in a store of the user's, where a program of the user's may make any key a link.
TEST_F(Redirection, AnElevatedProcessChangesNothingThroughALinkInTheModulesStore)
{
    const CString target = CString(kArea) + L"\\Target";
    CRegistry(HKEY_CURRENT_USER, target + L"\\child", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    CRegistry(HKEY_CURRENT_USER, target, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    const CString stored = standin::RedirectedKey(kKey).c_str();
    ASSERT_TRUE(rig::MakeRegistryLink(stored + L"\\link", target));
    const auto whole = rig::DescribeKeyTree(kArea);
    const CString link = CString(kKey) + L"\\link";
    const ScopedRedirection redirection(RedirectBy::DriverName, L"NORVO JET 400 SERIES");
    ASSERT_TRUE(
        QOAUDFRegistry(HKEY_LOCAL_MACHINE, CString(kKey) + L"\\plain\\child", CRegistry::Mode::Create).IsOpen());
    rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());

    for (const CString& path : {link, link + L"\\child"}) {
        SCOPED_TRACE(ToNarrow(path));
        QOAUDFRegistry key;
        EXPECT_FALSE(key.Create(HKEY_LOCAL_MACHINE, path, KEY_ALL_ACCESS) || key.IsOpen());
        EXPECT_FALSE(key.Open(path, KEY_SET_VALUE));
        EXPECT_TRUE(key.Open(path));
        EXPECT_EQ(key.QueryDWORDValue(L"kept"), 1u) << "reads follow links";
    }
    QOAUDFRegistry parent(HKEY_LOCAL_MACHINE, kKey, CRegistry::Mode::Open, KEY_ALL_ACCESS);
    EXPECT_FALSE(parent.DeleteKeyTree(L"link\\child"));
    EXPECT_TRUE(rig::IsRegistryLink(stored + L"\\link"));
    EXPECT_FALSE(parent.DeleteKeyTree(L"link"));
    EXPECT_TRUE(rig::IsRegistryLink(stored + L"\\link")) << "a link stays";
    EXPECT_EQ(rig::DescribeKeyTree(kArea), whole);
    EXPECT_TRUE(parent.DeleteKeyTree(L"plain")) << "the module deletes each key on its handle";
    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER, stored + L"\\plain").IsOpen());

    rig::PlayedElevation::Set(false);
    EXPECT_TRUE(QOAUDFRegistry(HKEY_LOCAL_MACHINE, link, CRegistry::Mode::Open, KEY_SET_VALUE).SetDWORDValue(L"n", 2))
        << "an unelevated process follows it";
    EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, target).QueryDWORDValue(L"n"), 2u);
}

// What a program of the user's does at the moment of its choosing: gives a link of the module's store its target, just
// before the module makes or opens the step after the link, relative to the link's handle.
struct Aiming
{
    static void Before(LPCWSTR name)
    {
        if (!link.IsEmpty() && name && CString(name) == L"b")
            rig::SetRegistryLinkTarget(std::exchange(link, {}), target);
    }
    static LSTATUS WINAPI Create(HKEY key, LPCWSTR name, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                                 LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
    {
        Before(name);
        return RegCreateKeyExW(key, name, reserved, keyClass, options, access, security, result, disposition);
    }
    static LSTATUS WINAPI Open(HKEY key, LPCWSTR name, DWORD options, REGSAM access, PHKEY result)
    {
        Before(name);
        return RegOpenKeyExW(key, name, options, access, result);
    }

    static inline CString link;
    static inline CString target;
};

TEST_F(Redirection, AnElevatedProcessChangesNothingThroughALinkOfTheStoreGivenItsTargetAfterItWasOpened)
{
    Aiming::target = CString(kArea) + L"\\Target";
    CRegistry(HKEY_CURRENT_USER, Aiming::target + L"\\b", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    const auto whole = rig::DescribeKeyTree(kArea);
    const CString stored = standin::RedirectedKey(kKey).c_str();
    const CString link = CString(kKey) + L"\\link";
    const ScopedRedirection redirection(RedirectBy::DriverName, L"NORVO JET 400 SERIES");
    const HMODULE module = GetModuleHandleW(standin::kRegistryAccessModule);
    const rig::ScopedImportPatch create(module, "RegCreateKeyExW", reinterpret_cast<void*>(&Aiming::Create));
    const rig::ScopedImportPatch open(module, "RegOpenKeyExW", reinterpret_cast<void*>(&Aiming::Open));
    ASSERT_TRUE(create.Former() && open.Former());
    rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());

    for (const bool isCreate : {true, false}) {
        SCOPED_TRACE(isCreate ? "Create" : "Open");
        rig::RemoveKeyTree(HKEY_CURRENT_USER, stored);
        ASSERT_TRUE(rig::MakeTargetlessRegistryLink(stored + L"\\link"));
        Aiming::link = stored + L"\\link";
        QOAUDFRegistry key;
        EXPECT_FALSE(isCreate ? key.Create(HKEY_LOCAL_MACHINE, link + L"\\b\\new", KEY_ALL_ACCESS)
                              : key.Open(link + L"\\b", KEY_SET_VALUE));
        key.SetDWORDValue(L"written", 1);
        Aiming::link = {};
        EXPECT_EQ(rig::DescribeKeyTree(kArea), whole);
    }
}

// A module that does not know REG_OPTION_OPEN_LINK cannot make a key for an elevated process: a step is made only once
// an open of it as itself has found it missing. A key that is there is opened following links, which needs no option,
// and shown by its name to be the key that its path names, so it is changed and deleted as before.
TEST_F(Redirection, AModuleThatRefusesToOpenAKeyAsItselfMakesNothingForAnElevatedProcess)
{
    const ScopedRedirection redirection(RedirectBy::DriverName, L"NORVO JET 400 SERIES");
    const CString plain = CString(kKey) + L"\\plain";
    ASSERT_TRUE(QOAUDFRegistry(HKEY_LOCAL_MACHINE, plain, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1));
    rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    QOAUDFRegistry parent(HKEY_LOCAL_MACHINE, kKey, CRegistry::Mode::Open, KEY_ALL_ACCESS);
    ASSERT_TRUE(parent.IsOpen());
    standin::SetRegistryAccessRefusesOpenLink(true);

    QOAUDFRegistry key;
    EXPECT_FALSE(key.Create(HKEY_LOCAL_MACHINE, CString(kKey) + L"\\new", KEY_ALL_ACCESS) || key.IsOpen());
    EXPECT_FALSE(QOAUDFRegistry(HKEY_LOCAL_MACHINE, CString(kKey) + L"\\new").IsOpen()) << "nothing was made";
    EXPECT_FALSE(key.Create(HKEY_LOCAL_MACHINE, plain, KEY_ALL_ACCESS)) << "the key is not new";
    EXPECT_TRUE(key.SetDWORDValue(L"written", 1));
    EXPECT_TRUE(key.Open(plain, KEY_ALL_ACCESS));
    EXPECT_EQ(key.QueryDWORDValue(L"written"), 1u);
    key.CloseKey();
    EXPECT_TRUE(parent.DeleteKeyTree(L"plain"));
    EXPECT_FALSE(key.Open(plain));

    rig::PlayedElevation::Set(false);
    EXPECT_TRUE(key.Create(HKEY_LOCAL_MACHINE, CString(kKey) + L"\\new", KEY_ALL_ACCESS)) << "unelevated, as before";
}

// Where a program of the user's would like the library to make or change keys: a place that only an administrator may
// change, such as Software\Policies, played by a key of the user's hive that the test watches whole.
constexpr wchar_t kGuarded[] = L"Software\\Norvo\\Policies";

// A module that follows a link whatever the options, as the threat model allows for, and a program of the user's that
// acts at a moment of its choosing: before the module makes the step "link", or while the library lists the subkeys of
// the store's key RedirectionTest and asks for the one at `listedIndex`.
struct FollowingModule
{
    static LSTATUS WINAPI Create(HKEY key, LPCWSTR name, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                                 LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
    {
        if (atCreate && name && CString(name) == L"link")
            std::exchange(atCreate, {})();
        return RegCreateKeyExW(key, name, reserved, keyClass, options & ~REG_OPTION_OPEN_LINK, access, security, result,
                               disposition);
    }
    static LSTATUS WINAPI Open(HKEY key, LPCWSTR name, DWORD options, REGSAM access, PHKEY result)
    {
        return RegOpenKeyExW(key, name, options & ~REG_OPTION_OPEN_LINK, access, result);
    }
    static NTSTATUS NTAPI Enumerate(HANDLE key, ULONG index, int informationClass, void* information, ULONG length,
                                    ULONG* resultLength)
    {
        if (atListing && index == listedIndex && rig::NameOfKey(static_cast<HKEY>(key)).EndsWith(L"\\RedirectionTest"))
            std::exchange(atListing, {})();
        return enumerate(key, index, informationClass, information, length, resultLength);
    }

    static inline std::function<void()> atCreate;
    static inline std::function<void()> atListing;
    static inline ULONG listedIndex = 0;
    static inline decltype(&Enumerate) enumerate = nullptr;
};

// The listing of the parent's subkeys is what catches a link that is already there when the module follows it anyway.
// It must not take a name that it could not read, or one that moved past it, for a step that is missing.
TEST_F(Redirection, AModuleThatFollowsLinksMakesNoKeyThroughALinkThatTheListingMisses)
{
    CRegistry(HKEY_CURRENT_USER, kGuarded, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    const auto whole = rig::DescribeKeyTree(kGuarded);
    const CString stored = standin::RedirectedKey(kKey).c_str();
    const CString link = stored + L"\\link";
    const CString missingTarget = CString(kGuarded) + L"\\Made";
    // Deleted by its name: the rig's deletion of a tree lists names of 255 characters at most.
    const CString longSibling = stored + L'\\' + CString(std::wstring(256, L'a').c_str());
    const ScopedRedirection redirection(RedirectBy::DriverName, L"NORVO JET 400 SERIES");
    const HMODULE module = GetModuleHandleW(standin::kRegistryAccessModule);
    const rig::ScopedImportPatch create(module, "RegCreateKeyExW", reinterpret_cast<void*>(&FollowingModule::Create));
    const rig::ScopedImportPatch open(module, "RegOpenKeyExW", reinterpret_cast<void*>(&FollowingModule::Open));
    const rig::ScopedImportPatch listing(GetModuleHandleW(L"kernelbase.dll"), "NtEnumerateKey",
                                         reinterpret_cast<void*>(&FollowingModule::Enumerate));
    ASSERT_TRUE(create.Former() && open.Former() && listing.Former());
    FollowingModule::enumerate = reinterpret_cast<decltype(FollowingModule::enumerate)>(listing.Former());
    rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());

    const struct
    {
        const char* what;
        std::function<void()> arrange;
    } rows[] = {
        {"a sibling before the link whose name is longer than the listing reads (Wine takes 256 characters)",
         [&] {
             ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER, longSibling, CRegistry::Mode::Create).IsOpen());
             ASSERT_TRUE(rig::MakeRegistryLink(link, missingTarget));
         }},
        {"a sibling before the link deleted as the listing comes to the link, which moves it past the listing",
         [&] {
             for (const wchar_t* sibling : {L"\\a", L"\\b"})
                 CRegistry(HKEY_CURRENT_USER, stored + sibling, CRegistry::Mode::Create);
             ASSERT_TRUE(rig::MakeRegistryLink(link, missingTarget));
             FollowingModule::listedIndex = 2;
             FollowingModule::atListing = [&] { RegDeleteKeyW(HKEY_CURRENT_USER, stored + L"\\a"); };
         }},
        {"a link made between the listing and the create, whose missing target the create makes and the check deletes",
         [&] { FollowingModule::atCreate = [&] { rig::MakeRegistryLink(link, missingTarget); }; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        rig::RemoveKeyTree(HKEY_CURRENT_USER, stored);
        ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER, stored, CRegistry::Mode::Create).IsOpen());
        row.arrange();
        QOAUDFRegistry key;
        EXPECT_FALSE(key.Create(HKEY_LOCAL_MACHINE, CString(kKey) + L"\\link\\new", KEY_ALL_ACCESS) || key.IsOpen());
        EXPECT_FALSE(FollowingModule::atListing || FollowingModule::atCreate) << "the program's moment came";
        FollowingModule::atListing = {};
        FollowingModule::atCreate = {};
        EXPECT_EQ(rig::DescribeKeyTree(kGuarded), whole) << "nothing is made where the link leads";
        rig::RemoveKeyTree(HKEY_CURRENT_USER, missingTarget);
        RegDeleteKeyW(HKEY_CURRENT_USER, longSibling);
    }
    EXPECT_TRUE(rig::RemoveKeyTree(HKEY_CURRENT_USER, stored));
}

// The same module and a link of the store that has its target from the start. Every open that this module makes
// follows the link, whatever the options, so no open of the step as itself can tell it: only the name of the key that
// an open gives, the target's, shows it.
TEST_F(Redirection, AModuleThatFollowsLinksChangesNothingThroughALinkWithATarget)
{
    const CString target = CString(kGuarded) + L"\\Target";
    rig::RemoveKeyTree(HKEY_CURRENT_USER, kGuarded);
    CRegistry(HKEY_CURRENT_USER, target + L"\\child", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    CRegistry(HKEY_CURRENT_USER, target, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    const auto whole = rig::DescribeKeyTree(kGuarded);
    const CString stored = standin::RedirectedKey(kKey).c_str();
    rig::RemoveKeyTree(HKEY_CURRENT_USER, stored);
    ASSERT_TRUE(rig::MakeRegistryLink(stored + L"\\link", target));
    const CString link = CString(kKey) + L"\\link";
    const ScopedRedirection redirection(RedirectBy::DriverName, L"NORVO JET 400 SERIES");
    const HMODULE module = GetModuleHandleW(standin::kRegistryAccessModule);
    const rig::ScopedImportPatch create(module, "RegCreateKeyExW", reinterpret_cast<void*>(&FollowingModule::Create));
    const rig::ScopedImportPatch open(module, "RegOpenKeyExW", reinterpret_cast<void*>(&FollowingModule::Open));
    ASSERT_TRUE(create.Former() && open.Former());
    rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());

    {
        QOAUDFRegistry key;
        EXPECT_FALSE(key.Create(HKEY_LOCAL_MACHINE, link + L"\\new", KEY_ALL_ACCESS));
        key.SetDWORDValue(L"written", 1);
    }
    EXPECT_EQ(rig::DescribeKeyTree(kGuarded), whole) << "a key was made in the link's target";
    {
        QOAUDFRegistry key;
        EXPECT_FALSE(key.Open(link, KEY_SET_VALUE));
        key.SetDWORDValue(L"written", 1);
    }
    EXPECT_EQ(rig::DescribeKeyTree(kGuarded), whole) << "a value was written in the link's target";
    {
        QOAUDFRegistry parent(HKEY_LOCAL_MACHINE, kKey, CRegistry::Mode::Open, KEY_ALL_ACCESS);
        EXPECT_FALSE(parent.DeleteKeyTree(L"link\\child"));
    }
    EXPECT_EQ(rig::DescribeKeyTree(kGuarded), whole) << "a key of the link's target was deleted";
    EXPECT_TRUE(rig::IsRegistryLink(stored + L"\\link"));
    rig::RemoveKeyTree(HKEY_CURRENT_USER, stored);
}

// The same module, and a link to a missing key made after the listing, just before the module's create of the step:
// the create makes the missing target, whose name shows where it is, so it is deleted again and nothing is made in it.
TEST_F(Redirection, AModuleThatFollowsLinksKeepsNoMissingTargetOfALinkMadeBeforeTheCreate)
{
    rig::RemoveKeyTree(HKEY_CURRENT_USER, kGuarded);
    CRegistry(HKEY_CURRENT_USER, kGuarded, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    const auto whole = rig::DescribeKeyTree(kGuarded);
    const CString stored = standin::RedirectedKey(kKey).c_str();
    rig::RemoveKeyTree(HKEY_CURRENT_USER, stored);
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER, stored, CRegistry::Mode::Create).IsOpen());
    const ScopedRedirection redirection(RedirectBy::DriverName, L"NORVO JET 400 SERIES");
    const HMODULE module = GetModuleHandleW(standin::kRegistryAccessModule);
    const rig::ScopedImportPatch create(module, "RegCreateKeyExW", reinterpret_cast<void*>(&FollowingModule::Create));
    const rig::ScopedImportPatch open(module, "RegOpenKeyExW", reinterpret_cast<void*>(&FollowingModule::Open));
    ASSERT_TRUE(create.Former() && open.Former());
    rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    FollowingModule::atCreate = [&] { rig::MakeRegistryLink(stored + L"\\link", CString(kGuarded) + L"\\Made"); };

    QOAUDFRegistry key;
    key.Create(HKEY_LOCAL_MACHINE, CString(kKey) + L"\\link\\new", KEY_ALL_ACCESS);
    EXPECT_FALSE(FollowingModule::atCreate) << "the program's moment came";
    FollowingModule::atCreate = {};
    key.SetDWORDValue(L"written", 1);
    key.CloseKey();
    EXPECT_EQ(rig::DescribeKeyTree(kGuarded), whole) << "a key was made and kept in the link's missing target";
    rig::RemoveKeyTree(HKEY_CURRENT_USER, stored);
    rig::RemoveKeyTree(HKEY_CURRENT_USER, CString(kGuarded) + L"\\Made");
}

// A key of the user's beside the store whose name begins with the store's root's name, with no separator after it, is
// not taken for a key of the store: a deletion below it through the module's functions is placed below the user's hive,
// where a link in it is refused, and never acts on the store's key of the same path.
TEST_F(Redirection, AKeyBesideTheStoreWhoseNameBeginsWithTheStoresIsNotPlacedInTheStore)
{
    const CString root = CString(standin::RedirectedKey(L"").c_str()).TrimRight(L"\\");
    const CString beside = root + L"X";
    const ScopedRedirection redirection(RedirectBy::DriverName, L"NORVO JET 400 SERIES");
    rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    rig::RemoveKeyTree(HKEY_CURRENT_USER, kGuarded);
    rig::RemoveKeyTree(HKEY_CURRENT_USER, beside);
    CRegistry(HKEY_CURRENT_USER, CString(kGuarded) + L"\\Target\\inner", CRegistry::Mode::Create)
        .SetDWORDValue(L"kept", 1);
    CRegistry(HKEY_CURRENT_USER, root + L"\\X\\link\\inner", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    ASSERT_TRUE(rig::MakeRegistryLink(beside + L"\\link", CString(kGuarded) + L"\\Target"));
    const auto guarded = rig::DescribeKeyTree(kGuarded);
    const auto store = rig::DescribeKeyTree(root + L"\\X");

    QOAUDFRegistry key(HKEY_CURRENT_USER, beside, CRegistry::Mode::Create, KEY_ALL_ACCESS);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_FALSE(key.DeleteKeyTree(L"link\\inner"));
    EXPECT_FALSE(key.DeleteKeyTree(L"link"));
    EXPECT_TRUE(rig::IsRegistryLink(beside + L"\\link"));
    EXPECT_EQ(rig::DescribeKeyTree(kGuarded), guarded) << "deleted through the link";
    EXPECT_EQ(rig::DescribeKeyTree(root + L"\\X"), store) << "deleted in the store";
    key.CloseKey();
    rig::RemoveKeyTree(HKEY_CURRENT_USER, beside);
    rig::RemoveKeyTree(HKEY_CURRENT_USER, root + L"\\X");
    rig::RemoveKeyTree(HKEY_CURRENT_USER, kGuarded);
}

} // namespace
} // namespace kelv
