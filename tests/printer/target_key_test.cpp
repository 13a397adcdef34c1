/*
 * Checks the numbered registry keys that hold one printer each, in a local and a network list: how
 * they are added, found by name, filled with defaults and cleaned up. Clean-up takes the local
 * list first and asks the spooler which printers still exist. Several tests replace registry
 * functions in the program's import table, or play an elevated process, to reach refusals, links
 * and renames. Such patches, and the static state behind them, must be in place before the call
 * under test.
 */
#include "common/registry.h"
#include "platform/format.h"
#include "printer/notify_items.h"
#include "printer/target_key.h"
#include "printer/target_list.h"
#include "standins/driver/driver_package.h"
#include "standins/spooler/spooler.h"
#include "standins/state/store.h"
#include "support/library.h"
#include "support/registry_links.h"
#include "support/rig.h"

#include <sddl.h>
#include <winternl.h>

#include <cwchar>
#include <functional>

using namespace kelv;
namespace spooler = standin::spooler;

namespace {

// Opens the key afresh on each call, so it sees deletions. A missing key and a missing value both
// give CRegistry::kNoValue, which is distinct from a stored 0.
DWORD ValueOf(const CString& key, const wchar_t* name)
{
    return CRegistry(HKEY_CURRENT_USER, key).QueryDWORDValue(name);
}

TEST(TargetKey, TakesTheLowestFreeNumberAndIsFoundByName)
{
    EXPECT_FALSE(GetTargetPrnKey(L"A"));
    AddTargetPrinter(L"A");
    const CString second = AddTargetPrinter(L"B").value();
    AddTargetPrinter(L"C");
    // Numbers start at 0, so "A" has P0000000000000000 and "B" number 1.
    EXPECT_EQ(second, CString(kLocalTargetList) + L"\\P0000000000000001");
    EXPECT_EQ(GetTargetPrnKey(L"b"), second);
    EXPECT_FALSE(GetTargetPrnKey(L"B", TargetList::Network));
    EXPECT_EQ(ValueOf(second, L"Timer"), 10u);

    // A key with a subkey cannot be removed by a plain RegDeleteKeyW, so this makes the deletion
    // cover the tree. "D" then gets number 1 again, although number 2 is still in use.
    CRegistry().Create(HKEY_CURRENT_USER, NotifyKeyPath(second));
    EXPECT_TRUE(DeleteTargetPrinter(second));
    EXPECT_FALSE(DeleteTargetPrinter(second));
    EXPECT_EQ(AddTargetPrinter(L"D"), second);
}

TEST(TargetKey, TheSearchSkipsKeysWithoutAUsableNameAndTakesTheFirstMatch)
{
    const auto numbered = [](int number) { return FormatText(L"%s\\P%016d", kLocalTargetList, number); };
    const auto named = [&](int number, const CString& name) {
        CRegistry(HKEY_CURRENT_USER, numbered(number), CRegistry::Mode::Create).SetStringValue(L"Name", name);
    };
    // This key has no Name value at all, unlike number 2, whose name is empty. The search for an
    // empty name must pass over number 0 and give number 2.
    CRegistry(HKEY_CURRENT_USER, numbered(0), CRegistry::Mode::Create);
    named(1, CString(L'x', MAX_PATH)); // 522 bytes with the terminator
    named(2, L"");
    // The longest name that is still found: 259 characters and the terminator take 520 bytes.
    named(3, CString(L'y', MAX_PATH - 1));
    named(4, L"Jet");
    named(5, L"JET");

    EXPECT_EQ(GetTargetPrnKey(L"jet"), numbered(4));
    EXPECT_EQ(GetTargetPrnKey(L""), numbered(2)) << "an empty name is a name; a missing one is not";
    EXPECT_EQ(GetTargetPrnKey(CString(L'y', MAX_PATH - 1)), numbered(3));
    EXPECT_FALSE(GetTargetPrnKey(CString(L'x', MAX_PATH)));
}

TEST(TargetKey, CleanupRemovesEveryPrinterThatIsGone)
{
    spooler::InstallPrinter({.name = L"Kept", .driver = L"Driver"});
    spooler::InstallPrinter({.name = L"No driver"});
    spooler::InstallPrinter({.name = L"No processor", .driver = L"Driver", .printProcessor = L""});
    // "No driver" and "No processor" are installed, yet an entry whose printer lacks either one
    // counts as stale too.
    const auto stale = {L"Gone", L"Gone too", L"", L"No driver", L"No processor"};
    for (const wchar_t* name : stale)
        AddTargetPrinter(name);
    AddTargetPrinter(L"Kept");
    // On the network list an empty name makes an entry stale. "Remote" is unknown to the spooler
    // and is kept all the same.
    AddTargetPrinter(L"", TargetList::Network);
    AddTargetPrinter(L"Remote", TargetList::Network);

    EXPECT_TRUE(CleanupTargetPrinterLists());
    for (const wchar_t* name : stale)
        EXPECT_FALSE(GetTargetPrnKey(name)) << CString(name);
    EXPECT_TRUE(GetTargetPrnKey(L"Kept"));
    EXPECT_FALSE(GetTargetPrnKey(L"", TargetList::Network));
    EXPECT_TRUE(GetTargetPrnKey(L"Remote", TargetList::Network));
}

// Lets everyone read the key and do nothing more with it.
void MakeReadOnly(const CString& path)
{
    // WRITE_DAC is all that replacing the access list needs.
    const CRegistry key(HKEY_CURRENT_USER, path, CRegistry::Mode::Open, WRITE_DAC);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The P protects the list from inheritance; without it, entries from the parent key could
    // still grant the user write access.
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &descriptor,
                                                                     nullptr));
    EXPECT_EQ(RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    LocalFree(descriptor);
}

