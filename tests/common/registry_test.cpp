#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/format.h"
#include "support/library.h"
#include "support/registry_links.h"
#include "support/rig.h"

#include <winternl.h>
#include <chrono>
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

// A value longer than a buffer of a kilobyte, made and named before the others: a tree is whole with it too.
const Bytes kLongValue(2048, 0x5A);

// One of the user's key trees elsewhere, to which a step of kPath below `base` is a link. It holds what follows any
// step of kPath, so that the rest of the path leads on into it. It is whole when the key that holds it, `area`, is as
// it was: so a key made beside the target counts too.
struct LinkedTree
{
    LinkedTree(int number, const CString& linkedStep)
        : base(FormatText(L"Software\\Norvo\\Links%d", number)),
          area(FormatText(L"Software\\Norvo\\Elsewhere%d", number)),
          target(area + L"\\Target")
    {
        CRegistry(HKEY_CURRENT_USER, target, CRegistry::Mode::Create).SetBinaryValue(L"big", kLongValue);
        for (const wchar_t* key : {L"", L"\\b", L"\\b\\c", L"\\c"}) {
            CRegistry(HKEY_CURRENT_USER, target + key, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
            CRegistry(HKEY_CURRENT_USER, target + key + L"\\child", CRegistry::Mode::Create);
        }
        EXPECT_TRUE(rig::MakeRegistryLink(base + L'\\' + linkedStep, target));
        whole = rig::DescribeKeyTree(area);
    }

    bool IsWhole() const { return rig::DescribeKeyTree(area) == whole; }
    CString Path() const { return base + L'\\' + kPath; }

    CString base;
    CString area;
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
        bool onlyInACreate = false;
    };

    PlayedRegistry() : CRegistry(Functions) {}

