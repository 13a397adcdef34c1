#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/format.h"
#include "support/library.h"
#include "support/registry_links.h"
#include "support/rig.h"

#include <functional>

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

// A path whose steps a test makes links, one at a time.
constexpr wchar_t kPath[] = L"a\\b\\c";
constexpr const wchar_t* kLinkedSteps[] = {L"a", L"a\\b", L"a\\b\\c"};

// One of the user's key trees elsewhere, to which a step of kPath below `base` is a link. It holds what follows any
// step of kPath, so that the rest of the path leads on into it.
struct LinkedTree
{
    LinkedTree(int number, const CString& linkedStep)
        : base(FormatText(L"Software\\Norvo\\Links%d", number)),
          target(FormatText(L"Software\\Norvo\\Target%d", number))
    {
        for (const wchar_t* key : {L"", L"\\b", L"\\b\\c", L"\\c"}) {
            CRegistry(HKEY_CURRENT_USER, target + key, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
            CRegistry(HKEY_CURRENT_USER, target + key + L"\\child", CRegistry::Mode::Create);
        }
        EXPECT_TRUE(rig::MakeRegistryLink(base + L'\\' + linkedStep, target));
        whole = rig::DescribeKeyTree(target);
    }

    bool IsWhole() const { return rig::DescribeKeyTree(target) == whole; }
    CString Path() const { return base + L'\\' + kPath; }

    CString base;
    CString target;
    std::vector<CString> whole;
};

constexpr REGSAM kWritingRights[] = {KEY_SET_VALUE, KEY_CREATE_SUB_KEY, KEY_CREATE_LINK, DELETE,
                                     WRITE_DAC,     WRITE_OWNER,        KEY_WRITE,       KEY_ALL_ACCESS};

TEST(RegistryLinks, AnElevatedProcessChangesNothingThroughALinkInAnyStepAndReadsFollowIt)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    int number = 0;
    for (const wchar_t* step : kLinkedSteps) {
        SCOPED_TRACE(ToNarrow(step));
        const LinkedTree tree(number++, step);
        CRegistry key;
        EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, tree.Path() + L"\\new"));
        EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, tree.Path()) || key.IsOpen());
        for (const REGSAM access : kWritingRights)
            EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, tree.Path(), access)) << access;
        ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, tree.Path())) << "reads follow links";
        EXPECT_EQ(key.QueryDWORDValue(L"kept"), 1u);
        EXPECT_THAT(
            rig::TraceLogText(),
            rig::HasText(FormatText(L"The registry key %s\\%s is a link, and is not followed\n", tree.base, step)));

        CRegistry base(HKEY_CURRENT_USER, tree.base, CRegistry::Mode::Create);
        EXPECT_FALSE(base.DeleteKeyTree(kPath)) << "a link in any step refuses the deletion";
        EXPECT_TRUE(rig::IsRegistryLink(tree.base + L'\\' + step)) << "and stays";
        EXPECT_TRUE(tree.IsWhole());
    }
}

TEST(RegistryLinks, AnElevatedDeletionStopsAtALinkInsideTheTreeAndDeletesNothingBelowAKeyOpenedForReading)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const LinkedTree tree(0, kPath);
    CRegistry(HKEY_CURRENT_USER, tree.base + L"\\a\\d", CRegistry::Mode::Create).SetDWORDValue(L"gone", 1);
    CRegistry base(HKEY_CURRENT_USER, tree.base, CRegistry::Mode::Create);
    EXPECT_FALSE(base.DeleteKeyTree(L"a"));
    EXPECT_TRUE(rig::IsRegistryLink(tree.base + L'\\' + kPath)) << "the link stays";
    EXPECT_TRUE(tree.IsWhole());
    // The rest of the tree goes once the link is gone.
    ASSERT_TRUE(rig::RemoveKeyTree(HKEY_CURRENT_USER, tree.base + L'\\' + kPath));
    EXPECT_TRUE(base.DeleteKeyTree(L"a"));
    EXPECT_EQ(base.EnumSubKeys(0), L"");
    EXPECT_TRUE(tree.IsWhole());

    // Opened through the link, as a read may be: its subkeys are the target's.
    const LinkedTree other(1, L"a");
    CRegistry reader(HKEY_CURRENT_USER, other.base + L"\\a");
    ASSERT_EQ(reader.QueryDWORDValue(L"kept"), 1u);
    EXPECT_FALSE(reader.DeleteKeyTree(L"b"));
    EXPECT_TRUE(other.IsWhole());
}

