#include "common/registry.h"
#include "printer/function_flags.h"
#include "printer/notify_items.h"
#include "printer/printer_data.h"
#include "printer/target_key.h"
#include "standins/driver/driver_package.h"
#include "standins/spooler/spooler.h"
#include "support/rig.h"

using namespace kelv;
namespace spooler = standin::spooler;

namespace {

TEST(PrinterData, IsReadWithoutAdministratorRights)
{
    spooler::InstallPrinter({.name = L"Jet", .mayAdminister = false});
    EXPECT_EQ(GetKelvSettingData(L"Jet"), 0u);
    spooler::SetDataNumber(L"Jet", L"KELVSetting", 6);
    EXPECT_EQ(GetKelvSettingData(L"Jet"), 6u);

    // 37 characters are refused and 38 accepted, although both texts are plain zeros: the length
    // decides, not braces or hyphens.
    spooler::SetDataText(L"Jet", L"TaskGUID", std::wstring(37, L'0'));
    EXPECT_EQ(IsUpdaterTaskGUID(L"Jet"), false);
    spooler::SetDataText(L"Jet", L"TaskGUID", std::wstring(38, L'0'));
    EXPECT_EQ(IsUpdaterTaskGUID(L"Jet"), true);

    spooler::SetDataNumber(L"Jet", L"QO_DISABLE_UPDATE", 2);
    EXPECT_EQ(CSetReg().IsDriverUpdateDisabled(L"Jet"), true);
    // Every path above must have closed its printer handle, or the count stays above 0.
    EXPECT_EQ(spooler::OpenHandleCount(), 0u);
}

TEST(PrinterData, ARefusedOpenIsAFailure)
{
    CSetReg flags;
    EXPECT_FALSE(flags.LoadDisableFuncFlags(L"Gone"));
    EXPECT_FALSE(flags.Disabled().inkOrder);
    EXPECT_FALSE(flags.SetTrayIconEnable(L"Software\\NORVO"));
    EXPECT_EQ(flags.IsDriverUpdateDisabled(L"Gone"), std::nullopt);
    EXPECT_EQ(IsUpdaterTaskGUID(L"Gone"), std::nullopt);
    EXPECT_EQ(GetKelvSettingData(L"Gone"), 1u);
    // While this mutex exists, a failed read gives 0 instead of 1. It lives until the end of the
    // test, so the second half runs under it too.
    const UniqueHandle installer(CreateMutexW(nullptr, FALSE, L"Global\\NorvoPrinterInstaller"));
    EXPECT_EQ(GetKelvSettingData(L"Gone"), 0u);

    // The printer and its values exist, but the installer keeps it closed.
    spooler::InstallPrinter({.name = L"Jet"});
    spooler::SetDataBytes(L"Jet", L"QO_DISABLE_KELVFUNC", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    spooler::SetDataNumber(L"Jet", L"QO_DISABLE_UPDATE", 1);
    spooler::SetDataText(L"Jet", L"TaskGUID", std::wstring(38, L'0'));
    // A new object is needed, since flags that were loaded once are not read again.
    CSetReg refused;
    EXPECT_FALSE(refused.LoadDisableFuncFlags(L"Jet"));
    EXPECT_FALSE(refused.Disabled().inkOrder || refused.Disabled().trayIcon);
    // Flags that could not be loaded are not saved, although the target key exists.
    EXPECT_FALSE(refused.SaveNotifySettings(AddTargetPrinter(L"Jet").value()));
    EXPECT_EQ(refused.IsDriverUpdateDisabled(L"Jet"), std::nullopt);
    EXPECT_EQ(IsUpdaterTaskGUID(L"Jet"), std::nullopt);
    EXPECT_EQ(GetKelvSettingData(L"Jet"), 0u);
}

TEST(PrinterData, GroupingFollowsTheModelProfile)
{
    const auto driver = standin::InstallDriver();
    for (const int value : {1, 2}) {
        driver.SetProfileKey(L"GroupingTrayIcon", value);
        EXPECT_EQ(IsGroupingTrayIcon(driver.driverName, driver.printerName, driver.modelId), value == 1);
    }
}

TEST(FunctionFlags, ShortValuesDisableOnlyTheOriginalItems)
{
    EXPECT_FALSE(ParseDisabledFunctions({}));
    EXPECT_FALSE(ParseDisabledFunctions(Bytes{3, 1, 1, 1, 1, 1, 1, 1}));
    const auto bare = ParseDisabledFunctions(Bytes{2}).value();
    EXPECT_TRUE(bare.promotions && bare.trayIcon && bare.ioPopup && bare.allowedNotifications.none());
    EXPECT_FALSE(bare.supportLink || bare.inkOrder);
    // Nine bytes are enough for supportLink but not for inkOrder, which needs a tenth. Bytes 6 and
    // 7 form a little-endian mask: 0 and 0xF8 give 0xF800, of which only bit 11 (0x800) is kept.
    const auto nine = ParseDisabledFunctions(Bytes{0, 1, 1, 1, 1, 1, 0, 0xF8, 0}).value();
    EXPECT_TRUE(nine.supportLink);
    EXPECT_FALSE(nine.inkOrder);
    EXPECT_EQ(nine.allowedNotifications, 0x800);
}

TEST(FunctionFlags, AreReadOnceAndAppliedToExistingKeysOnly)
{
    spooler::InstallPrinter({.name = L"Jet"});
    spooler::SetDataBytes(L"Jet", L"QO_DISABLE_KELVFUNC", {1, 1, 0, 1, 1, 0, 5, 0, 0, 0});
    CSetReg flags;
    ASSERT_TRUE(flags.LoadDisableFuncFlags(L"Jet"));
    // With the spooler stopped, the second load can only succeed from what the object already
    // holds.
    spooler::SetStopped(true);
    ASSERT_TRUE(flags.LoadDisableFuncFlags(L"Jet"));
    EXPECT_TRUE(flags.Disabled().inkOrder);

    const CString target = AddTargetPrinter(L"Jet").value();
    EXPECT_TRUE(flags.SaveNotifySettings(target));
    // The first save reports success but leaves the Notify key without values. The key exists by
    // now and can be opened here; the second save then writes a 0 for each item that is switched
    // off.
    const CRegistry notify(HKEY_CURRENT_USER, NotifyKeyPath(target));
    EXPECT_EQ(notify.EnumValue(0), L"");
    EXPECT_TRUE(flags.SaveNotifySettings(target));
    const std::vector<CString> switchedOff = NotifyItemsSwitchedOff(flags.Disabled());
    EXPECT_THAT(switchedOff,
                testing::ElementsAre(L"011", L"013", L"015", L"016", L"501", L"017", L"502", L"503", L"018", L"019"))
        << "in the items' order, not their bits'";
    for (const CString& item : switchedOff)
        EXPECT_EQ(notify.QueryDWORDValue(item), 0u) << item;
    // The mask byte 5 has bits 0 and 2 set, which allow 009 and 012, so neither is written. Both
    // sizes must be 0 for the sum to be 0.
    EXPECT_EQ(notify.GetValueSize(L"009") + notify.GetValueSize(L"012"), 0u);

    EXPECT_TRUE(flags.SetIoEnablePopup(target) && flags.SetTrayIconEnable(target));
    const CRegistry key(HKEY_CURRENT_USER, target);
    // The OR is 0 only if both values are 0.
    EXPECT_EQ(key.QueryDWORDValue(L"IoEnablePopup") | key.QueryDWORDValue(L"TrayIconEnable"), 0u);
}

} // namespace