    static const RegistryFunctions& Functions()
    {
        static const RegistryFunctions functions = [] {
            RegistryFunctions table = WindowsRegistry();
            table.openKey = [](HKEY key, LPCWSTR name, DWORD options, REGSAM access, PHKEY result) -> LSTATUS {
                if (!moment.onlyInACreate)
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

    static inline Moment moment{nullptr, false, false};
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
    const CString area = L"Software\\Norvo\\Elsewhere";
    const CString target = area + L"\\Racing";
    constexpr PlayedRegistry::Moment kMoments[] = {{L"b", false}, {L"a", true}};
    for (const PlayedRegistry::Moment& moment : kMoments) {
        for (const bool isCreate : {true, false}) {
            SCOPED_TRACE(ToNarrow(FormatText(L"%s %s", isCreate ? L"Create" : L"Open", moment.name)));
            rig::RemoveKeyTree(HKEY_CURRENT_USER, base);
            CRegistry(HKEY_CURRENT_USER, target + L"\\b", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
            const auto whole = rig::DescribeKeyTree(area);
            ASSERT_TRUE(rig::MakeTargetlessRegistryLink(base + L"\\a"));
            PlayedRegistry::moment = moment;
            PlayedRegistry::act = [&] { rig::SetRegistryLinkTarget(base + L"\\a", target); };

            PlayedRegistry key;
            EXPECT_FALSE(isCreate ? key.Create(HKEY_CURRENT_USER, base + L"\\a\\b\\new")
                                  : key.Open(HKEY_CURRENT_USER, base + L"\\a\\b", KEY_SET_VALUE));
            key.SetDWORDValue(L"written", 1);
            PlayedRegistry::act = {};
            EXPECT_EQ(rig::DescribeKeyTree(area), whole);
            EXPECT_THAT(rig::TraceLogText(), rig::HasText(base + L"\\a cannot be told from a link, and is not used\n"));
        }
    }
}

// A create that followed a link lands on its target, where the link's value is not; the target's name tells it. The
// link comes between the look that found the step missing and its create.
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
        const CString base = FormatText(L"Software\\Norvo\\Landing%d", number);
        const CString target = FormatText(L"Software\\Norvo\\LandingTarget%d", number++);
        CRegistry(HKEY_CURRENT_USER, target + L"\\b\\c", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        CRegistry(HKEY_CURRENT_USER, target, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        const CString link = base + L'\\' + step;
        const int split = link.ReverseFind(L'\\');
        CRegistry(HKEY_CURRENT_USER, link.Left(split), CRegistry::Mode::Create);
        const auto before = rig::DescribeKeyTree(L"Software\\Norvo");
        PlayedRegistry::moment = {.name = link.GetString() + split + 1, .followsLinks = false, .onlyInACreate = true};
        PlayedRegistry::act = [&] { rig::MakeRegistryLink(link, target); };

        PlayedRegistry key;
        EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, base + L'\\' + kPath + L"\\new") || key.IsOpen());
        EXPECT_FALSE(PlayedRegistry::act) << "the link came before the create";
        PlayedRegistry::act = {};
        EXPECT_TRUE(rig::IsRegistryLink(link));
        ASSERT_TRUE(rig::RemoveKeyTree(HKEY_CURRENT_USER, link));
        EXPECT_EQ(rig::DescribeKeyTree(L"Software\\Norvo"), before) << "nothing was made in or beside the target";
        EXPECT_THAT(rig::TraceLogText(),
                    rig::HasText(FormatText(L"The registry key %s is a link, and is not followed\n", link)));
    }
    PlayedRegistry::moment = {};
    EXPECT_TRUE(PlayedRegistry().Create(HKEY_CURRENT_USER, L"Software\\Norvo\\Landing0\\plain\\new"))
        << "a plain path is made";
    PlayedRegistry::createsFollowLinks = false;
}

// Windows' own functions, each of which first lets an attacker's script make its next move (rig::MoveScript). A create
// may also follow links whatever its options, as a Windows that ignored REG_OPTION_OPEN_LINK for a create would.
struct Scripted : CRegistry
{
    Scripted() : CRegistry(Functions) {}

    static const RegistryFunctions& Functions()
    {
        static const RegistryFunctions functions = [] {
            RegistryFunctions table = WindowsRegistry();
            Wrap<&RegistryFunctions::openKey>(table);
            Wrap<&RegistryFunctions::closeKey>(table);
            Wrap<&RegistryFunctions::deleteKey>(table);
            Wrap<&RegistryFunctions::deleteOpenKey>(table);
            Wrap<&RegistryFunctions::enumKey>(table);
            Wrap<&RegistryFunctions::queryInfoKey>(table);
            Wrap<&RegistryFunctions::enumValue>(table);
            Wrap<&RegistryFunctions::queryValue>(table);
            Wrap<&RegistryFunctions::setValue>(table);
            Wrap<&RegistryFunctions::deleteValue>(table);
            table.createKey = [](HKEY key, LPCWSTR name, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                                 LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) -> LSTATUS {
                AtCall();
                if (createsFollowLinks)
                    options &= ~REG_OPTION_OPEN_LINK;
                return WindowsRegistry().createKey(key, name, reserved, keyClass, options, access, security, result,
                                                   disposition);
            };
            return table;
        }();
        return functions;
    }

    template <auto member>
    static void Wrap(RegistryFunctions& table)
    {
        table.*member = Wrapper<member>(table.*member);
    }
    template <auto member, class Result, class... Arguments>
    static auto Wrapper(Result(WINAPI*)(Arguments...)) -> Result(WINAPI*)(Arguments...)
    {
        return [](Arguments... arguments) -> Result {
            AtCall();
            return (WindowsRegistry().*member)(arguments...);
        };
    }

    static void AtCall()
    {
        if (script)
            script->AtCall();
    }
    // The kernel's name of a key, which a check may ask for beside the functions above.
    static NTSTATUS NTAPI QueryKey(HANDLE key, int information, void* buffer, ULONG length, ULONG* needed)
    {
        AtCall();
        return queryKey(key, information, buffer, length, needed);
    }

    static inline rig::MoveScript* script = nullptr;
    static inline bool createsFollowLinks = false;
    static inline NTSTATUS(NTAPI* queryKey)(HANDLE, int, void*, ULONG, ULONG*) = nullptr;
};

// What a program of the user's does to a step of the path that an elevated create makes, and with what functions.
struct CreateAttack
{
    const char* name;
    // Below the attacker's base, and the path made there.
    const wchar_t* linkedStep;
    // In the area of the user's keys beside the attacker's, which holds the target of the link whatever it is.
    const wchar_t* target;
    // Whether the link is renamed away and a plain key put in its place before it gets its target (rig::LinkSwap),
    // or is only given its target where it stands.
    bool swaps;
    bool createsFollowLinks;
};

constexpr wchar_t kAttackedBase[] = L"Software\\Norvo\\Attacked";
constexpr wchar_t kAttackedArea[] = L"Software\\Norvo\\Elsewhere";
constexpr wchar_t kAttackedPath[] = L"a\\b\\c\\d";

constexpr CreateAttack kCreateAttacks[] = {
    {"the first step renamed away for a plain key", L"a", L"Target", true, false},
    {"a middle step renamed away for a plain key", L"a\\b", L"Target", true, false},
    {"a missing target, where a create follows links", L"a\\b", L"Missing", false, true},
};

// A fresh set-up of an attack: the user's targetless link at its step, and the area that holds its target, with values
// long and short.
struct AttackedCreate
{
    explicit AttackedCreate(const CreateAttack& attack)
        : swap(CString(kAttackedBase) + L'\\' + attack.linkedStep, CString(kAttackedArea) + L'\\' + attack.target),
          attack(attack)
    {
        rig::RemoveKeyTree(HKEY_CURRENT_USER, kAttackedBase);
        rig::RemoveKeyTree(HKEY_CURRENT_USER, kAttackedArea);
        const CString existing = CString(kAttackedArea) + L"\\Target";
        CRegistry(HKEY_CURRENT_USER, existing, CRegistry::Mode::Create).SetBinaryValue(L"big", kLongValue);
        CRegistry(HKEY_CURRENT_USER, existing, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        CRegistry(HKEY_CURRENT_USER, existing + L"\\child", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        whole = rig::DescribeKeyTree(kAttackedArea);
        EXPECT_TRUE(swap.Prepare());
    }

    std::vector<std::function<void()>> Moves() const
    {
        if (attack.swaps)
            return swap.Moves();
        return {[this] { rig::SetRegistryLinkTarget(swap.link, swap.target); }};
    }

    // Whether the area is as it was and the link stays.
    bool IsKept() const { return rig::DescribeKeyTree(kAttackedArea) == whole && swap.LinkStays(); }

    const rig::LinkSwap swap;
    const CreateAttack& attack;
    std::vector<CString> whole;
};

CString AttackedPath()
{
    return CString(kAttackedBase) + L'\\' + kAttackedPath;
}

// The step checked, the link is renamed away and a plain key made in its place, so that a second look finds a plain
// key, and then the link gets its target: the held handle is then a live link, and a create relative to it follows it.
// Played at each of the library's registry calls in turn.
TEST(RegistryLinks, AnElevatedCreateMakesNothingThroughALinkThatAProgramMovesAtAnyOfItsCalls)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const rig::ScopedImportPatch queryKey(GetModuleHandleW(nullptr), "NtQueryKey",
                                          reinterpret_cast<void*>(Scripted::QueryKey));
    Scripted::queryKey = reinterpret_cast<decltype(Scripted::queryKey)>(queryKey.Former());
    for (const CreateAttack& attack : kCreateAttacks) {
        SCOPED_TRACE(attack.name);
        Scripted::createsFollowLinks = attack.createsFollowLinks;
        for (int first = 0;; ++first) {
            const AttackedCreate set(attack);
            rig::MoveScript script(set.Moves(), first);
            Scripted::script = &script;
            Scripted().Create(HKEY_CURRENT_USER, AttackedPath());
            Scripted::script = nullptr;
            if (!set.IsKept()) {
                ADD_FAILURE() << "the moves from call " << first << " on changed the area or the link:\n"
                              << testing::PrintToString(rig::DescribeKeyTree(kAttackedArea));
                break;
            }
            if (!script.Started())
                break;
        }
    }
    Scripted::createsFollowLinks = false;
}

// A bound on the effort of each race, not on how long a call may take: under emulation fewer rounds fit.
constexpr int kRaceRounds = 240;
constexpr std::chrono::seconds kRaceDeadline{10};

// The same moves by a thread of the user's, timed by the handle count of the link (or, where the library never opens
// the link itself, of the key that holds it), against Windows' own functions or ones whose create follows links.
TEST(RegistryLinks, AnElevatedCreateMakesNothingThroughALinkThatARacingProgramMoves)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    for (const CreateAttack& attack : kCreateAttacks) {
        SCOPED_TRACE(attack.name);
        Scripted::createsFollowLinks = attack.createsFollowLinks;
        const int lost = rig::RaceRounds(kRaceRounds, kRaceDeadline, [&](int round) {
            const AttackedCreate set(attack);
            const CString& link = set.swap.link;
            {
                const rig::RacingMoves racer =
                    attack.swaps ? rig::RacingMoves(link, set.swap.RacingMoves(), rig::RacingMoves::ForRound(round),
                                                    [&] { return set.swap.MakePlainKey(); })
                                 : rig::RacingMoves(link.Left(link.ReverseFind(L'\\')), set.Moves(),
                                                    rig::RacingMoves::ForRound(round));
                if (attack.createsFollowLinks)
                    Scripted().Create(HKEY_CURRENT_USER, AttackedPath());
                else
                    CRegistry().Create(HKEY_CURRENT_USER, AttackedPath());
            }
            return set.IsKept();
        });
        EXPECT_EQ(lost, -1) << "the area or the link changed in round " << lost << ":\n"
                            << testing::PrintToString(rig::DescribeKeyTree(kAttackedArea));
    }
    Scripted::createsFollowLinks = false;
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

// A key is found by its name in any letter case, as the registry folds it in all of Unicode.
TEST(RegistryLinks, AnElevatedProcessChangesAKeyNamedInAnotherLetterCase)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER, CString(kKey) + L"\\\u00C4rger", CRegistry::Mode::Create).IsOpen());
    for (const wchar_t* path : {L"Software\\Norvo\\Test\\\u00E4rger", L"SOFTWARE\\NORVO\\TEST\\\u00C4RGER"}) {
        SCOPED_TRACE(ToNarrow(path));
        CRegistry key;
        EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS));
        EXPECT_TRUE(key.SetDWORDValue(L"written", 1));
    }
    EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER, kKey, CRegistry::Mode::Create).DeleteKeyTree(L"\u00E4rger"));
    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER, CString(kKey) + L"\\\u00C4rger").IsOpen());
}

