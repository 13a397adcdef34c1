/*
 * Checks the state kept under a printer's target key in the user's registry: status and its flags,
 * notification switches, tray defaults and cartridge codes. Most tests add the target key with
 * AddTargetPrinter, call the accessor and then read the raw value, so both the stored name and the
 * number are fixed. Without a target key the accessors report failure or a default. The settings
 * tests also depend on the served model, its data file or a loaded resource module.
 */
#include "app/installed_printer.h"
#include "app/model_manager.h"
#include "app/resource_module.h"
#include "common/registry.h"
#include "printer/notify_items.h"
#include "printer/notify_settings.h"
#include "printer/status_values.h"
#include "printer/stored_cartridge_codes.h"
#include "printer/target_key.h"
#include "status/status_numbers.h"
#include "support/rig.h"
#include "support/string_module.h"

namespace kelv {
namespace {

constexpr auto kInkLow = static_cast<std::uint32_t>(NotifyItem::InkLow);

CRegistry Key(const CString& path)
{
    return {HKEY_CURRENT_USER, path, CRegistry::Mode::Create};
}

// Puts the three results into a tuple, so that one comparison covers decided, sound and popUp
// together.
auto Switches(const CString& printer, std::uint32_t item)
{
    const auto [decided, sound, popUp] = IsSoundNotifyEnable(printer, L"", item);
    return std::tuple(decided, sound, popUp);
}

TEST(StoredStatus, EachConsumerHasItsOwnFlag)
{
    // Without a key the status is Fresh; with a key that lacks the value, it is Taken.
    EXPECT_EQ(GetComStatus(L"P", L""), ComStatus::Fresh);
    const CRegistry key = Key(*AddTargetPrinter(L"P"));
    for (const auto& [name, set, get] : {std::tuple{L"ComStatus", SetComStatus, GetComStatus},
                                         {L"ComStatus2", SetComStatus2, GetComStatus2},
                                         {L"ComStatus3", SetComStatus3, GetComStatus3},
                                         {L"ComStatus5pp", SetComStatus5pp, GetComStatus5pp},
                                         {L"ComStatus4stck", SetComStatus4stck, GetComStatus4stck}}) {
        // Read before this flag is written: a setter that also wrote the flag of a later row would
        // make that row's check fail.
        EXPECT_EQ(get(L"P", L"port"), ComStatus::Taken);
        set(L"P", L"port", ComStatus::ConfirmationError);
        EXPECT_EQ(key.QueryDWORDValue(name), 4U);
        EXPECT_EQ(get(L"P", L"port"), ComStatus::ConfirmationError);
    }
}

TEST(StoredStatus, TheNetworkNameCountsOnlyWithoutAPrinterName)
{
    // The key is on the network list only. Passing "Net" as the printer name fails even though the
    // network name would match, because a printer name that is given rules out the network list.
    const CRegistry key = Key(*AddTargetPrinter(L"Net", TargetList::Network));
    const Bytes status{1, 0, 2};
    EXPECT_FALSE(SetStatusToReg(L"Net", L"Net", status, 4));
    EXPECT_TRUE(SetStatusToReg(L"", L"Net", status, 4));
    EXPECT_TRUE(SetPrintNotifyInkRemain(L"", L"Net", Bytes{9}));
    EXPECT_EQ(key.QueryBinaryValue(L"Status"), status);
    EXPECT_EQ(key.QueryDWORDValue(L"Channel"), 4U);
    EXPECT_EQ(key.QueryBinaryValue(L"PrintNotifyInkRemain"), Bytes{9});
}

TEST(StoredStatus, AWriterWritesEveryValueIntoTheKeyItFound)
{
    StatusValueWriter withoutKey(L"P", L"");
    EXPECT_FALSE(withoutKey.SetStatus(Bytes{1}, 2));
    // Without a key, setting a flag has no effect; in particular it does not make the key.
    withoutKey.SetFlag(ComFlag::StatusWindow, ComStatus::Offline);
    EXPECT_FALSE(FindTargetKey(L"P", L""));

    const CRegistry key = Key(*AddTargetPrinter(L"P"));
    StatusValueWriter writer(L"P", L"port");
    EXPECT_TRUE(writer.SetStatus(Bytes{7, 0, 9}, 3));
    for (const ComFlag flag : kEveryComFlag)
        writer.SetFlag(flag, ComStatus::Offline);
    EXPECT_EQ(key.QueryBinaryValue(L"Status"), (Bytes{7, 0, 9}));
    EXPECT_EQ(key.QueryDWORDValue(L"Channel"), 3U);
    for (const wchar_t* name : {L"ComStatus", L"ComStatus2", L"ComStatus3", L"ComStatus5pp", L"ComStatus4stck"})
        EXPECT_EQ(key.QueryDWORDValue(name), 5U) << name;
}

TEST(NotifySettings, SoundNeedsAPopUpAndSomeItemsAlwaysPopUp)
{
    rig::ServePrinter(standin::InstallDriver());
    // No keyword of the XML files gives the mark of an item that always pops up.
    const tMonitorSettingInfo rows[] = {{~0U, L"", 2}, {1003, L"IDS_PR_INKFEW", kInkLow}, {~0U, L"", 7}, {}};
    const_cast<CPrinterDependInfoManager&>(GetPrinterDependInfoManager()).monitorSettingTable = rows;
    EXPECT_EQ(Switches(L"P", kInkLow), std::tuple(false, false, false));
    const CString path = *AddTargetPrinter(L"P");
    // Sound alone decides nothing for an ordinary item: until its own value 009 exists, decided
    // stays false. Once 009 is there, sound follows it, so a 0 silences the item although
    // SoundNotifyEnable is still 1.
    Key(path).SetDWORDValue(L"SoundNotifyEnable", 1);
    EXPECT_EQ(Switches(L"P", kInkLow), std::tuple(false, true, false));
    EXPECT_EQ(Switches(L"P", 2), std::tuple(true, true, true));
    EXPECT_EQ(Switches(L"P", 7), std::tuple(false, true, false)) << "not at the head of the table";
    for (const bool on : {false, true}) {
        Key(NotifyKeyPath(path)).SetDWORDValue(L"009", on);
        EXPECT_EQ(Switches(L"P", kInkLow), std::tuple(true, on, on));
    }

    std::vector<std::uint32_t> items;
    int index = 0;
    // The call advances index itself and sets it back to 0 when no entry is left, so the same
    // variable can start another round.
    while (const auto entry = GetNextNotifyItem(GetModuleHandleW(nullptr), index))
        items.push_back(entry->item);
    EXPECT_THAT(items, testing::ElementsAre(kInkLow, 0, 0));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(GetTimerNum(), 10) << "without a resource module";
}

// The period's string is read into room for 511 characters: one that fills it may have been cut, and is not used.
TEST(NotifySettings, ThePeriodOfTheStatusWindowIsAWholeStringWithinItsBounds)
{
    const auto driver = standin::InstallDriver();
    // Both bounds, 2 and 60, are allowed; anything outside gives the default of 10. The padded
    // rows have 510 and 511 characters: the first still gives 30, the second fills the room and
    // gives 10.
    const struct
    {
        CString text;
        int period;
    } cases[] = {
        {L"30", 30},
        {L"2", 2},
        {L"60", 60},
        {L"1", 10},
        {L"61", 10},
        {L"", 10},
        {L"30" + CString(L' ', 508), 30},
        {L"30" + CString(L' ', 509), 10},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text.GetLength());
        // Holds the module for one pass only, since the next row builds period.dll again with
        // another string.
        const ScopedResourceModule resources(
            rig::ModuleWithString(driver.resourceModule.c_str(), L"period.dll", kDefaultPeriodString, row.text));
        ASSERT_TRUE(resources);
        EXPECT_EQ(GetTimerNum(), row.period);
    }
}

TEST(NotifySettings, DefaultsComeFromTheModelDataFile)
{
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"TrayIconSelected", 3);
    driver.SetProfileKey(L"ITEMNUM", 1);
    driver.SetProfileKey(L"ITEM001", 1);
    const auto write = [&](const CString& key) {
        return SetTrayIconRegDefaults(driver.modelDataFile, driver.modelId, key, driver.driverName, driver.printerName);
    };
    // A missing target key is reported and not made.
    EXPECT_EQ(write(L"Software\\NORVO\\Missing"), TrayDefaultsResult::NoKey);
    const CString path = *AddTargetPrinter(driver.printerName);
    EXPECT_EQ(write(path), TrayDefaultsResult::Done);
    EXPECT_EQ(Key(path).QueryDWORDValue(L"TrayIconSelected"), 3U);
    EXPECT_EQ(Key(path).QueryStringValue(L"ModelID"), L"Jet 400");
    EXPECT_TRUE(GetApp().defaultsRegistered);
    // Without the item count the other defaults are still handled, but the result says that the
    // items were not copied.
    driver.RemoveProfileKey(L"ITEMNUM");
    EXPECT_EQ(write(path), TrayDefaultsResult::ItemsNotCopied);
}

