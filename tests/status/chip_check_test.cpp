#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "kelv/ink.h"
#include "monitoring/ink_status.h"
#include "standins/printer/answers.h"
#include "standins/printer/chips.h"
#include "standins/printer/printer.h"
#include "status/chip_flags.h"
#include "status/chip_vendor_check.h"
#include "status/serial_id_reader.h"
#include "support/rig.h"

namespace {

using namespace kelv;
using namespace standin::printer;
using namespace std::string_literals;
using standin::Model;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<int> Marked(const ChipFlags& flags)
{
    std::vector<int> slots;
    for (int slot = 0; slot < std::ssize(flags); ++slot) {
        if (flags[slot])
            slots.push_back(slot);
    }
    return slots;
}

std::ptrdiff_t CountSent(std::string_view beginning)
{
    return std::ranges::count_if(ReceivedCommands(), [&](const std::string& c) { return c.starts_with(beginning); });
}

CString Serve(const standin::InstallOptions& options = {})
{
    const auto driver = standin::InstallDriver(options);
    rig::ServePrinter(driver);
    return driver.printerName;
}

TEST(StatusCheck, TakesThePrintersVerdictsAgainAndAgainInAHiddenWindow)
{
    const CString printer = Serve({.model = Model::LargeFormat});
    const ScopedResourceModule resources(GetApp().baseInfo.resourceName);
    {
        CsicStatusCheck check;
        auto status =
            FitChips(Model::LargeFormat, {{{0, Chip::OtherMaker}, {5, Chip::Refilled}, {7, Chip::Invalid}}, {1}});
        ASSERT_EQ(check.CheckPrnStatus(printer), 0);
        EXPECT_NE(check.m_hWnd, nullptr);
        EXPECT_THAT(Marked(check.GetLogoResult()), ElementsAre(0, 5));
        EXPECT_THAT(Marked(check.GetInvalidICResult()), ElementsAre(7));
        EXPECT_THAT(Marked(check.GetMBLogoResult()), ElementsAre(1));
        EXPECT_EQ(check.GetInvalidIcFlagParams().value, 0x80u);
        EXPECT_EQ(GetThirdPartyFlagOfFourParam(check.GetLogoFlagParams().value), 0x01u) << "other maker";
        EXPECT_EQ(GetRefillFlagOfFourParam(check.GetLogoFlagParams().value), 0x20u) << "refilled";
        EXPECT_FALSE(check.IsReplyStateClear());

        status = FitChips(Model::LargeFormat, {});
        status.fields[0x0E] = {0x01, 0x30};
        SetStatus(status.Binary());
        ASSERT_EQ(check.CheckPrnStatus(printer, CsicStatusCheck::Mode::ByRcCode), 0);
        EXPECT_THAT(Marked(check.GetLogoResult()), IsEmpty());
        EXPECT_EQ(check.GetRcMask(), 0x30u);

        FitChips(Model::LargeFormat, {{{0, Chip::OtherMaker}}});
        ASSERT_EQ(check.CheckPrnStatus(printer), 0);
        ASSERT_THAT(Marked(check.GetLogoResult()), ElementsAre(0));
        status.fields.erase(0x0E);
        SetStatus(status.Binary());
        ASSERT_EQ(check.CheckPrnStatus(printer, CsicStatusCheck::Mode::ByRcCode), 0);
        EXPECT_TRUE(check.GotResult());
        EXPECT_THAT(Marked(check.GetLogoResult()), IsEmpty()) << "the earlier verdicts are not this reply's";
        EXPECT_EQ(check.GetRcMask(), FlagField::kAbsent);

        Unplug();
        EXPECT_EQ(check.CheckPrnStatus(printer), chip_check::kNoChannel);
        EXPECT_FALSE(check.GotResult());
        EXPECT_EQ(check.Status(), nullptr) << "a failed check keeps no status of an earlier one";
    }
    EXPECT_THAT(OpenChannels(), IsEmpty());
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST(StatusCheck, FailuresEndTheCheckWithoutAWindow)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const CString printer = Serve();
    CsicStatusCheck check;
    EXPECT_EQ(check.CheckPrnStatus(L""), chip_check::kNoPrinterName);
    SetStatus(AsBytes("@BDC ST2\r\n"));
    EXPECT_EQ(check.CheckPrnStatus(printer), chip_check::kNoStatus);
    SetStatus(SampleStatus(Model::LargeFormat).Binary());
    EXPECT_EQ(check.CheckPrnStatus(printer), chip_check::kNoStatus);
    Unplug();
    EXPECT_EQ(check.CheckPrnStatus(printer), chip_check::kNoChannel);
    EXPECT_FALSE(check.GotResult());
    // Without the resource module there is no template for the hidden window; the log keeps its old spelling.
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"Faild to create window\n"));
}

TEST(VendorCheck, JudgesEachChipThatCanBeRead)
{
    const CString printer = Serve();
    const ScopedResourceModule resources(GetApp().baseInfo.resourceName);
    FitChips(Model::Desktop, {.cartridges = {{1, Chip::OtherMaker}, {2, Chip::Invalid}, {3, Chip::Refilled}},
                              .generation = ChipGeneration::Second});
    {
        CsicIIStatusCheck check(GetApp().baseInfo.profileName);
        ASSERT_EQ(check.CheckComInkStatus(printer), 0);
        EXPECT_THAT(Marked(check.GetLogoResult()), ElementsAre(1, 3));
        EXPECT_EQ(check.ExaminedSlotCount(), 3) << "the invalid chip cannot be read";
        EXPECT_EQ(check.GetCartridgeRecords()[2].Format, CsicCartridgeData{}.Format);
        EXPECT_EQ(InvalidCartridgeBits(check.FirstGeneration().GetInvalidIcFlagParams()), 0b100u);
        EXPECT_EQ(check.GetInkNameByIndex(check.GetCartridgeRecords()[0]), L"N401");
        EXPECT_EQ(check.GetInkNameByIndex(check.GetCartridgeRecords()[1]), L"");
        EXPECT_EQ(check.GetInkNameByIndex(check.GetCartridgeRecords()[3]), L"N404");
        EXPECT_EQ(check.GetInkNameByIndex({.Format = 1, .Ic1 = 401, .Ic2 = 9}), L"");
        EXPECT_EQ(check.GetInkNameByIndex({.Format = 3, .Ic1 = 401, .Ic2 = 9}), L"N401");
    }
    EXPECT_THAT(OpenChannels(), IsEmpty());
}