// HKEY_CURRENT_USER's name is the fixed one of the user's hive. Once RegOverridePredefKey has mapped the root
// elsewhere, its keys no longer match that name and are walked below the handle that the root gives then, so that they
// are still changed and made, there and once it is mapped back.
TEST(RegistryLinks, AnElevatedProcessChangesKeysWhereARemappedRootNowLeads)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString mapped = CString(kKey) + L"\\mapped";
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER, mapped + L"\\kept", CRegistry::Mode::Create).SetDWORDValue(L"n", 1));
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER, mapped, CRegistry::Mode::Open, KEY_SET_VALUE).IsOpen()) << "named once";
    UniqueKey place;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, mapped, 0, KEY_ALL_ACCESS, place.Put()), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, place.Get()), ERROR_SUCCESS);
    EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER, L"kept", CRegistry::Mode::Open, KEY_SET_VALUE).SetDWORDValue(L"n", 2));
    EXPECT_TRUE(CRegistry().Create(HKEY_CURRENT_USER, L"made\\below"));
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, mapped + L"\\kept").QueryDWORDValue(L"n"), 2u);
    EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER, mapped + L"\\made\\below").IsOpen());
    EXPECT_TRUE(
        CRegistry(HKEY_CURRENT_USER, mapped + L"\\kept", CRegistry::Mode::Open, KEY_SET_VALUE).SetDWORDValue(L"n", 3));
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

constexpr wchar_t kLinkValue[] = L"SymbolicLinkValue";