// Windows' own functions, with the user's program acting at a moment of its choosing: before the open or create of a
// step named `name`, by one that follows links or by one that opens a link as itself. A create may also drop
// REG_OPTION_OPEN_LINK, which RegCreateKeyExW does not document among its options, as a Windows that ignored it would.
struct PlayedRegistry : CRegistry
{
    struct Moment
    {
        const wchar_t* name;
        bool followsLinks;
    };

    PlayedRegistry() : CRegistry(Functions) {}

    static const RegistryFunctions& Functions()
    {
        static const RegistryFunctions functions = [] {
            RegistryFunctions table = WindowsRegistry();
            table.openKey = [](HKEY key, LPCWSTR name, DWORD options, REGSAM access, PHKEY result) -> LSTATUS {
                ActBefore(name, options);
                return RegOpenKeyExW(key, name, options, access, result);
            };
            table.createKey = [](HKEY key, LPCWSTR name, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                                 LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) -> LSTATUS {
                ActBefore(name, options);
                if (createsFollowLinks)
                    options &= ~REG_OPTION_OPEN_LINK;
                return RegCreateKeyExW(key, name, reserved, keyClass, options, access, security, result, disposition);
            };
            return table;
        }();
        return functions;
    }

    static void ActBefore(LPCWSTR name, DWORD options)
    {
        const bool followsLinks = (options & REG_OPTION_OPEN_LINK) == 0;
        if (act && name && CString(name) == moment.name && followsLinks == moment.followsLinks)
            std::exchange(act, {})();
    }

    static inline Moment moment{};
    static inline std::function<void()> act;
    static inline bool createsFollowLinks = false;
};

// A link key is a link from when it is made, but its target may come at any moment: after its value was read, and
// before the step after it is opened relative to its handle, which follows the link whatever the options, or before
// an open that follows links shows what it is.
TEST(RegistryLinks, AnElevatedProcessChangesNothingThroughALinkGivenItsTargetAfterItWasOpened)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString base = L"Software\\Norvo\\Racing";
    const CString target = L"Software\\Norvo\\RacingTarget";
    constexpr PlayedRegistry::Moment kMoments[] = {{L"b", false}, {L"a", true}};
    for (const PlayedRegistry::Moment& moment : kMoments) {
        for (const bool isCreate : {true, false}) {
            SCOPED_TRACE(ToNarrow(FormatText(L"%s %s", isCreate ? L"Create" : L"Open", moment.name)));
            rig::RemoveKeyTree(HKEY_CURRENT_USER, base);
            CRegistry(HKEY_CURRENT_USER, target + L"\\b", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
            const auto whole = rig::DescribeKeyTree(target);
            ASSERT_TRUE(rig::MakeTargetlessRegistryLink(base + L"\\a"));
            PlayedRegistry::moment = moment;
            PlayedRegistry::act = [&] { rig::SetRegistryLinkTarget(base + L"\\a", target); };

            PlayedRegistry key;
            EXPECT_FALSE(isCreate ? key.Create(HKEY_CURRENT_USER, base + L"\\a\\b\\new")
                                  : key.Open(HKEY_CURRENT_USER, base + L"\\a\\b", KEY_SET_VALUE));
            key.SetDWORDValue(L"written", 1);
            PlayedRegistry::act = {};
            EXPECT_EQ(rig::DescribeKeyTree(target), whole);
            EXPECT_THAT(rig::TraceLogText(), rig::HasText(base + L"\\a cannot be told from a link, and is not used\n"));
        }
    }
}