// A deletion that stops half-way, as when another program holds a subkey that this user may not delete: Wine lets
// any key be deleted whatever its access list says.
// An elevated host deletes each key on its own handle, an unelevated one by its name.
struct RefusedDeletion
{
    // The replacements are plain functions without a context argument, so the switch and the
    // former addresses have to be static. While refuses is false, calls go on to the former
    // functions.
    static inline bool refuses = false;
    static inline decltype(&RegDeleteKeyW) real = nullptr;
    static inline NTSTATUS(NTAPI* realOnHandle)(HANDLE) = nullptr;

    static LSTATUS WINAPI Delete(HKEY key, const wchar_t* subKey)
    {
        return refuses ? ERROR_ACCESS_DENIED : real(key, subKey);
    }
    static NTSTATUS NTAPI DeleteOnHandle(HANDLE key)
    {
        constexpr auto kAccessDenied = static_cast<NTSTATUS>(0xC0000022);
        return refuses ? kAccessDenied : realOnHandle(key);
    }
};

TEST(TargetKey, CleanupLeavesWhatThisUserCannotChangeOnEitherListAndMarksOnlyLocalKeysHalfDeleted)
{
    // Patched before the registry wrapper's first call, which takes the address of the function once.
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "RegDeleteKeyW",
                                       reinterpret_cast<void*>(RefusedDeletion::Delete));
    const rig::ScopedImportPatch onHandle(GetModuleHandleW(nullptr), "NtDeleteKey",
                                          reinterpret_cast<void*>(RefusedDeletion::DeleteOnHandle));
    // Both addresses must be stored before the first deletion, which would otherwise call through
    // a null pointer.
    ASSERT_TRUE(patch.Former() && onHandle.Former());
    RefusedDeletion::real = reinterpret_cast<decltype(&RegDeleteKeyW)>(patch.Former());
    RefusedDeletion::realOnHandle = reinterpret_cast<decltype(RefusedDeletion::realOnHandle)>(onHandle.Former());
    const CString local = AddTargetPrinter(L"Gone").value();
    const CString locked = AddTargetPrinter(L"Gone too").value();
    const CString network = AddTargetPrinter(L"", TargetList::Network).value();
    const CString lockedNetwork = AddTargetPrinter(L"", TargetList::Network).value();
    MakeReadOnly(locked);
    MakeReadOnly(lockedNetwork);
    // Deletions are not refused yet, so this failure comes from the key's read-only access list
    // alone.
    EXPECT_FALSE(DeleteTargetPrinter(locked));
    RefusedDeletion::refuses = true;
    // An entry that cannot be deleted does not make the clean-up fail. The local one is left with
    // Setting 255, the mark of a half-done deletion, while the network one keeps its 0.
    EXPECT_TRUE(CleanupTargetPrinterLists());
    EXPECT_EQ(ValueOf(local, L"Setting"), 255u);
    EXPECT_EQ(ValueOf(network, L"Setting"), 0u);
    RefusedDeletion::refuses = false;

    // With deletions possible again, the second pass removes both the marked local key and the
    // network key. The locked ones still have Setting 0, so they were never marked.
    EXPECT_TRUE(CleanupTargetPrinterLists());
    EXPECT_FALSE(GetTargetPrnKey(L"Gone"));
    EXPECT_EQ(ValueOf(network, L"Setting"), CRegistry::kNoValue);
    EXPECT_EQ(ValueOf(locked, L"Setting"), 0u);
    EXPECT_EQ(ValueOf(lockedNetwork, L"Setting"), 0u) << "a network key without a name is kept whole too";
}

