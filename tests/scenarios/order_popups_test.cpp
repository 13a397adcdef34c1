#include "scenarios/ordering.h"
#include "standins/printer/chips.h"
#include "support/background.h"

namespace {

namespace ordering = standin::ordering;
using rig::CString;
using rig::HasText;
using testing::ElementsAre;

class OrderPopups : public rig::OrderingTest
{
protected:
    template <typename Export, typename... More>
    int Call(Export& function, More... more)
    {
        return function(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(), driver.modelId.c_str(),
                        more...);
    }

    // What the module was told; empty when it was not called.
    CString PopUp(const IoParamInfo2& parameters)
    {
        const std::size_t before = ordering::Calls().size();
        EXPECT_EQ(Call(KELV(PrSmrtTremaxPopUp), &parameters), 1);
        const auto calls = ordering::Calls();
        return calls.size() > before ? calls.back() : CString();
    }
    CString PopUp(const wchar_t* mode) { return PopUp({mode, nullptr, nullptr, nullptr, nullptr, nullptr}); }

    void ReportMagenta(std::uint8_t level)
    {
        reply.inks[2].level = level;
        standin::printer::SetStatus(reply.Binary());
    }
};

TEST_F(OrderPopups, TheSuppliesComeFromThePrinterOrElseFromTheModel)
{
    driver.SetProfileKey(L"TremaxShowMBStatus", 1);
    reply.inks[1].level = 'i';
    reply.warnings = {0x12};
    ReportMagenta(8);
    EXPECT_EQ(PopUp(L"MENU"), L"Ink(Norvo Jet 400, @BDC ST2, 0) MENU view=33 flat=1\n"
                              L"code=01/00 colour=1 level=82 condition=0 Black|N401\n"
                              L"code=03/00 colour=2 level=100 condition=5 Cyan|N402\n"
                              L"code=04/00 colour=3 level=8 condition=1 Magenta|N403\n"
                              L"code=05/00 colour=4 level=71 condition=0 Yellow|N404\n"
                              L"code=80/00 colour=15 level=76 condition=0 MaintenanceBox|MB40");
    EXPECT_EQ(ordering::LastPaths(),
              CString(driver.resourceModule + L'|' + driver.resourceModule + L'|' + driver.stringsFile));

    standin::printer::Unplug();
    EXPECT_EQ(PopUp(L"INVITE1"), L"Ink(Norvo Jet 400, no reply, 0) INVITE1 view=33 flat=1\n"
                                 L"code=01/00 colour=1 level=255 condition=255 Black|N401\n"
                                 L"code=03/00 colour=2 level=255 condition=255 Cyan|N402\n"
                                 L"code=04/00 colour=3 level=255 condition=255 Magenta|N403\n"
                                 L"code=05/00 colour=4 level=255 condition=255 Yellow|N404\n"
                                 L"code=80/00 colour=15 level=255 condition=255 MaintenanceBox|MB40");
    EXPECT_EQ(GetModuleHandleW(ordering::kModule), nullptr);
    EXPECT_EQ(GetModuleHandleW(driver.resourceModule.c_str()), nullptr);
}

TEST_F(OrderPopups, TheHostsListsGoFirstAndMayBeShortOrMalformed)
{
    EXPECT_EQ(PopUp({L"MENU", L"2d08zz1", L"12A3", L"0A0b", L"000500", L"a@b~c~"}),
              L"Ink(Norvo Jet 400, @BDC ST2, 0) MENU view=33 flat=1\n"
              L"code=0A/12 colour=12 level=45 condition=0 a\nb\n"
              L"code=0B/A3 colour=0 level=100 condition=5 c\n"
              L"code=00/00 colour=0 level=0 condition=0 \n"
              L"code=00/00 colour=0 level=0 condition=0 ");
    EXPECT_THAT(PopUp({L"MENU", L"2d", L"12", L"0A", L"00", L""}), HasText(L"level=82"));
}

TEST_F(OrderPopups, TheModuleIsToldOfForeignCartridgesAndNeverOfMoreThanItsArrayHolds)
{
    driver.SetProfileKey(L"TremaxShowMBStatus", 1);
    driver.SetProfileKey(L"MaintenanceTankNum", 1000);
    standin::printer::FitChips(driver.model, {.cartridges = {{2, standin::printer::Chip::OtherMaker}}});
    const CString call = PopUp(L"MENU");
    EXPECT_THAT(call, HasText(L"@BDC ST2, 4)"));
    EXPECT_LE(call.Split(L'\n').size(), 1u + 20);
}

TEST_F(OrderPopups, AnAutomaticOneHasToBeDue)
{
    ReportMagenta(1);
    EXPECT_EQ(PopUp(L"AUTO10"), L"") << "no order level";
    ReportMagenta(0);
    EXPECT_NE(PopUp(L"AUTO10"), L"");

    Store(L"InkOrderLevel_4", 10);
    ReportMagenta(10);
    EXPECT_EQ(PopUp(L"AUTO10"), L"");
    ReportMagenta(9);
    EXPECT_NE(PopUp(L"AUTO10"), L"");

    Store(L"SO_AlreadyPurchased", 1);
    ReportMagenta(0);
    EXPECT_EQ(PopUp(L"AUTO00"), L"");
    EXPECT_NE(PopUp(L"MENU"), L"");
}

TEST_F(OrderPopups, AnswersAreStored)
{
    standin::SetOrderingLink(driver, L"BorderLine", L"30,15,8,2");
    ReportMagenta(0);
    EXPECT_NE(PopUp(L"AUTO20"), L"");
    EXPECT_EQ(Stored(L"InkOrderLevel_1"), std::nullopt) << "an answer that means nothing";

    ordering::SetAnswer(ordering::kRemindMeLater);
    const std::pair<const wchar_t*, DWORD> kLevels[] = {{L"AUTO20", 15}, {L"AUTO10", 8}, {L"AUTO05", 2},
                                                        {L"MENU", 2},    {L"auto20", 2}, {L"AUTO00", 2}};
    for (const auto& [mode, level] : kLevels) {
        SCOPED_TRACE(CString(mode));
        EXPECT_EQ(Stored(L"InkOrderDisable"), std::nullopt);
        PopUp(mode);
        EXPECT_EQ(Stored(L"InkOrderLevel_1"), level);
        EXPECT_EQ(Stored(L"InkOrderLevel_4"), level);
    }
    EXPECT_EQ(Stored(L"InkOrderLevel_5"), std::nullopt);
    EXPECT_EQ(Stored(L"InkOrderDisable"), 1u);
    EXPECT_EQ(Stored(L"SO_AlreadyPurchased"), 1u);
}

TEST_F(OrderPopups, InkThatWasPutInMeanwhileDoesNotCountAsPurchased)
{
    rig::SetDefaults(driver);
    ordering::SetAnswer(ordering::kAlreadyPurchased);
    Store(L"SO_INKREPLACED", 1);
    PopUp(L"MENU");
    EXPECT_EQ(Stored(L"SO_AlreadyPurchased"), 1u) << "that replacement came before the pop-up";

    ordering::KeepOpen(true);
    rig::Background popUp([&] { return PopUp(L"MENU"); });
    WaitForCall(2);
    Store(L"SO_INKREPLACED", 1);
    ordering::KeepOpen(false);
    popUp.Join();
    EXPECT_EQ(Stored(L"SO_AlreadyPurchased"), 0u);
    EXPECT_EQ(Stored(L"SO_INKREPLACED"), 0u);
}

TEST_F(OrderPopups, WhateverIsMissingTheResultIsOne)
{
    EXPECT_EQ(KELV(PrTremaxPopUp)(), 1);
    EXPECT_EQ(Call(KELV(PrSmrtTremaxPopUp), nullptr), 1);
    EXPECT_EQ(PopUp(static_cast<const wchar_t*>(nullptr)), L"");
    const IoParamInfo2 menu{L"MENU", nullptr, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(KELV(PrSmrtTremaxPopUp)(nullptr, nullptr, nullptr, nullptr, &menu), 1);

    driver.InstallFile(ordering::kOldBuild, ordering::kModule);
    EXPECT_THAT(PopUp(menu), HasText(L"OldInk(Norvo Jet 400) MENU view=33 flat=1\ncode=01/00"));
    EXPECT_EQ(Call(KELV(PrMaintenancePopUp)), 1);
    EXPECT_EQ(Stored(L"MainteOrderDisable"), std::nullopt);

    standin::SetOrderingLink(driver, L"INK_OrderURL", L"");
    EXPECT_EQ(PopUp(menu), L"");
    ordering::Install(driver);
    driver.RemoveDriverSetting(L"SMRT_TREMAX");
    EXPECT_EQ(PopUp(menu), L"");
    ordering::Install(driver);
    ASSERT_TRUE(DeleteFileW(driver.stringsFile.c_str()));
    EXPECT_EQ(PopUp(menu), L"");
    EXPECT_EQ(GetModuleHandleW(driver.resourceModule.c_str()), nullptr);
}

TEST_F(OrderPopups, TheBoxPopupIsSingleAndStoresItsAnswer)
{
    EXPECT_EQ(Call(KELV(PrMaintenancePopUp)), 1);
    EXPECT_THAT(ordering::Calls(), ElementsAre()) << "the printer has no key yet";

    rig::SetDefaults(driver);
    ordering::SetAnswer(1);
    ordering::KeepOpen(true);
    rig::Background first([&] { return Call(KELV(PrMaintenancePopUp)); });
    WaitForCall(1);
    EXPECT_EQ(Call(KELV(PrMaintenancePopUp)), 1);
    ordering::KeepOpen(false);
    first.Join();
    EXPECT_THAT(ordering::Calls(), ElementsAre(L"Box(Norvo Jet 400)"));
    EXPECT_EQ(Stored(L"MainteOrderDisable"), 1u);

    ordering::SetAnswer(2);
    Call(KELV(PrMaintenancePopUp));
    EXPECT_EQ(Stored(L"MainteOrderDisable"), 0u);
}

TEST_F(OrderPopups, TheWastePadPopupNeedsItsOwnLink)
{
    wchar_t record[] = L"record";
    EXPECT_EQ(Call(KELV(PrMaintenancePopUpFY11), record), 1);
    EXPECT_THAT(ordering::LastPaths(), HasText(L'|' + driver.stringsFile));
    standin::SetOrderingLink(driver, L"INK_PadURL", L"");
    EXPECT_EQ(Call(KELV(PrMaintenancePopUpFY11), record), 1);
    EXPECT_THAT(ordering::Calls(), ElementsAre(L"WastePad(Norvo Jet 400, record)"));
}

struct TracingFirst
{
    TracingFirst() { rig::EnableTraceLog(); }
};

class TracedOrderPopups : private TracingFirst, public OrderPopups
{
protected:
    // Whether the call's trace ends with the export's exit, and whether it names an error.
    std::pair<bool, bool> Traced(const wchar_t* exportName)
    {
        const int before = rig::TraceLogText().GetLength();
        wchar_t record[] = L"record";
        if (CString(exportName) == L"PrMaintenancePopUp")
            Call(KELV(PrMaintenancePopUp));
        else
            Call(KELV(PrMaintenancePopUpFY11), record);
        const CString trace = rig::TraceLogText().Mid(before);
        return {trace.Find(CString(exportName) + L"() Exit") >= 0, trace.Find(L"error :") >= 0};
    }
};

// A maintenance pop-up traces its exit only where the call ran to its end, shown or not; one that stopped short, for
// want of what it needs, does not. A module that does not load is the call's end, and no error of its own.
TEST_F(TracedOrderPopups, TheMaintenancePopupsTraceTheirExitOnlyAtTheirEnd)
{
    rig::SetDefaults(driver);
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool exits;
        std::size_t shown; // Pop-ups shown so far.
    } cases[] = {
        {"shown", [] {}, true, 2},
        {"shown again", [] {}, true, 4},
        {"a module that does not load",
         [&] { driver.SetDriverSetting(L"SMRT_TREMAX", driver.PathOf(L"K_MISSING.DLL")); }, true, 4},
        {"no module", [&] { driver.RemoveDriverSetting(L"SMRT_TREMAX"); }, false, 4},
        {"no links",
         [&] {
             ordering::Install(driver);
             standin::SetOrderingLink(driver, L"INK_OrderURL", L"");
             standin::SetOrderingLink(driver, L"INK_PadURL", L"");
         },
         false, 4},
        {"no strings file",
         [&] {
             ordering::Install(driver);
             ASSERT_TRUE(DeleteFileW(driver.stringsFile.c_str()));
         },
         false, 4},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        row.change();
        EXPECT_EQ(Traced(L"PrMaintenancePopUp"), std::pair(row.exits, false));
        EXPECT_EQ(Traced(L"PrMaintenancePopUpFY11"), std::pair(row.exits, false));
        EXPECT_EQ(ordering::Calls().size(), row.shown);
    }
}

std::vector<CString> g_arguments;

// The program would be this test.
BOOL WINAPI NoteStart(const wchar_t* program, wchar_t* commandLine, void*, void*, BOOL, DWORD, void*, const wchar_t*,
                      void*, void*)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_STREQ(program, self);
    g_arguments.push_back(CString(commandLine).Mid(CString(self).GetLength() + 2));
    return FALSE;
}

