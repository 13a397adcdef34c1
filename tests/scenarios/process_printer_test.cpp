// The results that hosts.md gives as depending on an earlier call: the process's printer, a second start, a channel
// that the run has opened, and a printer that does not answer.
#include "scenarios/host.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"

namespace {

using namespace rig;
namespace printer = standin::printer;

constexpr wchar_t kLink[] = L"https://help.example";

// PrGetGoNorvoUrl without a buffer, as a host asks for the size: the result and the size that it was told.
std::pair<int, int> LinkSize(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                             const wchar_t* modelId)
{
    int size = 0;
    const int result =
        KELV(PrGetGoNorvoUrl)(printerName, driverName, portName, modelId, KELV_LINK_SUPPORT, nullptr, &size, nullptr);
    return {result, size};
}

// PrGetGoNorvoUrl2: the result and the link, or "(none)".
std::pair<int, CString> NewLink(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* portName,
                                const wchar_t* modelId)
{
    DWORD size = 0;
    wchar_t* url = nullptr;
    const int result =
        KELV(PrGetGoNorvoUrl2)(printerName, driverName, portName, modelId, KELV_LINK_SUPPORT, nullptr, &size, &url);
    const CString link = url ? url : L"(none)";
    KELV(PrGoNorvoUrlFree)(url);
    return {result, link};
}

TEST(ProcessPrinter, MissingNamesFailOnlyUntilAnExportHasNamedItInFull)
{
    const ReachablePrinter jet;
    standin::SetSupportLink(jet, kLink);
    const wchar_t* const driver = jet.driverName.c_str();
    const wchar_t* const port = jet.portName.c_str();
    const wchar_t* const model = jet.modelId.c_str();
    const int linkSize = static_cast<int>(sizeof(kLink));

    EXPECT_EQ(LinkSize(nullptr, driver, port, model).first, KELV_LINK_NO_PRINTER);
    EXPECT_EQ(NewLink(nullptr, driver, port, model).first, KELV_LINK_NO_PRINTER);
    EXPECT_EQ(KELV(PrMonitoringStart)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              KELV_MONITOR_FAILED);
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrReleaseRegistry)(nullptr, nullptr, nullptr, nullptr), KELV_MONITOR_FAILED);

    ASSERT_EQ(KELV(PrReleaseRegistry)(jet.Name(), driver, port, model), KELV_MONITOR_OK);

    EXPECT_EQ(KELV(PrReleaseRegistry)(nullptr, nullptr, nullptr, nullptr), KELV_MONITOR_OK);
    // The link is looked up with the names as given: the driver's name finds it, and without that name there is none.
    EXPECT_EQ(LinkSize(nullptr, driver, port, model), std::pair(KELV_LINK_BUFFER_TOO_SMALL, linkSize));
    EXPECT_EQ(NewLink(nullptr, driver, nullptr, nullptr), std::pair(KELV_LINK_OK, CString(kLink)));
    EXPECT_EQ(LinkSize(jet.Name(), nullptr, port, model).first, KELV_LINK_NONE);
    EXPECT_EQ(NewLink(nullptr, nullptr, nullptr, nullptr).first, KELV_LINK_NONE);

    // The defaults need the printer's, the driver's and the model's names still, and find the printer's key without
    // the port's.
    EXPECT_EQ(KELV(PrSetRegDefaultValue)(nullptr, driver, port, model, nullptr), KELV_MONITOR_FAILED);
    EXPECT_EQ(KELV(PrSetRegDefaultValue)(jet.Name(), nullptr, port, model, nullptr), KELV_MONITOR_FAILED);
    EXPECT_EQ(KELV(PrSetRegDefaultValue)(jet.Name(), driver, port, nullptr, nullptr), KELV_MONITOR_FAILED);
    EXPECT_EQ(KELV(PrSetRegDefaultValue)(jet.Name(), driver, nullptr, model, nullptr), KELV_MONITOR_OK);

    // A run started without names watches the process's printer.
    ASSERT_EQ(KELV(PrMonitoringStart)(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrGetChannel)(nullptr), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrCheckModelID)(), KELV_MODEL_SAME);
    const Polled polled = Poll();
    EXPECT_EQ(polled.simple, DWORD{KELV_STATUS_READY}) << testing::PrintToString(polled);
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
}