// The keys themselves could be changed: only their list is locked.
TEST(TargetKey, CleanupLeavesAListThatThisUserCannotChangeAndStopsAtALockedLocalOne)
{
    // Added before its list is locked, since nothing can be added to a read-only list.
    const CString network = AddTargetPrinter(L"", TargetList::Network).value();
    AddTargetPrinter(L"Gone");
    MakeReadOnly(kNetworkTargetList);
    EXPECT_FALSE(CleanupTargetPrinterLists());
    EXPECT_FALSE(GetTargetPrnKey(L"Gone")) << "the local list comes first";
    EXPECT_EQ(ValueOf(network, L"Setting"), 0u);

    // The local list is still writable here; once it is locked as well, the clean-up stops before
    // it reaches any entry.
    const CString local = AddTargetPrinter(L"Gone too").value();
    MakeReadOnly(kLocalTargetList);
    EXPECT_FALSE(CleanupTargetPrinterLists());
    EXPECT_EQ(ValueOf(local, L"Setting"), 0u) << "not even marked";
}

// The registry refuses a write of this value, as a full disk or a quota would; every other call goes through.
struct RefusedValue
{
    // Null refuses nothing. Otherwise a write of the value with exactly this name fails with
    // ERROR_DISK_FULL.
    static inline const wchar_t* name = nullptr;

    static LSTATUS WINAPI Set(HKEY key, const wchar_t* value, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
    {
        if (value && name && std::wcscmp(value, name) == 0)
            return ERROR_DISK_FULL;
        // GetProcAddress looks in advapi32.dll itself, which the patch of this program's import
        // table does not change, so the call cannot come back to Set.
        static const auto real = reinterpret_cast<decltype(&RegSetValueExW)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"advapi32.dll"), "RegSetValueExW")));
        return real(key, value, reserved, type, data, size);
    }
};

TEST(TargetKey, AKeyWhoseFirstValuesCannotAllBeWrittenIsNotGiven)
{
    // Patched before the registry wrapper's first call, which takes the address of the function once.
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "RegSetValueExW",
                                       reinterpret_cast<void*>(&RefusedValue::Set));
    ASSERT_TRUE(patch.Former());
    // Refuses each of the three first values in turn. Whichever one fails, the caller gets no
    // path, even if the values before it were written.
    for (const wchar_t* value : {L"Name", L"Setting", L"Timer"}) {
        SCOPED_TRACE(CString(value));
        RefusedValue::name = value;
        EXPECT_FALSE(AddTargetPrinter(L"A"));
    }
    RefusedValue::name = nullptr;
    EXPECT_EQ(ValueOf(AddTargetPrinter(L"A").value(), L"Timer"), 10u) << "the patch lets every other write through";
}