// A create that followed a link lands on its target, where the link's value is not; the target's name tells it.
TEST(RegistryLinks, AnElevatedCreateThatLandsOnALinksTargetIsRefused)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    PlayedRegistry::createsFollowLinks = true;
    int number = 0;
    for (const wchar_t* step : kLinkedSteps) {
        SCOPED_TRACE(ToNarrow(step));
        const LinkedTree tree(number++, step);
        PlayedRegistry key;
        EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, tree.Path() + L"\\new"));
        EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, tree.Path()) || key.IsOpen());
        EXPECT_TRUE(tree.IsWhole());
        EXPECT_THAT(rig::TraceLogText(),
                    rig::HasText(FormatText(L"The registry key %s\\%s cannot be told from a link, and is not used\n",
                                            tree.base, step)));
    }
    EXPECT_TRUE(PlayedRegistry().Create(HKEY_CURRENT_USER, L"Software\\Norvo\\Links0\\plain\\new"))
        << "a plain path is made";
    PlayedRegistry::createsFollowLinks = false;
}

// Functions that stand in for the registry, which make their handles as they choose: these make events, handles of the
// kernel's but no keys, and count what is written.
struct Unnamed : CRegistry
{
    Unnamed() : CRegistry(Functions) {}
    static const RegistryFunctions& Functions()
    {
        static const RegistryFunctions functions{
            .openKey = [](HKEY, LPCWSTR, DWORD, REGSAM, PHKEY result) -> LSTATUS { return Made(result); },
            .createKey = [](HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                            LPDWORD disposition) -> LSTATUS {
                if (disposition)
                    *disposition = REG_CREATED_NEW_KEY;
                return Made(result);
            },
            .closeKey = [](HKEY key) -> LSTATUS { return CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; },
            .queryValue = [](HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD) -> LSTATUS {
                return ERROR_FILE_NOT_FOUND;
            },
            .setValue = [](HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD) -> LSTATUS {
                ++written;
                return ERROR_SUCCESS;
            },
            .mayHoldUsersKeys = true,
        };
        return functions;
    }
    static LSTATUS Made(PHKEY result)
    {
        *result = static_cast<HKEY>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        return *result ? ERROR_SUCCESS : ERROR_OUTOFMEMORY;
    }
    static inline int written = 0;
};

// A handle that the kernel cannot name cannot be shown to be the key that its path names.
TEST(RegistryLinks, AnElevatedProcessChangesNothingThroughHandlesThatCannotBeNamed)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    Unnamed key;
    EXPECT_FALSE(key.Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\NORVO\\new") || key.IsOpen());
    EXPECT_FALSE(key.Open(HKEY_LOCAL_MACHINE, L"SOFTWARE\\NORVO", KEY_SET_VALUE));
    key.SetDWORDValue(L"written", 1);
    EXPECT_EQ(Unnamed::written, 0);
}

// What the user could have changed alone.
TEST(RegistryLinks, AnUnelevatedProcessFollowsLinksAsBefore)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    ASSERT_TRUE(unelevated.IsPlayed());
    int number = 0;
    for (const wchar_t* step : kLinkedSteps) {
        SCOPED_TRACE(ToNarrow(step));
        const LinkedTree tree(number++, step);
        CRegistry key;
        EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, tree.Path()));
        EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, tree.Path(), KEY_ALL_ACCESS));
        EXPECT_TRUE(key.SetDWORDValue(L"written", 2));
        EXPECT_EQ(key.QueryDWORDValue(L"kept"), 1u) << "the target's";
        key.Close();
        EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER, tree.base, CRegistry::Mode::Create).DeleteKeyTree(kPath));
        EXPECT_FALSE(tree.IsWhole());
    }
}

} // namespace
} // namespace kelv