bool SetLinkValue(HKEY key, DWORD type, const CString& target)
{
    const CString name = rig::UsersHiveName() + L'\\' + target;
    return RegSetValueExW(key, kLinkValue, 0, type, reinterpret_cast<const BYTE*>(name.GetString()),
                          static_cast<DWORD>(name.GetLength() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// A program of the user's makes a key a link (a key is one from its making, REG_OPTION_CREATE_LINK) and gives it its
// SymbolicLinkValue only after the library has looked at it, just before the library deletes it.
struct LateLink
{
    static inline CString path;
    static inline CString target;
    static inline decltype(&RegDeleteKeyW) deleteByName = nullptr;
    static inline NTSTATUS(NTAPI* deleteOpenKey)(HANDLE) = nullptr;

    static bool Make()
    {
        const int split = path.ReverseFind(L'\\');
        UniqueKey parent;
        UniqueKey link;
        return RegCreateKeyExW(HKEY_CURRENT_USER, path.Left(split), 0, nullptr, 0, KEY_CREATE_SUB_KEY, nullptr,
                               parent.Put(), nullptr) == ERROR_SUCCESS &&
               RegCreateKeyExW(parent.Get(), path.Mid(split + 1), 0, nullptr, REG_OPTION_CREATE_LINK, KEY_ALL_ACCESS,
                               nullptr, link.Put(), nullptr) == ERROR_SUCCESS;
    }

    static void SetValue()
    {
        UniqueKey link;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, REG_OPTION_OPEN_LINK, KEY_SET_VALUE, link.Put()) == ERROR_SUCCESS)
            SetLinkValue(link.Get(), REG_LINK, target);
    }

    // Windows' RegDeleteKeyW takes the key to delete as a subkey named relative to the handle, and opens that name as
    // any open does, without REG_OPTION_OPEN_LINK, the empty name too: on a link's own handle it deletes the link's
    // target. Wine's deletes the handle's own key, so the target is deleted here as Windows would.
    static LSTATUS WINAPI DeleteAsWindows(HKEY key, const wchar_t* name)
    {
        SetValue();
        DWORD type = REG_NONE;
        DWORD size = 0;
        if ((!name || !*name) && RegQueryValueExW(key, kLinkValue, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            type == REG_LINK)
            return deleteByName(HKEY_CURRENT_USER, target);
        return deleteByName(key, name);
    }

    static NTSTATUS NTAPI DeleteOpenKey(HANDLE key)
    {
        SetValue();
        return deleteOpenKey(key);
    }
};

TEST(RegistryLinks, AnElevatedDeletionLeavesALinkWhoseValueComesLateAndItsTarget)
{
    // Both before the registry wrapper's first call, which takes the addresses of the functions once.
    const rig::ScopedImportPatch byName(GetModuleHandleW(nullptr), "RegDeleteKeyW",
                                        reinterpret_cast<void*>(LateLink::DeleteAsWindows));
    const rig::ScopedImportPatch byHandle(GetModuleHandleW(nullptr), "NtDeleteKey",
                                          reinterpret_cast<void*>(LateLink::DeleteOpenKey));
    ASSERT_TRUE(byName.Former());
    LateLink::deleteByName = reinterpret_cast<decltype(LateLink::deleteByName)>(byName.Former());
    LateLink::deleteOpenKey = reinterpret_cast<decltype(LateLink::deleteOpenKey)>(byHandle.Former());
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    int number = 0;
    // The link as the deleted key itself, and as a key inside the deleted tree.
    for (const wchar_t* link : {L"tree", L"tree\\inner"}) {
        SCOPED_TRACE(ToNarrow(link));
        const CString base = FormatText(L"Software\\Norvo\\Late%d", number);
        LateLink::target = FormatText(L"Software\\Norvo\\LateTarget%d", number++);
        LateLink::path = base + L'\\' + link;
        CRegistry(HKEY_CURRENT_USER, LateLink::target, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        ASSERT_TRUE(LateLink::Make());

        // A link with no target yet fails the open that follows links, so it is refused before anything is deleted.
        EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER, base, CRegistry::Mode::Create).DeleteKeyTree(L"tree"));
        EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, LateLink::target).QueryDWORDValue(L"kept"), 1u) << "the target stays";
        UniqueKey kept;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, LateLink::path, REG_OPTION_OPEN_LINK, KEY_READ, kept.Put()),
                  ERROR_SUCCESS)
            << "the link stays";
    }
}

// A key is a link by how it was made (REG_OPTION_CREATE_LINK), whatever its values: a plain key that holds a value
// SymbolicLinkValue, of any type, is no link, and is changed and deleted as itself.
TEST(RegistryLinks, APlainKeyWithALinksValueIsNoLink)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString target = CString(kKey) + L"\\target";
    CRegistry(HKEY_CURRENT_USER, target, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    CRegistry parent(HKEY_CURRENT_USER, kKey, CRegistry::Mode::Create);

    const auto whole = rig::DescribeKeyTree(target);
    for (const DWORD type : {REG_LINK, REG_SZ}) {
        SCOPED_TRACE(type);
        const CString plain = CString(kKey) + L"\\plain";
        CRegistry made(HKEY_CURRENT_USER, plain, CRegistry::Mode::Create);
        ASSERT_TRUE(SetLinkValue(made.Get(), type, target));
        CRegistry key(HKEY_CURRENT_USER, plain, CRegistry::Mode::Open, KEY_SET_VALUE);
        EXPECT_TRUE(key.SetDWORDValue(L"written", 1));
        EXPECT_EQ(made.QueryDWORDValue(L"written"), 1u) << "written in the plain key itself";
        EXPECT_EQ(rig::DescribeKeyTree(target), whole);
        key.Close();
        made.Close();
        EXPECT_TRUE(parent.DeleteKeyTree(L"plain"));
        EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER, plain).IsOpen());
        EXPECT_EQ(rig::DescribeKeyTree(target), whole);
    }
}