// Another key tree of the user's, such as one that only an administrator may change, to which a link of the user's in
// the target lists leads. It has no printer's name, as a stale entry. It is whole when the key that holds it is as it
// was, so that a key made beside it counts too.
struct LinkedTree
{
    LinkedTree()
    {
        // Besides the target itself, there are entries laid out like those of both lists. When a
        // link replaces the key above the lists, the usual entry paths lead to them. The value
        // "kept" shows whether they are still there.
        for (const wchar_t* key : {L"", L"\\QOLTarget\\P0000000000000000", L"\\QONTarget\\P0000000000000000"})
            CRegistry(HKEY_CURRENT_USER, CString(kPath) + key, CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
        // Taken last, so that the snapshot includes every key made above.
        whole = rig::DescribeKeyTree(kArea);
    }

    bool IsWhole() const { return rig::DescribeKeyTree(kArea) == whole; }

    static constexpr wchar_t kArea[] = L"Software\\Norvo\\Elsewhere";
    static constexpr wchar_t kPath[] = L"Software\\Norvo\\Elsewhere\\Target";
    std::vector<CString> whole;
};

TEST(TargetKey, AnElevatedCleanupChangesNothingThroughALinkAmongTheEntries)
{
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    const LinkedTree tree;
    for (const TargetList list : {TargetList::Local, TargetList::Network}) {
        // This entry gets number 0, so the link beside it can take number 1. One stale entry is
        // then real and the other leads elsewhere.
        AddTargetPrinter(L"", list);
        ASSERT_TRUE(rig::MakeRegistryLink(NumberedTargetKey(list, 1), LinkedTree::kPath));
    }

    EXPECT_TRUE(CleanupTargetPrinterLists());
    EXPECT_TRUE(tree.IsWhole()) << "no Setting, and nothing deleted";
    for (const TargetList list : {TargetList::Local, TargetList::Network}) {
        EXPECT_TRUE(rig::IsRegistryLink(NumberedTargetKey(list, 1))) << "the user's link is left as it is";
        EXPECT_FALSE(CRegistry(HKEY_CURRENT_USER, NumberedTargetKey(list, 0)).IsOpen())
            << "the other stale entry is gone";
    }
    // The direct calls must refuse as well, both for the link itself and for a path that merely
    // passes through it.
    EXPECT_FALSE(DeleteTargetPrinter(NumberedTargetKey(TargetList::Local, 1)));
    EXPECT_FALSE(DeleteTargetKeyTree(NumberedTargetKey(TargetList::Local, 1) + L"\\QOLTarget"));
    EXPECT_TRUE(tree.IsWhole());

    // Nothing else is changed between the two runs, so the different outcome comes from the
    // elevation alone.
    rig::PlayedElevation::Set(false);
    EXPECT_TRUE(CleanupTargetPrinterLists());
    EXPECT_FALSE(tree.IsWhole()) << "an unelevated host follows the link, as the user could";
}

TEST(TargetKey, AnElevatedCleanupChangesNothingThroughALinkInTheListsPath)
{
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    const LinkedTree tree;
    // Here the link stands above both lists, so each list path passes through it.
    ASSERT_TRUE(rig::MakeRegistryLink(kTargetListsKey, LinkedTree::kPath));
    const CString entry = NumberedTargetKey(TargetList::Local, 0);
    // Makes sure that the link works; if it led nowhere, the checks below would pass without
    // showing anything.
    ASSERT_EQ(CRegistry(HKEY_CURRENT_USER, entry).QueryDWORDValue(L"kept"), 1u) << "a read follows the link";

    // Unlike a link among the entries, which is passed over with success, a link in the lists' own
    // path makes the whole clean-up fail.
    EXPECT_FALSE(CleanupTargetPrinterLists());
    EXPECT_FALSE(DeleteTargetPrinter(entry));
    EXPECT_FALSE(DeleteTargetKeyTree(entry));
    EXPECT_FALSE(AddTargetPrinter(L"Jet"));
    EXPECT_TRUE(tree.IsWhole());

    rig::PlayedElevation::Set(false);
    EXPECT_TRUE(CleanupTargetPrinterLists());
    EXPECT_FALSE(tree.IsWhole());
}

// A path of separators alone would name the user's whole hive, as the empty one does.
TEST(TargetKey, APathOfSeparatorsAloneChangesNoneOfTheUsersSettings)
{
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    CRegistry(HKEY_CURRENT_USER, L"Software\\Norvo\\Kept", CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    // Both modes are run because an elevated host deletes by handle and an unelevated one by name.
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated ? "elevated" : "unelevated");
        rig::PlayedElevation::Set(isElevated);
        EXPECT_FALSE(DeleteTargetPrinter(L"\\"));
        EXPECT_FALSE(DeleteTargetKeyTree(L"\\"));
        EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, L"Software\\Norvo\\Kept").QueryDWORDValue(L"kept"), 1u);
        EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, {}).QueryDWORDValue(L"Setting", 0), 0u) << "the hive's root was marked";
    }
}