TEST(VendorCheck, AsksOnlyForTheSlotsOfTheRcCode)
{
    const CString printer = Serve();
    CsicIIStatusCheck check;
    const ChipCheckOptions byRcCode{.mode = CsicStatusCheck::Mode::ByRcCode};
    EXPECT_EQ(check.CheckComInkStatus(printer, byRcCode), chip_check::kNothingToAsk);

    auto status = FitChips(Model::Desktop, {{{3, Chip::Silent}}});
    SetCartridgeChips({{.vendor = "NORVO   "}, {.vendor = "NORVO "}});
    status.fields[0x0E] = {0x03};
    SetStatus(status.Binary());
    EXPECT_EQ(check.CheckComInkStatus(printer, byRcCode), 0);
    EXPECT_THAT(Marked(check.GetLogoResult()), ElementsAre(1));
    EXPECT_EQ(CountSent("ii"), 2);

    status.fields[0x0E] = {0x08};
    SetStatus(status.Binary());
    EXPECT_EQ(check.CheckComInkStatus(printer, byRcCode), chip_check::kNoReply);
}

TEST(VendorCheck, APrintServerGetsThreeAttempts)
{
    const CString printer = Serve({.connection = standin::Connection::Network});
    FitChips(Model::Desktop, {{{0, Chip::Invalid}}});
    EXPECT_EQ(CsicIIStatusCheck().CheckComInkStatus(printer), chip_check::kUnreadableChip);
    EXPECT_EQ(CountSent("ii"), 3);
}

TEST(VendorCheck, SendsTheResetsInThePrintersSpelling)
{
    const CString printer = Serve();
    EXPECT_EQ(CsicIIStatusCheck().CheckComInkStatus(printer, {.replacementReset = true}), 0);
    EXPECT_THAT(ReceivedCommands(), ElementsAre(testing::AllOf(testing::StartsWith("ex"), testing::HasSubstr("\x19"))));
    GetApp().channelSwitch = 1;
    EXPECT_EQ(CsicIIStatusCheck().CheckComInkStatusInvalidIc(printer), 0);
    EXPECT_EQ(SentMessages().back().channel, QBCH_REMOTE);
    EXPECT_THAT(SentMessages().back().bytes, testing::Contains(0x3A));

    // A reset that the printer never received is not reported as done.
    Inject(Call::Send, {.result = QBER_FAILED});
    EXPECT_EQ(CsicIIStatusCheck().CheckComInkStatusInvalidIc(printer), chip_check::kNoReply);
}

TEST(InkStatus, ReportsTheBoxesOnceTheProfileIsRead)
{
    const CString printer = Serve({.model = Model::LargeFormat});
    FitChips(Model::LargeFormat, {}, Condition::MaintenanceBoxFull);
    IcStatus inks[8]{};
    MaintenanceTankStatus boxes[3]{};
    InkStatusInfo block{};
    block.lpIcStatus = inks;
    block.dwIcStatusSize = sizeof inks;
    block.lpMaintenance = boxes;
    block.dwMaintenanceSize = sizeof boxes;
    DWORD size = sizeof block;
    ASSERT_EQ(GetInkStatus1(printer, &block, size), 0);
    EXPECT_THAT(BytesOf(boxes), ElementsAre(0, 2, 83, 0, 70, 0));
}

TEST(SerialId, ComesFromTheCommandOrElseFromTheStatus)
{
    const CString printer = Serve();
    const auto read = [&] {
        std::uint8_t buffer[19]{};
        std::uint32_t size = sizeof buffer;
        std::uint8_t kind = 0;
        const int result = CFY08Printer().GetSerialID(printer, buffer, &size, &kind);
        return FormatText(L"%d %d %s", result, kind, reinterpret_cast<const char*>(buffer));
    };
    const std::string head = "cd:00\x31\0"s + std::string(31, '.');
    ScriptAnswer("cd", head + "LONG0000000000001X;\f");
    EXPECT_EQ(read(), L"18 0 LONG0000000000001X");
    ScriptAnswer("cd", head + "small00001......../\1");
    EXPECT_EQ(read(), L"10 1 NJ40012345");

    ScriptAnswer("cd", "cd:00:BUSY;");
    auto status = SampleStatus(Model::Desktop);
    status.fields[0x40] = ToBytes("not valid!");
    SetStatus(status.Binary());
    EXPECT_EQ(read(), L"-61 255 ");
    GetApp().profile.DisableCdCmd = 1;
    EXPECT_EQ(read(), L"-60 255 ");
    EXPECT_EQ(CountSent("cd"), 3);

    std::uint8_t buffer[19]{};
    std::uint32_t size = sizeof buffer;
    EXPECT_EQ(CFY08Printer().GetSerialID(L"Gone", buffer, &size, nullptr), -60) << "a printer without a model";
}

} // namespace