// A path of separators alone has no step, and would name the key that it is taken from, as an empty path does.
TEST(RegistryLinks, APathOfSeparatorsAloneOpensAndDeletesNothing)
{
    const rig::PlayedElevation played(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(played.IsPlayed());
    CRegistry(HKEY_CURRENT_USER, CString(kKey) + L"\\kept\\below", CRegistry::Mode::Create).SetDWORDValue(L"n", 1);
    const auto whole = rig::DescribeKeyTree(kKey);
    CRegistry key(HKEY_CURRENT_USER, kKey, CRegistry::Mode::Create);
    for (const bool isElevated : {true, false}) {
        rig::PlayedElevation::Set(isElevated);
        for (const wchar_t* path : {L"\\", L"\\\\\\"}) {
            SCOPED_TRACE(ToNarrow(path) + (isElevated ? " elevated" : " unelevated"));
            EXPECT_FALSE(key.DeleteKeyTree(path));
            EXPECT_EQ(rig::DescribeKeyTree(kKey), whole);
        }
    }
    rig::PlayedElevation::Set(true);
    CRegistry other;
    EXPECT_FALSE(other.Open(key.Get(), L"\\", KEY_ALL_ACCESS));
    EXPECT_FALSE(other.Create(key.Get(), L"\\") || other.IsOpen());
}

// The place of a key given as a handle is not known; HKEY_USERS holds the user's hive.
TEST(RegistryLinks, AnElevatedProcessChangesNothingThroughALinkBelowAnyRootButTheMachines)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const LinkedTree tree(0, L"a");
    const CRegistry base(HKEY_CURRENT_USER, tree.base, CRegistry::Mode::Create);
    const CString users = rig::UsersHiveName().Mid(CString(L"\\REGISTRY\\USER\\").GetLength()) + L'\\' + tree.base;
    const struct
    {
        HKEY root;
        CString base;
    } kRoots[] = {{base.Get(), L""}, {HKEY_USERS, users + L'\\'}};
    for (const auto& root : kRoots) {
        SCOPED_TRACE(ToNarrow(root.base));
        CRegistry key;
        EXPECT_FALSE(key.Create(root.root, root.base + L"a\\new"));
        EXPECT_FALSE(key.Open(root.root, root.base + L"a", KEY_ALL_ACCESS));
        EXPECT_FALSE(key.Open(root.root, root.base + L"a\\b", KEY_SET_VALUE));
        ASSERT_TRUE(key.Open(root.root, root.base + L"a")) << "reads follow links";
        EXPECT_EQ(key.QueryDWORDValue(L"kept"), 1u);
        EXPECT_TRUE(tree.IsWhole());
    }
}

// A program of the user's makes a new child in a tree each time a key is deleted.
struct Refiller
{
    static constexpr int kMostRefills = 200;
    static inline HKEY tree = nullptr;
    static inline int deletions = 0;
    static inline decltype(&RegDeleteKeyW) deleteByName = nullptr;
    static inline NTSTATUS(NTAPI* deleteOpenKey)(HANDLE) = nullptr;

    static void Refill()
    {
        UniqueKey child;
        if (++deletions < kMostRefills)
            RegCreateKeyExW(tree, FormatText(L"c%d", deletions), 0, nullptr, 0, KEY_READ, nullptr, child.Put(),
                            nullptr);
    }
    static LSTATUS WINAPI DeleteByName(HKEY key, const wchar_t* name)
    {
        const LSTATUS status = deleteByName(key, name);
        Refill();
        return status;
    }
    static NTSTATUS NTAPI DeleteOpenKey(HANDLE key)
    {
        const NTSTATUS status = deleteOpenKey(key);
        Refill();
        return status;
    }
};

TEST(RegistryLinks, AnElevatedDeletionEndsWhileAProgramKeepsMakingChildren)
{
    const rig::ScopedImportPatch byName(GetModuleHandleW(nullptr), "RegDeleteKeyW",
                                        reinterpret_cast<void*>(Refiller::DeleteByName));
    const rig::ScopedImportPatch byHandle(GetModuleHandleW(nullptr), "NtDeleteKey",
                                          reinterpret_cast<void*>(Refiller::DeleteOpenKey));
    ASSERT_TRUE(byName.Former());
    Refiller::deleteByName = reinterpret_cast<decltype(Refiller::deleteByName)>(byName.Former());
    Refiller::deleteOpenKey = reinterpret_cast<decltype(Refiller::deleteOpenKey)>(byHandle.Former());
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString tree = CString(kKey) + L"\\tree";
    CRegistry made(HKEY_CURRENT_USER, tree + L"\\c0", CRegistry::Mode::Create);
    made.Close();
    UniqueKey held;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, tree, 0, KEY_CREATE_SUB_KEY, held.Put()), ERROR_SUCCESS);
    Refiller::tree = held.Get();

    EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER, kKey, CRegistry::Mode::Create).DeleteKeyTree(L"tree"));
    EXPECT_LT(Refiller::deletions, Refiller::kMostRefills) << "the deletion went on while children came";
    EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER, tree).IsOpen());
}

// Attacks on the rule by a program of the user's, read from outside. Each asserts only the outcome: the key that a link
// leads to, and the keys beside it, stay whole, and nothing is made in them.

