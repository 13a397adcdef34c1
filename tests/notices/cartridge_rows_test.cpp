/*
 * Describes cartridge readings as rows of production date, chip type, ink and maker, and compares
 * them with the expected text. A reading starts as the desktop model's cyan cartridge and each
 * check changes the fields it is about. The XML version decides which rules apply, so a test edits
 * the XML first and calls Serve afterwards. A last test follows the command that opens a printer's
 * queue.
 */
#include "notices/cartridge_rows.h"

#include "app/installed_printer.h"
#include "app/window_scope.h"
#include "common/trace_log.h"
#include "notices/entry_icon_dlg.h"
#include "support/library.h"
#include "support/rig.h"

#include <shellapi.h>

using namespace kelv;

namespace {

constexpr FlagField kAllOurs{2, 0};
// Bit 1 is set in both bytes, and slot 1 is the one Cyan() describes.
constexpr FlagField kSecondIsForeign{2, 0x0202};

// The desktop model's cyan cartridge.
CartridgeReading Cyan(const std::function<void(CartridgeReading&)>& change = {})
{
    CartridgeReading reading{
        .slot = 1, .chip = {.Pdy = 24, .Pdm = 6, .Ic1 = 402, .Ic2 = 1, .Log = L"NORVO   "}, .csIAInfo = L"N402"};
    // Runs last, so a test can override whatever was filled in above.
    if (change)
        change(reading);
    return reading;
}

class CartridgeRows : public testing::Test
{
protected:
    // Not part of the fixture's construction, because some tests have to change the driver's XML
    // before it is served.
    void Serve()
    {
        rig::ServePrinter(driver);
        scope.emplace(CNestLog(L"Test"));
    }

    static CString Row(const CartridgeReading& reading)
    {
        const CartridgeRow row = DescribeCartridge(reading);
        // The last part appears only for an unknown ink, so its absence is checked as well.
        return FormatText(L"%s|%s|%s|%s%s", row.productionDate, row.icType, CString(row.inkType).Trim(),
                          CString(row.maker).Trim(), row.hasUnknownInk ? L"|?" : L"");
    }

    standin::DriverPackage driver = standin::InstallDriver();
    std::optional<WindowScope> scope;
};

TEST_F(CartridgeRows, Version2)
{
    Serve();
    EXPECT_EQ(Row(Cyan([](auto& r) { r.logo = kAllOurs; })), L"2024-06|N402|Cyan|NORVO");
    EXPECT_EQ(Row(Cyan([](auto& r) { r.logo = kSecondIsForeign; })), L"2024-06|N402|Cyan|Unknown");
    // A month of 0xFF leaves the date empty, and without a logo field the maker is unknown.
    EXPECT_EQ(Row(Cyan([](auto& r) { r.csIAInfo = L"X1", r.chip.Pdm = 0xFF; })), L"|X1|Cyan|Unknown");
    EXPECT_EQ(Row(Cyan([](auto& r) { r.chip.Ic1 = 7; })), L"Unknown|Unknown|Unknown|Unknown|?");
}

TEST_F(CartridgeRows, AModelWithSeveralCodesForACartridgeShowsNone)
{
    driver.ReplaceInXml(L"CommonInfo.xml", "<MultiSKU>0", "<MultiSKU>1");
    Serve();
    EXPECT_EQ(Row(Cyan([](auto& r) { r.logo = kAllOurs; })), L"2024-06||Cyan|NORVO");
}

TEST_F(CartridgeRows, EarlierVersions)
{
    driver.ReplaceInXml(L"CommonInfo.xml", "<Version>2</Version>", "<Version>1</Version>");
    Serve();
    const auto otherIc2 = [](CartridgeReading& r) { r.chip.Ic2 = 9, r.csIAInfo = L"X1"; };
    // Here the maker follows the chip's text unless the logo field vouches for the slot: REINK is
    // shown as it stands, but becomes Norvo with kAllOurs.
    EXPECT_EQ(Row(Cyan()), L"2024-06|N402|Cyan|Norvo");
    EXPECT_EQ(Row(Cyan([](auto& r) { r.chip.Log = L"REINK"; })), L"2024-06|N402|Cyan|REINK");
    EXPECT_EQ(Row(Cyan([](auto& r) { r.chip.Log = L"REINK", r.logo = kAllOurs; })), L"2024-06|N402|Cyan|Norvo");
    EXPECT_EQ(Row(Cyan([](auto& r) { r.logo = kSecondIsForeign; })), L"2024-06|N402|Cyan|NORVO");
    EXPECT_EQ(Row(Cyan(otherIc2)), L"2024-06|Unknown|Unknown|Norvo");
    EXPECT_EQ(Row(Cyan([](auto& r) { r.chip = {}; })), L"Unknown||Unknown|");

    // With this setting a differing Ic2 no longer makes the cartridge unknown.
    GetApp().profile.NOT_D4 = 2;
    EXPECT_EQ(Row(Cyan(otherIc2)), L"2024-06|N402|Cyan|Norvo");
    // The type now comes from csIAInfo, X1 in place of N402, and is empty when that is.
    GetApp().profile.CsicKind = 1;
    EXPECT_EQ(Row(Cyan(otherIc2)), L"2024-06|X1|Cyan|Norvo");
    EXPECT_EQ(Row(Cyan([](auto& r) { r.chip.Ic1 = 7, r.csIAInfo.Empty(); })), L"2024-06||Unknown|Norvo");
}

TEST_F(CartridgeRows, EitherByteOfTheRcWordNamesASlot)
{
    Serve();
    EXPECT_EQ(CheckLOGOflagErr(0x0419, 0x16), (ChipFlags{false, false, true}));
}

TEST(EntryIconDlg, OpensTheQueueOfALocalOrANetworkPrinter)
{
    static std::vector<UINT> actions;
    BOOL (*const note)(HWND, UINT, LPCWSTR, LPCWSTR, BOOL) = [](HWND, UINT action, LPCWSTR, LPCWSTR, BOOL) {
        actions.push_back(action);
        // The shell's refusal does not reach the caller: the two calls with a name still return
        // true.
        return FALSE;
    };
    ASSERT_TRUE(rig::PatchImport(GetModuleHandleW(nullptr), "SHInvokePrinterCommandW", reinterpret_cast<void*>(note)));
    EXPECT_FALSE(CEntryIconDlg::InvokePrinterCommand(nullptr, true, nullptr));
    EXPECT_TRUE(CEntryIconDlg::InvokePrinterCommand(nullptr, true, L"Jet"));
    EXPECT_TRUE(CEntryIconDlg::InvokePrinterCommand(nullptr, false, L"Jet"));
    EXPECT_THAT(actions, testing::ElementsAre(PRINTACTION_OPEN, PRINTACTION_OPENNETPRN));
}

} // namespace