TEST(StoredCartridgeCodes, AreKeptForEachSlotOfTheModel)
{
    rig::ServePrinter(standin::InstallDriver());
    // The codes are stored under this key; while its path is empty nothing can be written.
    GetApp().baseInfo.currentUserKey = L"";
    EXPECT_FALSE(SetCartridgeCodeToReg(Bytes{1, 3, 4, 5}));
    GetApp().baseInfo.currentUserKey = *AddTargetPrinter(L"P");
    EXPECT_FALSE(IsSameCartridgeCode(Bytes{1, 3, 4, 5}));
    // The model has four slots. Three codes are too few and are refused whole; of five, the
    // surplus 99 is ignored, and slot 4 has nothing to read.
    EXPECT_FALSE(SetCartridgeCodeToReg(Bytes{1, 3, 4}));
    EXPECT_TRUE(SetCartridgeCodeToReg(Bytes{1, 3, 4, 5, 99}));
    EXPECT_TRUE(IsSameCartridgeCode(Bytes{1, 3, 4, 5}));
    EXPECT_TRUE(SetCartridgeCodeToReg(Bytes{1, 3, 4, 6}));
    EXPECT_EQ(GetCartridgeCodeFromReg(3), 6);
    EXPECT_FALSE(GetCartridgeCodeFromReg(4));
    EXPECT_FALSE(GetCartridgeCodeFromReg(-1));
}

} // namespace
} // namespace kelv