TEST(TargetKey, CleanupEndsAtAKeyWhosePathIsTooLong)
{
    AddTargetPrinter(L"Gone");
    // The separator takes one character and the Zs the rest, so the path is exactly MAX_PATH (260)
    // long. Z sorts after P, which puts this key behind the numbered entry.
    const CString longKey =
        CString(kLocalTargetList) + L'\\' + CString(L'Z', MAX_PATH - std::wcslen(kLocalTargetList) - 1);
    ASSERT_EQ(longKey.GetLength(), MAX_PATH);
    CRegistry(HKEY_CURRENT_USER, longKey, CRegistry::Mode::Create).SetStringValue(L"Name", L"Gone too");
    AddTargetPrinter(L"", TargetList::Network);

    EXPECT_FALSE(CleanupTargetPrinterLists());
    EXPECT_FALSE(GetTargetPrnKey(L"Gone")) << "the keys before it are cleaned";
    // The search by name still reaches this key; only the clean-up ends at it.
    EXPECT_TRUE(GetTargetPrnKey(L"Gone too"));
    EXPECT_TRUE(GetTargetPrnKey(L"", TargetList::Network)) << "the network list is not reached";
}

TEST(TargetKey, CleanupKeepsAPrinterThatCannotBeAskedNow)
{
    spooler::InstallPrinter({.name = L"Jet"});
    AddTargetPrinter(L"Jet");
    {
        const UniqueHandle installer(CreateMutexW(nullptr, FALSE, L"Global\\NorvoPrinterInstaller"));
        // The mutex is released at the end of this block, so the next two causes are tried without
        // it.
        CleanupTargetPrinterLists();
    }
    spooler::SetStopped(true);
    CleanupTargetPrinterLists();
    spooler::SetStopped(false);
    spooler::Fail(spooler::Call::ReadPrinter);
    CleanupTargetPrinterLists();
    // One check covers all three causes, since an entry deleted by any of the clean-ups would not
    // have come back.
    EXPECT_TRUE(GetTargetPrnKey(L"Jet"));

    // A printer that is gone is only known to be gone once the spooler says so.
    spooler::RemovePrinter(L"Jet");
    // The printer is gone now, but an open that fails with ERROR_BUSY does not prove it, so the
    // entry stays until the failure is cleared.
    spooler::Fail(spooler::Call::Open, {.error = ERROR_BUSY});
    CleanupTargetPrinterLists();
    EXPECT_TRUE(GetTargetPrnKey(L"Jet"));
    spooler::ClearFailures();
    CleanupTargetPrinterLists();
    EXPECT_FALSE(GetTargetPrnKey(L"Jet"));
}