// Before the process has a printer, a name that the spooler does not know fails nothing: the link is the driver's. A
// driver that is not installed counts as a missing name until a driver's registry module has loaded in the process.
TEST(ProcessPrinter, AnUnknownPrinterGetsTheLinkOfTheDriverNamed)
{
    const ReachablePrinter jet;
    standin::SetSupportLink(jet, kLink);
    constexpr wchar_t kUnknown[] = L"No such printer";
    constexpr wchar_t kUnknownDriver[] = L"No such driver";
    const wchar_t* const port = jet.portName.c_str();
    const wchar_t* const model = jet.modelId.c_str();
    EXPECT_EQ(LinkSize(jet.Name(), kUnknownDriver, port, model).first, KELV_LINK_NO_PRINTER);
    EXPECT_EQ(NewLink(jet.Name(), kUnknownDriver, port, model).first, KELV_LINK_NO_PRINTER);
    EXPECT_EQ(LinkSize(kUnknown, jet.driverName.c_str(), port, model),
              std::pair(KELV_LINK_BUFFER_TOO_SMALL, static_cast<int>(sizeof(kLink))));
    EXPECT_EQ(NewLink(kUnknown, jet.driverName.c_str(), port, model), std::pair(KELV_LINK_OK, CString(kLink)));
    EXPECT_EQ(LinkSize(kUnknown, kUnknownDriver, port, model).first, KELV_LINK_NONE);
    EXPECT_EQ(NewLink(kUnknown, kUnknownDriver, port, model).first, KELV_LINK_NONE);
}

// Named in full, a printer that the spooler does not know is no missing name, and it does not become the process's.
TEST(ProcessPrinter, ARunStartsForAnUnknownPrinterNamedInFull)
{
    const ReachablePrinter jet;
    constexpr wchar_t kUnknown[] = L"No such printer";
    const wchar_t* const driver = jet.driverName.c_str();
    const wchar_t* const port = jet.portName.c_str();
    const wchar_t* const model = jet.modelId.c_str();
    EXPECT_EQ(KELV(PrReleaseRegistry)(kUnknown, driver, port, model), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrMonitoringStart)(nullptr, kUnknown, driver, port, model, nullptr, nullptr, nullptr),
              KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrReleaseRegistry)(nullptr, driver, port, model), KELV_MONITOR_FAILED);
}

// Given both files, the names are the process's printer's, whether or not the spooler knows them.
TEST(ProcessPrinter, AnUnknownPrinterGivenItsFilesBecomesTheProcesss)
{
    const ReachablePrinter jet;
    const wchar_t* const driver = jet.driverName.c_str();
    const wchar_t* const port = jet.portName.c_str();
    const wchar_t* const model = jet.modelId.c_str();
    EXPECT_EQ(KELV(PrMonitoringStart)(nullptr, L"No such printer", driver, port, model, jet.modelDataFile.c_str(),
                                      jet.resourceModule.c_str(), nullptr),
              KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrReleaseRegistry)(nullptr, nullptr, nullptr, nullptr), KELV_MONITOR_OK);
    StartRun(jet);
    EXPECT_NE(Poll().simple, DWORD{KELV_STATUS_READY}) << "the run watches the printer that does not exist";
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
}

// The registry module that the process's printer loaded serves every later driver, one without a module too.
TEST(ProcessPrinter, BrsLacksADriversRegistryModuleOnlyUntilThePrinterIsNamed)
{
    const ReachablePrinter jet;
    EXPECT_EQ(KELV(PrGetBRSInfo)(jet.Name(), L"No such driver", L""), KELV_BRS_NOT_STARTED);
    ASSERT_EQ(KELV(PrReleaseRegistry)(jet.Name(), jet.driverName.c_str(), jet.portName.c_str(), jet.modelId.c_str()),
              KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrGetBRSInfo)(L"No such printer", L"No such driver", L""), KELV_BRS_FAILED);
}