// A create that follows links, as one that drops REG_OPTION_OPEN_LINK would (a Windows or a module that ignored it),
// raced by a link to a key that is not there yet, made between the look that found the step missing and the create.
TEST(RegistryAttacks, ACreateThatFollowsALinkMadeAfterTheLookMakesNoMissingTarget)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    PlayedRegistry::createsFollowLinks = true;
    const CString base = L"Software\\Norvo\\Missing";
    // Stands for a key where only an administrator may make keys, such as Software\Policies.
    const CString guarded = L"Software\\Norvo\\Guarded";
    CRegistry(HKEY_CURRENT_USER, base, CRegistry::Mode::Create);
    CRegistry(HKEY_CURRENT_USER, guarded, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    const auto before = rig::DescribeKeyTree(guarded);
    PlayedRegistry::moment = {.name = L"a", .followsLinks = false, .onlyInACreate = true};
    PlayedRegistry::act = [&] { rig::MakeRegistryLink(base + L"\\a", guarded + L"\\Made"); };

    PlayedRegistry key;
    EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, base + L"\\a") || key.IsOpen());
    EXPECT_FALSE(PlayedRegistry::act) << "the link came between the look and the create";
    PlayedRegistry::act = {};
    PlayedRegistry::moment = {};
    PlayedRegistry::createsFollowLinks = false;
    EXPECT_EQ(rig::DescribeKeyTree(guarded), before) << "the link's missing target was made";
}

using NtQueryKeyFunction = NTSTATUS(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);

// A program of the user's renames keys at the moment when the library has read one key's kernel name and before it
// reads another's. Keys are renamed in their own parent only (NtRenameKey, as RegRenameKey).
struct RenamingUser
{
    static inline NtQueryKeyFunction query = nullptr;
    // The kernel name whose reading sets the program going.
    static inline CString trigger;
    static inline std::function<void()> act;

    static NTSTATUS NTAPI Query(HANDLE key, int informationClass, void* information, ULONG length, ULONG* needed)
    {
        const NTSTATUS status = query(key, informationClass, information, length, needed);
        constexpr int kKeyNameInformation = 3;
        if (status >= 0 && informationClass == kKeyNameInformation && act) {
            const auto* buffer = static_cast<const ULONG*>(information);
            const CString name(std::wstring_view(reinterpret_cast<const wchar_t*>(buffer + 1), buffer[0] / 2));
            if (name.CompareNoCase(trigger) == 0)
                std::exchange(act, {})();
        }
        return status;
    }

    static bool Rename(const CString& path, const wchar_t* newName)
    {
        static const auto rename = reinterpret_cast<NTSTATUS(NTAPI*)(HANDLE, UNICODE_STRING*)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtRenameKey")));
        UniqueKey key;
        if (!rename ||
            RegOpenKeyExW(HKEY_CURRENT_USER, path, REG_OPTION_OPEN_LINK, KEY_WRITE, key.Put()) != ERROR_SUCCESS)
            return false;
        UNICODE_STRING name;
        RtlInitUnicodeString(&name, newName);
        return rename(key.Get(), &name) >= 0;
    }
};