TEST(TargetKey, EnsureCallsTheDefaultWriterOnce)
{
    const auto driver = standin::InstallDriver();
    driver.InstallFile(L"default_writer.dll", L"writer.dll");
    driver.SetProfileKey(L"PrnDll", L"writer.dll");

    // The first call makes the key and runs the writer; the second only finds it. The log of calls
    // must therefore hold exactly one line.
    const auto made = EnsureTargetPrnKey(driver.printerName, L"Net", driver.modelId);
    const auto found = EnsureTargetPrnKey(driver.printerName, L"Net", driver.modelId);
    EXPECT_TRUE(made.created);
    EXPECT_FALSE(found.created);
    EXPECT_EQ(found.path, made.path);
    EXPECT_THAT(standin::Store(L"DefaultWriter").Lines(L"calls"),
                testing::ElementsAre(CString(L"Norvo Jet 400|Norvo Jet 400 Series|Net|Jet 400|(null)")));
}

TEST(TargetKey, ReportsWhatWentWrongWithTheDefaultWriter)
{
    const auto driver = standin::InstallDriver();
    driver.InstallFile(L"default_writer.dll", L"writer.dll");
    // The writer's own result is passed on unchanged as the code, as the last case shows; the
    // other two cases fail before any writer runs.
    standin::Store(L"DefaultWriter").SetNumber(L"result", 9);
    const std::pair<const wchar_t*, int> cases[] = {{L"missing.dll", kDefaultWriterNotLoaded},
                                                    {standin::kRegistryAccessModule, kDefaultWriterLacksExport},
                                                    {L"writer.dll", 9}};
    for (const auto& [module, code] : cases) {
        driver.SetProfileKey(L"PrnDll", module);
        const auto result = SetTargetPrinterDefaults(driver.printerName, {}, driver.modelId, TargetList::Local);
        EXPECT_EQ(result.code, code);
        EXPECT_FALSE(result.created);
    }

    // Without a printer name the entry goes to the network list under the second name.
    const auto network = EnsureTargetPrnKey({}, L"Remote", driver.modelId);
    EXPECT_EQ(network.list, TargetList::Network);
    EXPECT_EQ(GetTargetPrnKey(L"Remote", TargetList::Network), network.path);
}

// A program of the user's renames two entries at the moment when the clean-up has read the kernel name of the key to
// which a link in a stale entry led, and before it reads the entry's own: the stale entry then bears the name of the
// live one, whose Notify the link named.
struct RenamingUser
{
    using Query = NTSTATUS(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    static inline Query query = nullptr;
    static inline CString trigger;
    static inline std::function<void()> act;

    static NTSTATUS NTAPI QueryKey(HANDLE key, int informationClass, void* information, ULONG length, ULONG* needed)
    {
        // The real query runs first, so the caller receives the old name and the renames happen
        // only after that.
        const NTSTATUS status = query(key, informationClass, information, length, needed);
        constexpr int kKeyNameInformation = 3;
        if (status >= 0 && informationClass == kKeyNameInformation && act) {
            // The answer starts with the name's length in bytes, followed by the characters
            // without a terminator. Halving the length gives the count of wchar_t.
            const auto* buffer = static_cast<const ULONG*>(information);
            if (CString(std::wstring_view(reinterpret_cast<const wchar_t*>(buffer + 1), buffer[0] / 2))
                    .EqualsNoCase(trigger))
                std::exchange(act, {})();
        }
        return status;
    }

    static void Rename(const CString& path, const wchar_t* newName)
    {
        static const auto rename = reinterpret_cast<NTSTATUS(NTAPI*)(HANDLE, UNICODE_STRING*)>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtRenameKey")));
        UniqueKey key;
        UNICODE_STRING name;
        // The new name is the last component only; the key stays under the same parent.
        RtlInitUnicodeString(&name, newName);
        if (rename && RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_WRITE, key.Put()) == ERROR_SUCCESS)
            rename(key.Get(), &name);
    }
};