TEST(ProcessPrinter, TheFirstEndEndsTheRunOfBothStarts)
{
    const ReachablePrinter jet;
    StartRun(jet);
    ASSERT_EQ(StartMonitoring(jet), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);

    EXPECT_EQ(KELV(PrGetChannel)(nullptr), KELV_MONITOR_FAILED);
    EXPECT_EQ(KELV(PrCheckModelID)(), KELV_MODEL_UNKNOWN);
    EXPECT_EQ(KELV(PrGetTimerValue)(0, nullptr), KELV_NO_PERIOD);
    EXPECT_EQ(Poll(), Polled{.result = KELV_POLL_DELIVERED});
    EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);

    StartRun(jet);
    EXPECT_EQ(Poll().simple, DWORD{KELV_STATUS_READY});
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
}

TEST(ProcessPrinter, TheTimerTakesAnyChannelNumberOnceTheRunHasOne)
{
    constexpr DWORD kNeverOffered = 0x7777;
    const ReachablePrinter jet;
    ASSERT_EQ(StartMonitoring(jet), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrGetTimerValue)(kNeverOffered, nullptr), KELV_NO_PERIOD);
    const DWORD period = KELV(PrGetTimerValue)(0, nullptr);
    ASSERT_NE(period, KELV_NO_PERIOD);
    ASSERT_EQ(KELV(PrGetChannel)(nullptr), KELV_MONITOR_OK);
    EXPECT_EQ(KELV(PrGetTimerValue)(kNeverOffered, nullptr), period);
    EXPECT_EQ(KELV(PrMonitoringEnd)(), KELV_MONITOR_OK);
}

// The ink queries that check the model find none to compare when the printer does not answer.
TEST(ProcessPrinter, ASilentPrinterPassesForAnotherModelWithTheInkQueries)
{
    const ReachablePrinter jet;
    printer::Unplug();
    IcStatus inks[4]{};
    MaintenanceTankStatus box{};
    InkStatusInfo block{
        .dwIcStatusSize = sizeof(inks), .lpIcStatus = inks, .dwMaintenanceSize = sizeof(box), .lpMaintenance = &box};
    DWORD size = sizeof(block);
    EXPECT_EQ(KELV(PrGetInkStatus)(jet.Name(), 1, nullptr, &block, &size), -1);
    DWORD network = 0;
    DWORD period = 0;
    EXPECT_EQ(KELV(PrGetKelvMonitorTimer)(jet.Name(), &network, &period), -1);
    IcStatusEx chips[4]{};
    InkStatusExInfo chipBlock{0, sizeof(chips), chips};
    size = sizeof(chipBlock);
    EXPECT_EQ(KELV(PrGetInkStatusEx)(jet.Name(), 1, nullptr, &chipBlock, &size), KELV_INK_E_WRONG_MODEL);
    printer::PlugIn();
    size = sizeof(block);
    EXPECT_EQ(KELV(PrGetInkStatus)(jet.Name(), 1, nullptr, &block, &size), 0);
}

// As hosts.md advises: a link query without a buffer, once, and the boxes have their levels.
TEST(ProcessPrinter, ALinkQueryWithoutABufferLetsTheMaintenanceBoxesBeRead)
{
    constexpr BYTE kSampleBoxLevel = 76;
    const ReachablePrinter jet;
    IcStatus inks[4]{};
    MaintenanceTankStatus box{};
    InkStatusInfo block{
        .dwIcStatusSize = sizeof(inks), .lpIcStatus = inks, .dwMaintenanceSize = sizeof(box), .lpMaintenance = &box};
    const auto read = [&] {
        DWORD size = sizeof(block);
        EXPECT_EQ(KELV(PrGetInkStatus)(jet.Name(), 1, nullptr, &block, &size), 0);
        return box.byLevel;
    };
    EXPECT_EQ(read(), 255);
    EXPECT_EQ(LinkSize(jet.Name(), jet.driverName.c_str(), jet.portName.c_str(), jet.modelId.c_str()).first,
              KELV_LINK_NONE);
    EXPECT_EQ(read(), kSampleBoxLevel);
}

} // namespace