// The key held as the root (`R`), with a link `a` in it, and a sibling `R2` with its own `a`, the victim. Between the
// library's look at the key that the link led to and its look at the root, the user renames R2 away and R to R2: the
// two names then agree, though the key that the link led to is no child of the root. A key sorts between the old and
// the new name of each rename, against Wine's loss of a sibling in a rename.
TEST(RegistryAttacks, AnElevatedDeletionBelowAHeldKeyLeavesALinksTargetWhenTheKeysAreRenamedMeanwhile)
{
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "NtQueryKey",
                                       reinterpret_cast<void*>(RenamingUser::Query));
    ASSERT_TRUE(patch.Former());
    RenamingUser::query = reinterpret_cast<NtQueryKeyFunction>(patch.Former());
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString swap = L"Software\\Norvo\\Swap";
    CRegistry(HKEY_CURRENT_USER, swap + L"\\R2\\a\\inner", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    CRegistry(HKEY_CURRENT_USER, swap + L"\\R2\\a", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    for (const wchar_t* between : {L"\\R1", L"\\S"})
        CRegistry(HKEY_CURRENT_USER, swap + between, CRegistry::Mode::Create);
    CRegistry root(HKEY_CURRENT_USER, swap + L"\\R", CRegistry::Mode::Create);
    ASSERT_TRUE(root.IsOpen());
    ASSERT_TRUE(rig::MakeRegistryLink(swap + L"\\R\\a", swap + L"\\R2\\a"));
    const auto before = rig::DescribeKeyTree(swap + L"\\R2\\a");
    ASSERT_EQ(before.size(), 4u);

    RenamingUser::trigger = rig::UsersHiveName() + L'\\' + swap + L"\\R2\\a";
    RenamingUser::act = [&] {
        RenamingUser::Rename(swap + L"\\R2", L"Z");
        RenamingUser::Rename(swap + L"\\R", L"R2");
    };
    root.DeleteKeyTree(L"a");
    EXPECT_FALSE(RenamingUser::act) << "the user renamed the keys";
    RenamingUser::act = {};
    auto after = rig::DescribeKeyTree(swap + L"\\Z\\a");
    for (CString& line : after)
        line.Replace(L"\\Z\\", L"\\R2\\");
    EXPECT_EQ(after, before) << "the link's target, R2\\a before the renames, was deleted";
}

// A key's handle as the root stands for the path that its kernel name gives at the call. The user renames the held R
// away and R2 to R just after its name was read, and only then gives the link in the old R its target, R\a, which is
// now R2's a. The create below R makes its key at R\a\new, which R2's a now holds, as it would with no link at all: the
// link leads nowhere that renames alone could not.
TEST(RegistryAttacks, AnElevatedCreateBelowAHeldKeyWhoseKeysAreRenamedMeanwhileGainsNothingByALink)
{
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "NtQueryKey",
                                       reinterpret_cast<void*>(RenamingUser::Query));
    ASSERT_TRUE(patch.Former());
    RenamingUser::query = reinterpret_cast<NtQueryKeyFunction>(patch.Former());
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString swap = L"Software\\Norvo\\Swap";
    std::vector<CString> outcomes[2];
    for (const bool withLink : {false, true}) {
        SCOPED_TRACE(withLink ? "with a link" : "without a link");
        rig::RemoveKeyTree(HKEY_CURRENT_USER, swap);
        CRegistry(HKEY_CURRENT_USER, swap + L"\\R2\\a", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        for (const wchar_t* between : {L"\\Q1", L"\\R1"})
            CRegistry(HKEY_CURRENT_USER, swap + between, CRegistry::Mode::Create);
        CRegistry root(HKEY_CURRENT_USER, swap + L"\\R", CRegistry::Mode::Create);
        ASSERT_TRUE(root.IsOpen());
        if (withLink)
            ASSERT_TRUE(rig::MakeTargetlessRegistryLink(swap + L"\\R\\a"));

        RenamingUser::trigger = rig::UsersHiveName() + L'\\' + swap + L"\\R";
        RenamingUser::act = [&] {
            RenamingUser::Rename(swap + L"\\R", L"Q");
            RenamingUser::Rename(swap + L"\\R2", L"R");
            if (withLink)
                rig::SetRegistryLinkTarget(swap + L"\\Q\\a", swap + L"\\R\\a");
        };
        CRegistry key;
        key.Create(root.Get(), L"a\\new");
        EXPECT_FALSE(RenamingUser::act) << "the user renamed the keys";
        RenamingUser::act = {};
        key.SetDWORDValue(L"written", 1);
        key.Close();
        outcomes[withLink] = rig::DescribeKeyTree(swap + L"\\R");
        if (withLink)
            EXPECT_TRUE(rig::IsRegistryLink(swap + L"\\Q\\a")) << "the link stays";
    }
    EXPECT_EQ(outcomes[true], outcomes[false]) << "the link led the create elsewhere";
}

// A key opened for reading, through a link, and handed on as the root of an empty path, which takes the root as given.
TEST(RegistryAttacks, AnElevatedDeletionBelowAReadersHandleLeavesTheLinksTarget)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const LinkedTree tree(0, L"a");
    const CRegistry reader(HKEY_CURRENT_USER, tree.base + L"\\a");
    ASSERT_EQ(reader.QueryDWORDValue(L"kept"), 1u) << "the read followed the link";
    CRegistry again(reader.Get(), L"");
    EXPECT_FALSE(again.DeleteKeyTree(L"b"));
    EXPECT_TRUE(tree.IsWhole());
}

// Kernel names beyond the 1 KB that a name is read into without an allocation.
TEST(RegistryAttacks, AnElevatedProcessRefusesALinkAtTheEndOfAPathWithALongKernelName)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    CString base = L"Software\\Norvo\\Long";
    for (const wchar_t letter : {L'a', L'b', L'c', L'd', L'e'}) {
        base += L'\\';
        base += CString(letter, 200);
    }
    const CString target = L"Software\\Norvo\\LongTarget";
    CRegistry(HKEY_CURRENT_USER, target + L"\\inner", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    const auto whole = rig::DescribeKeyTree(target);

    CRegistry made;
    ASSERT_TRUE(made.Create(HKEY_CURRENT_USER, base + L"\\plain")) << "a long path is made";
    EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER, base + L"\\plain", CRegistry::Mode::Open, KEY_SET_VALUE)
                    .SetDWORDValue(L"written", 1));
    ASSERT_TRUE(rig::MakeRegistryLink(base + L"\\link", target));
    CRegistry key;
    EXPECT_FALSE(key.Create(HKEY_CURRENT_USER, base + L"\\link\\new"));
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, base + L"\\link", KEY_SET_VALUE));
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, base + L"\\link\\inner", KEY_SET_VALUE));
    CRegistry parent(HKEY_CURRENT_USER, base, CRegistry::Mode::Create);
    EXPECT_FALSE(parent.DeleteKeyTree(L"link"));
    EXPECT_EQ(rig::DescribeKeyTree(target), whole);
    ASSERT_TRUE(rig::RemoveKeyTree(HKEY_CURRENT_USER, base + L"\\link"));
    made.Close();
    EXPECT_TRUE(parent.DeleteKeyTree(L"plain"));
}