TEST(TargetKey, AnElevatedCleanupDeletesNoLinksTargetWhenTheEntriesAreRenamedMeanwhile)
{
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "NtQueryKey",
                                       reinterpret_cast<void*>(RenamingUser::QueryKey));
    ASSERT_TRUE(patch.Former());
    RenamingUser::query = reinterpret_cast<RenamingUser::Query>(patch.Former());
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    // The clean-up goes through the local list before the network one, so that list has to exist.
    CRegistry(HKEY_CURRENT_USER, kLocalTargetList, CRegistry::Mode::Create);
    const CString stale = AddTargetPrinter(L"", TargetList::Network).value();
    const CString live = AddTargetPrinter(L"Remote", TargetList::Network).value();
    CRegistry(HKEY_CURRENT_USER, NotifyKeyPath(live), CRegistry::Mode::Create).SetDWORDValue(L"kept", 1);
    // Between the old and the new name of each rename, against Wine's loss of a sibling in a rename.
    for (const wchar_t* between : {L"\\P0000000000000000x", L"\\Q"})
        CRegistry(HKEY_CURRENT_USER, kNetworkTargetList + CString(between), CRegistry::Mode::Create)
            .SetStringValue(L"Name", L"Remote");
    // The stale entry's Notify is a link to the live entry's Notify. The live one holds "kept", so
    // its loss would show in the comparison.
    ASSERT_TRUE(rig::MakeRegistryLink(NotifyKeyPath(stale), NotifyKeyPath(live)));
    const auto before = rig::DescribeKeyTree(live);

    const CString moved = CString(kNetworkTargetList) + L"\\Z";
    // The query gives the kernel's full name, which begins with the user's hive, so a path
    // relative to HKEY_CURRENT_USER would never match.
    RenamingUser::trigger = rig::UsersHiveName() + L'\\' + NotifyKeyPath(live);
    RenamingUser::act = [&] {
        // The order matters: the live entry has to give up its name before the stale one can take
        // it. Mid after the last separator yields just that name.
        RenamingUser::Rename(live, L"Z");
        RenamingUser::Rename(stale, live.Mid(live.ReverseFind(L'\\') + 1));
    };
    CleanupTargetPrinterLists();
    // An empty act proves that the renames took place; without them the comparison below would
    // pass untested.
    EXPECT_FALSE(RenamingUser::act) << "the user renamed the entries";
    // The function refers to local variables of this test and is kept in a static member, so it
    // must not outlive them.
    RenamingUser::act = {};
    // The live entry now lies under Z. Its new path is put back to the old one in each line, so
    // that only real changes differ.
    auto after = rig::DescribeKeyTree(moved);
    for (CString& line : after)
        line.Replace(moved, live);
    EXPECT_EQ(after, before) << "the live entry's Notify, the link's target, was deleted";
}

TEST(NotifyItems, CopiesCountedItemsAndKeepsTheUsersChoice)
{
    const CString file = rig::ScratchPath(L"model.dat");
    // ITEMNUM=2 limits how many items are copied. ITEM5 does not use up the count, so 012 and 017
    // are copied and 018 is one too many.
    WriteFileBytes(file, AsBytes("[M]\r\nITEMNUM=2\r\nITEM5=1\r\nITEM012=1\r\nITEM017=2\r\nITEM018=1\r\n"));
    const CString target = AddTargetPrinter(L"Jet").value();
    const CString notify = NotifyKeyPath(target);

    EXPECT_TRUE(SaveNotifyItems(target, L"M", file).written);
    EXPECT_EQ(ValueOf(notify, L"012"), 1u);
    EXPECT_EQ(ValueOf(notify, L"017"), 2u);
    EXPECT_EQ(ValueOf(notify, L"018"), CRegistry::kNoValue);

    // The user's 0 replaces the copied 2. The second run finds both values present and writes
    // neither: processed is true, written false. For a model that has no section in the file,
    // processed is false as well.
    CRegistry(HKEY_CURRENT_USER, notify, CRegistry::Mode::Create).SetDWORDValue(L"017", 0);
    const auto again = SaveNotifyItems(target, L"M", file);
    EXPECT_TRUE(again.processed);
    EXPECT_FALSE(again.written);
    EXPECT_EQ(ValueOf(notify, L"017"), 0u);
    EXPECT_FALSE(SaveNotifyItems(target, L"Other", file).processed);
}

} // namespace