TEST_F(OrderPopups, TheMenuOrdersForEveryPrinterOfTheDriver)
{
    standin::InstallDriver({.model = standin::Model::LargeFormat});
    const auto second = standin::InstallDriver({.printerName = L"Hall\" /MA \""});
    ordering::Install(driver);
    ASSERT_TRUE(rig::PatchImport(rig::LoadKelv(), "CreateProcessW", reinterpret_cast<void*>(NoteStart)));
    const auto order = [&](const wchar_t* mode) {
        EXPECT_EQ(KELV(PrTremSameDrvs)(driver.driverName.c_str(), L"Jet 400", mode), 1);
        return std::exchange(g_arguments, {});
    };

    const CString rest = L"\" /D \"Norvo Jet 400 Series\" /M \"Jet 400\"";
    EXPECT_THAT(order(L"MENU"),
                testing::UnorderedElementsAre(
                    CString(L" /ASMRT /T \"MENU\" /P \"Norvo Jet 400\" /O\"" + driver.portName) + rest,
                    CString(L" /ASMRT /T \"MENU\" /P11 \"Hall\" /MA \"\" /O\"" + second.portName) + rest));
    EXPECT_THAT(order(L"menu"), ElementsAre());
    driver.RemoveFile(ordering::kModule);
    EXPECT_THAT(order(L"MENU"), ElementsAre(HasText(L" /A /T"), HasText(L" /A /T")));
}

} // namespace