// Once the process has mapped HKEY_CURRENT_USER elsewhere (RegOverridePredefKey, as a setup may while it registers)
// and back, no name of the place that it was mapped to may stay with the root: a link of the user's from the real
// HKEY_CURRENT_USER into that place would then give a name that matches, though no rename could have brought a key of
// that place, such as one below Software\Policies, to the path.
TEST(RegistryAttacks, AnElevatedProcessChangesNothingThroughALinkIntoWhereARootWasOnceMapped)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString guarded = CString(kKey) + L"\\OnceMapped";
    constexpr wchar_t kStep[] = L"KelvOnceMappedLink";
    rig::RemoveKeyTree(HKEY_CURRENT_USER, kStep);
    rig::RemoveKeyTree(HKEY_CURRENT_USER, guarded);
    CRegistry(HKEY_CURRENT_USER, guarded + L'\\' + kStep, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    CRegistry(HKEY_CURRENT_USER, guarded + L'\\' + kStep + L"\\child", CRegistry::Mode::Create)
        .SetDWORDValue(L"kept", 1);
    UniqueKey place;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, guarded, 0, KEY_ALL_ACCESS, place.Put()), ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, place.Get()), ERROR_SUCCESS);
    const bool mapped = CRegistry(HKEY_CURRENT_USER, kStep, CRegistry::Mode::Open, KEY_SET_VALUE).IsOpen();
    ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, nullptr), ERROR_SUCCESS);
    ASSERT_TRUE(mapped) << "the mapped place's key is changed while the root is mapped there";
    const auto whole = rig::DescribeKeyTree(guarded);
    ASSERT_TRUE(rig::MakeRegistryLink(kStep, guarded + L'\\' + kStep));

    CRegistry(HKEY_CURRENT_USER, kStep, CRegistry::Mode::Open, KEY_SET_VALUE).SetDWORDValue(L"written", 1);
    CRegistry(HKEY_CURRENT_USER, CString(kStep) + L"\\new", CRegistry::Mode::Create).SetDWORDValue(L"written", 1);
    CRegistry(HKEY_CURRENT_USER, L"", CRegistry::Mode::Open, KEY_ALL_ACCESS).DeleteKeyTree(kStep);
    EXPECT_TRUE(rig::IsRegistryLink(kStep));
    EXPECT_EQ(rig::DescribeKeyTree(guarded), whole) << "a key was changed or made through the link";
    rig::RemoveKeyTree(HKEY_CURRENT_USER, kStep);
    // The real root's own keys are changed as before.
    EXPECT_TRUE(CRegistry(HKEY_CURRENT_USER, kKey, CRegistry::Mode::Open, KEY_SET_VALUE).IsOpen());
}

// A program of the user's that moves at the first deletion of a key of a tree: the children that the library listed
// are then reached by their paths, which the program has led elsewhere.
struct MovingAtDeletion
{
    static inline NTSTATUS(NTAPI* deleteOpenKey)(HANDLE) = nullptr;
    static inline std::function<void()> act;

    static NTSTATUS NTAPI DeleteOpenKey(HANDLE key)
    {
        const NTSTATUS status = deleteOpenKey(key);
        if (act)
            std::exchange(act, {})();
        return status;
    }
};

// The tree T holds c1 and c2. Once c1 is deleted, the program replaces c2 with a link to the guarded place, or renames
// T away (a key sorts between the names) and makes T itself such a link. The child reached by the path T\c2 is then the
// link's, and neither it nor what it leads to may go.
TEST(RegistryAttacks, AnElevatedDeletionLeavesALinksTargetWhenChildrenAreReplacedMeanwhile)
{
    const rig::ScopedImportPatch byHandle(GetModuleHandleW(nullptr), "NtDeleteKey",
                                          reinterpret_cast<void*>(MovingAtDeletion::DeleteOpenKey));
    ASSERT_TRUE(byHandle.Former());
    MovingAtDeletion::deleteOpenKey = reinterpret_cast<decltype(MovingAtDeletion::deleteOpenKey)>(byHandle.Former());
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString base = CString(kKey) + L"\\Moving";
    const CString guarded = CString(kKey) + L"\\MovingGuarded";
    const CString tree = base + L"\\T";
    const struct
    {
        const char* name;
        std::function<void()> act;
    } kMoves[] = {
        {"a child replaced by a link",
         [&] {
             rig::RemoveKeyTree(HKEY_CURRENT_USER, tree + L"\\c2");
             rig::MakeRegistryLink(tree + L"\\c2", guarded + L"\\T\\c2");
         }},
        {"the tree renamed away and its name made a link",
         [&] {
             RenamingUser::Rename(tree, L"U");
             rig::MakeRegistryLink(tree, guarded + L"\\T");
         }},
    };
    for (const auto& move : kMoves) {
        SCOPED_TRACE(move.name);
        rig::RemoveKeyTree(HKEY_CURRENT_USER, base);
        rig::RemoveKeyTree(HKEY_CURRENT_USER, guarded);
        for (const CString& key : {guarded + L"\\T\\c2\\inner", tree + L"\\c1", tree + L"\\c2\\inner", base + L"\\T1"})
            CRegistry(HKEY_CURRENT_USER, key, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        const auto whole = rig::DescribeKeyTree(guarded);
        MovingAtDeletion::act = move.act;
        CRegistry(HKEY_CURRENT_USER, base, CRegistry::Mode::Create).DeleteKeyTree(L"T");
        EXPECT_FALSE(MovingAtDeletion::act) << "the program moved";
        MovingAtDeletion::act = {};
        EXPECT_EQ(rig::DescribeKeyTree(guarded), whole) << "deleted through the link";
        EXPECT_TRUE(rig::IsRegistryLink(move.name[0] == 'a' ? tree + L"\\c2" : tree)) << "the link stays";
    }
    rig::RemoveKeyTree(HKEY_CURRENT_USER, base);
    rig::RemoveKeyTree(HKEY_CURRENT_USER, guarded);
}

} // namespace
} // namespace kelv
