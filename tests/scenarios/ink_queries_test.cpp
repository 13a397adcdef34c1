/*
 * Runs the ink, model and queue-window exports of the built DLL against a simulated printer and
 * checks their result codes, sizes and records. Small Ask functions give the ink exports one
 * signature, so that tables and loops can put the same question to several of them. Much of what
 * is checked hangs on what the process has already loaded: the first printer, a driver's registry
 * module, a model's data. The order of calls within a case is therefore part of the test, and
 * moving one can change the result expected from the next.
 */
#include "kelv/kelv.h"
#include "scenarios/host.h"
#include "standins/printer/chips.h"
#include "standins/printer/printer.h"
#include "support/background.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/window.h"

#include <regex>
#include <sstream>

namespace {

using namespace standin::printer;
using kelv::CString;
using rig::UnloadKelv;
using standin::Model;

// The buffers for one PrGetInkStatus call, sized for a model with four ink slots and one
// maintenance box. The block points into its own object once Read has run, so a copy made after
// that would still point at the original's arrays.
struct Levels
{
    IcStatus inks[4]{};
    MaintenanceTankStatus box{};
    InkStatusInfo block{};

    int Read(const std::wstring& printer)
    {
        // Pointers and sizes are set anew at each Read, because a size query on the same block
        // overwrites the two size fields. ReportLevelsAndVerdicts makes such a query first and
        // then reads with the same object.
        block.lpIcStatus = inks;
        block.dwIcStatusSize = sizeof inks;
        block.lpMaintenance = &box;
        block.dwMaintenanceSize = sizeof box;
        DWORD size = sizeof block;
        return KELV(PrGetInkStatus)(printer.c_str(), 1, nullptr, &block, &size);
    }
};

TEST(InkQueries, RecordQueriesCheckTheirArgumentsAndRecoverFromAnUnknownPrinter)
{
    const auto driver = standin::InstallDriver();
    const wchar_t* const printer = driver.printerName.c_str();
    // The four exports share one signature, so the type of the first serves for them all. The
    // sizes are written as numbers and not as sizeof, so a change in a record's layout fails here:
    // 4 * 44 is four slots of 44 bytes, 176 in all.
    const std::pair<decltype(&PrGetKelvSpec), DWORD> queries[] = {{&KELV(PrGetKelvSpec), 560},
                                                                  {&KELV(PrGetStaticInkInfo), 4 * 44},
                                                                  {&KELV(PrGetInkStatus), 40},
                                                                  {&KELV(PrGetInkStatusEx), 16}};
    for (const auto& [query, needed] : queries) {
        SCOPED_TRACE(needed);
        // More than the largest record needs (560), so that the refusals that follow come from the
        // name, the level or the missing pointer and not from a short buffer.
        DWORD size = 600;
        DWORD level = 0;
        std::vector<BYTE> buffer(size, 0xEE);
        EXPECT_EQ(query(nullptr, 1, nullptr, nullptr, &size), KELV_INK_E_NULL_ARGUMENT);
        EXPECT_EQ(query(printer, 1, nullptr, nullptr, nullptr), KELV_INK_E_NULL_ARGUMENT);
        EXPECT_EQ(query(L"", 1, nullptr, nullptr, &size), KELV_INK_E_EMPTY_NAME);
        // A level other than 1 is refused, and the level that is supported comes back through the
        // third argument, which went in as 0.
        EXPECT_EQ(query(printer, 2, &level, nullptr, &size), KELV_INK_E_LEVEL);
        EXPECT_EQ(level, 1u);
        // The code for an unknown name differs between the queries and with what is loaded, so
        // just its sign is checked. The calls after it must still work for the installed printer.
        EXPECT_LT(query(L"No such printer", 1, nullptr, nullptr, &size), 0);

        // Three bytes are too few for any of the records: the needed size comes back in size, and
        // the 600 bytes of the buffer must keep their 0xEE.
        size = 3;
        EXPECT_EQ(query(printer, 1, nullptr, buffer.data(), &size), KELV_INK_E_BUFFER_SIZE);
        EXPECT_EQ(size, needed);
        EXPECT_THAT(buffer, testing::Each(0xEE));
        // size now holds the needed amount from the call before, so the missing buffer is the one
        // thing left to refuse.
        EXPECT_EQ(query(printer, 1, nullptr, nullptr, &size), KELV_INK_E_NULL_ARGUMENT);
    }
}

// Each query, made as a host would make it once it knows the sizes: 0 when it worked.
using InkQuery = int (*)(const wchar_t* printer);
int AskSpec(const wchar_t* printer)
{
    KelvSpecInfo spec{};
    DWORD size = sizeof spec;
    return KELV(PrGetKelvSpec)(printer, 1, nullptr, &spec, &size);
}
// Four slots fit the desktop model. The large-format one has eight.
int AskStaticInks(const wchar_t* printer)
{
    StaticInkInfo slots[4]{};
    DWORD size = sizeof slots;
    return KELV(PrGetStaticInkInfo)(printer, 1, nullptr, slots, &size);
}
int AskLevels(const wchar_t* printer)
{
    return Levels().Read(printer);
}
int AskChips(const wchar_t* printer)
{
    // The block starts with the chip-check result, left at 0 for the library to fill, then gives
    // the array's size in bytes and its address.
    IcStatusEx chips[4]{};
    InkStatusExInfo block{0, sizeof chips, chips};
    DWORD size = sizeof block;
    return KELV(PrGetInkStatusEx)(printer, 1, nullptr, &block, &size);
}
int AskTimer(const wchar_t* printer)
{
    DWORD network = 0;
    DWORD period = 0;
    return KELV(PrGetKelvMonitorTimer)(printer, &network, &period);
}
int AskInkName(const wchar_t* printer)
{
    // PrGetInkName counts in characters with the terminator, not in bytes, hence std::size where
    // the other queries take sizeof.
    wchar_t name[40];
    DWORD size = std::size(name);
    return KELV(PrGetInkName)(printer, KELV_COLOR_CYAN, name, &size);
}

// The order matters: the result vectors in the cases below are compared by position, with
// PrGetStaticInkInfo second and the two that read levels and chips third and fourth. A new entry
// needs a new element in each of those vectors.
constexpr std::pair<const char*, InkQuery> kInkQueries[] = {
    {"PrGetKelvSpec", AskSpec},     {"PrGetStaticInkInfo", AskStaticInks}, {"PrGetInkStatus", AskLevels},
    {"PrGetInkStatusEx", AskChips}, {"PrGetKelvMonitorTimer", AskTimer},   {"PrGetInkName", AskInkName}};

TEST(InkQueries, AnUnknownPrinterDoesNotSpoilTheNextCall)
{
    const auto driver = standin::InstallDriver();
    for (const auto& [name, ask] : kInkQueries) {
        SCOPED_TRACE(name);
        UnloadKelv(); // The library fixes the first printer that it gets to know.
        // The unknown name has to come first in a freshly loaded library. Had the library fixed it
        // as its printer, the next call, for the installed one, would fail.
        EXPECT_LT(ask(L"No such printer"), 0);
        EXPECT_EQ(ask(driver.printerName.c_str()), 0);
    }
    // Neither the failed calls nor the good ones may leave a channel to the printer open.
    EXPECT_THAT(OpenChannels(), testing::IsEmpty());
}

// The results of kInkQueries, in its order, for a name that the spooler does not know.
std::vector<int> AskAboutAnUnknownPrinter()
{
    std::vector<int> results;
    for (const auto& [name, ask] : kInkQueries)
        results.push_back(ask(L"No such printer"));
    return results;
}

// Called for its side effect: given all four names, the export loads the driver's registry module
// and leaves it loaded, which an ink query does not do.
int NameInFull(const standin::DriverPackage& driver)
{
    return KELV(PrReleaseRegistry)(driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                                   driver.modelId.c_str());
}

// Each query but the slots' finds no registry module for the name until a printer named in full has loaded its
// driver's for the rest of the process; an ink query loads one only for its own length. The slots' query fails for the
// name also once the process has its model's slots.
TEST(InkQueries, AnUnknownPrinterLacksDriverSettingsUntilAPrinterIsNamedInFull)
{
    constexpr int kNoSettings = KELV_INK_E_NO_DRIVER_SETTINGS;
    constexpr int kUnknown = KELV_INK_E_UNKNOWN_PRINTER;
    const auto driver = standin::InstallDriver();
    // In the order of kInkQueries. The slots' query, second, fails in its own way, and the other
    // five miss the driver's settings.
    const std::vector<int> withoutModule{kNoSettings, KELV_INK_E_FAILED, kNoSettings,
                                         kNoSettings, kNoSettings,       kNoSettings};
    EXPECT_EQ(AskAboutAnUnknownPrinter(), withoutModule);
    // A good query for the installed printer loads the module and lets go of it again, so the same
    // six results must follow.
    ASSERT_EQ(AskLevels(driver.printerName.c_str()), 0);
    EXPECT_EQ(AskAboutAnUnknownPrinter(), withoutModule);

    ASSERT_EQ(NameInFull(driver), KELV_MONITOR_OK);
    // With the module kept, five results move from missing settings to unknown printer, while the
    // slots' stays as it was.
    EXPECT_EQ(AskAboutAnUnknownPrinter(),
              (std::vector{kUnknown, KELV_INK_E_FAILED, kUnknown, kUnknown, kUnknown, kUnknown}));
}

// With a registry module loaded, the two that read levels and chips fail for the name as the slots do until the
// process has its model's data; the slots also afterwards.
TEST(InkQueries, AnUnknownPrinterFailsTheReadersUntilTheModelsDataAreLoaded)
{
    constexpr int kUnknown = KELV_INK_E_UNKNOWN_PRINTER;
    constexpr int kFailed = KELV_INK_E_FAILED;
    const auto driver = standin::InstallDriver();
    ASSERT_EQ(NameInFull(driver), KELV_MONITOR_OK);
    // The module is loaded but no model's data are, so levels and chips, third and fourth, fail
    // like the slots. Once AskStaticInks has loaded the data for the installed printer, those two
    // turn to unknown printer.
    EXPECT_EQ(AskAboutAnUnknownPrinter(), (std::vector{kUnknown, kFailed, kFailed, kFailed, kUnknown, kUnknown}));
    DWORD size = 0;
    EXPECT_EQ(KELV(PrGetStaticInkInfo)(L"No such printer", 1, nullptr, nullptr, &size), kFailed);

    ASSERT_EQ(AskStaticInks(driver.printerName.c_str()), 0);
    EXPECT_EQ(AskAboutAnUnknownPrinter(), (std::vector{kUnknown, kFailed, kUnknown, kUnknown, kUnknown, kUnknown}));
    // A size query for a known printer would write the needed size here. For an unknown one it
    // fails and leaves the 0 in place, even with the model's slots at hand.
    size = 0;
    EXPECT_EQ(KELV(PrGetStaticInkInfo)(L"No such printer", 1, nullptr, nullptr, &size), kFailed);
    EXPECT_EQ(size, 0u);
}

// One manager per process: another model's printer gets the slots of the model whose data the process loaded first.
TEST(InkQueries, TheSlotsAreThoseOfTheFirstModelLoaded)
{
    // Installed first but asked second: what counts is which printer's data are loaded first, not
    // which was installed first.
    const auto studio = standin::InstallDriver({.model = Model::LargeFormat, .printerName = L"Studio"});
    const auto jet = standin::InstallDriver();
    // Room for eight slots, enough for either model, so that the size and the names that come back
    // tell which model answered.
    StaticInkInfo slots[8]{};
    DWORD size = sizeof slots;
    ASSERT_EQ(KELV(PrGetStaticInkInfo)(jet.printerName.c_str(), 1, nullptr, slots, &size), 0);
    size = 0;
    EXPECT_EQ(KELV(PrGetStaticInkInfo)(studio.printerName.c_str(), 1, nullptr, nullptr, &size), KELV_INK_E_BUFFER_SIZE);
    // Four slots, the desktop model's count, although this printer's own model has eight.
    EXPECT_EQ(size, 4 * sizeof(StaticInkInfo));
    size = sizeof slots;
    ASSERT_EQ(KELV(PrGetStaticInkInfo)(studio.printerName.c_str(), 1, nullptr, slots, &size), 0);
    EXPECT_STREQ(slots[0].szName, L"N401");
}

TEST(InkQueries, ThoseThatAskThePrinterWaitNotForAnotherProcess)
{
    const auto driver = standin::InstallDriver();
    const wchar_t* const printer = driver.printerName.c_str();
    const InkQuery asking[] = {AskLevels, AskChips, AskTimer};
    {
        // The mutex is created without being owned, so its mere existence under this name is what
        // makes the queries answer busy. The handle closes at the end of the block, the name goes
        // with it, and the same queries then succeed.
        const kelv::UniqueHandle otherCaller(CreateMutexW(nullptr, FALSE, L"KELVPIC_MUTEX_QBAPI"));
        for (const InkQuery ask : asking)
            EXPECT_EQ(ask(printer), KELV_INK_E_BUSY);
        // The refusal comes before any request for status goes out to the printer.
        EXPECT_EQ(CallCount(Call::GetStatus), 0);
        EXPECT_EQ(AskSpec(printer), 0) << "it asks only the model's data";
    }
    for (const InkQuery ask : asking)
        EXPECT_EQ(ask(printer), 0);
}

TEST(InkQueries, DescribeTheModel)
{
    const auto driver = standin::InstallDriver({.model = Model::LargeFormat});
    const wchar_t* const printer = driver.printerName.c_str();
    // Nine parts make 17 characters. The record returns the first 15, which are eight parts, so a
    // longer value is cut and not refused.
    driver.SetProfileKey(L"QOWVER", L"1.2.3.4.5.6.7.8.9");
    KelvSpecInfo spec{};
    DWORD size = sizeof spec;
    ASSERT_EQ(KELV(PrGetKelvSpec)(printer, 1, nullptr, &spec, &size), 0);
    EXPECT_STREQ(spec.QOWVER, L"1.2.3.4.5.6.7.8");
    EXPECT_EQ(spec.DRVNAME, driver.driverName);
    EXPECT_EQ(std::tuple(spec.byCsic, spec.IInum, spec.MaintenanceTankNum), std::tuple(1, 8, 3));

    StaticInkInfo slots[8]{};
    size = sizeof slots;
    ASSERT_EQ(KELV(PrGetStaticInkInfo)(printer, 1, nullptr, slots, &size), 0);
    EXPECT_STREQ(slots[7].szName, L"N908");
    EXPECT_EQ(slots[7].dwColorCode, KELV_COLOR_MATTE_BLACK);

    // "Cyan/Magenta" has 12 letters and needs 13 characters with its terminator, so a size of 12
    // is one short. The refused call writes 13 into size, and the next call passes that on and
    // succeeds.
    wchar_t name[13];
    size = 12;
    EXPECT_EQ(KELV(PrGetInkName)(printer, 0, name, &size), KELV_INK_E_UNKNOWN_COLOR);
    EXPECT_EQ(KELV(PrGetInkName)(printer, 6, name, &size), KELV_INK_E_BUFFER_SIZE);
    ASSERT_EQ(size, 13u);
    ASSERT_EQ(KELV(PrGetInkName)(printer, 6, name, &size), 0);
    EXPECT_STREQ(name, L"Cyan/Magenta");
}

// The parameter is a kind of connection and the polling period expected for it.
class Connections : public testing::TestWithParam<std::pair<standin::Connection, DWORD>>
{
};

TEST_P(Connections, HaveTheirOwnPollingPeriod)
{
    const auto driver = standin::InstallDriver({.connection = GetParam().first});
    // The local setting is taken away and the network one set to 45. A local printer must then
    // give 10, a value of the library's own, and not fall back on the network's 45.
    driver.RemoveDriverSetting(L"LocalMonitoringTimer");
    driver.SetDriverSetting(L"NetworkMonitoringTimer", L"45");
    // Starts at a value other than 0, so that a local printer's 0 proves that the export wrote it.
    DWORD network = 9;
    DWORD period = 0;
    ASSERT_EQ(KELV(PrGetKelvMonitorTimer)(driver.printerName.c_str(), &network, &period), 0);
    EXPECT_EQ(network != 0, GetParam().first == standin::Connection::Network);
    EXPECT_EQ(period, GetParam().second);
    EXPECT_THAT(OpenChannels(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(InkQueries, Connections,
                         testing::Values(std::pair(standin::Connection::Local, DWORD{10}),
                                         std::pair(standin::Connection::Network, DWORD{45})));

// The lines that the trace log gained since it was `before` long, without their prefixes.
std::vector<std::wstring> TracedSince(int before)
{
    // Matches two groups of four hex digits and a time padded to at least five places before the
    // colon. "12AB;0F3C;    3:07.125;   Exit PrGetInkName" becomes "  Exit PrGetInkName": the two
    // spaces of indentation stay, and the cases below compare them too.
    static const std::wregex kPrefix(L"[0-9A-F]{4};[0-9A-F]{4};[ 0-9]{4}[0-9]+:[0-5][0-9]\\.[0-9]{3}; ");
    std::wistringstream text(
        std::regex_replace(std::wstring(rig::TraceLogText().Mid(before).GetString()), kPrefix, L""));
    std::vector<std::wstring> lines;
    for (std::wstring line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// The timer and the ink name have no scope of their own: they trace into their export's. A call that its arguments
// turn away has nothing to clean up and writes no exit line.
TEST(InkQueries, TheTimerAndTheInkNameTraceIntoTheirExportsScope)
{
    using testing::Contains;
    using testing::Not;
    rig::EnableTraceLog();
    const auto driver = standin::InstallDriver();
    const std::wstring printer = driver.printerName;
    int before = 0;
    // Swaps the log's present length into before and reads from the old one, so each call returns
    // the lines written since the last call, and the first returns the whole log so far.
    const auto since = [&] { return TracedSince(std::exchange(before, rig::TraceLogText().GetLength())); };
    DWORD network = 0;
    DWORD period = 0;
    wchar_t name[40];
    DWORD size = std::size(name);

    EXPECT_EQ(KELV(PrGetKelvMonitorTimer)(nullptr, &network, &period), KELV_INK_E_NULL_ARGUMENT);
    EXPECT_EQ(KELV(PrGetKelvMonitorTimer)(L"", &network, &period), KELV_INK_E_EMPTY_NAME);
    EXPECT_EQ(KELV(PrGetInkName)(L"", KELV_COLOR_CYAN, name, &size), KELV_INK_E_EMPTY_NAME);
    EXPECT_EQ(KELV(PrGetInkName)(printer.c_str(), KELV_COLOR_CYAN, name, nullptr), KELV_INK_E_NULL_ARGUMENT);
    // One batch for the four refused calls: the exports' entry lines must be in it and their exit
    // lines must not.
    const auto turnedAway = since();
    EXPECT_THAT(turnedAway, Contains(L"PrGetKelvMonitorTimer"));
    EXPECT_THAT(turnedAway, Contains(L"PrGetInkName"));
    EXPECT_THAT(turnedAway, Not(Contains(L"  Exit PrGetKelvMonitorTimer")));
    EXPECT_THAT(turnedAway, Not(Contains(L"  Exit PrGetInkName")));

    ASSERT_EQ(KELV(PrGetKelvMonitorTimer)(printer.c_str(), &network, &period), 0);
    const auto timer = since();
    EXPECT_THAT(timer, Contains(L"  Printer = " + printer));
    // The inner function's name on a line of its own would show that it had opened a scope, which
    // it must not do.
    EXPECT_THAT(timer, Not(Contains(L"  GetKelvMonitorTimer")));
    EXPECT_THAT(timer, Contains(L"  Exit PrGetKelvMonitorTimer"));

    ASSERT_EQ(KELV(PrGetInkName)(printer.c_str(), KELV_COLOR_CYAN, name, &size), 0);
    const auto inkName = since();
    EXPECT_THAT(inkName, Contains(L"  InkName = Cyan"));
    EXPECT_THAT(inkName, Not(Contains(L"  GetInkName")));
    EXPECT_THAT(inkName, Contains(L"  Exit PrGetInkName"));
}

TEST(InkQueries, ReportLevelsAndVerdicts)
{
    const auto driver = standin::InstallDriver();
    // Slot 1, cyan, gets a refilled chip. The others keep the fitted default, so magenta in slot 2
    // still counts as genuine below.
    FitChips(Model::Desktop, {{{1, Chip::Refilled}}}, Condition::InkLow);
    Levels levels;
    DWORD size = sizeof levels.block;
    EXPECT_EQ(KELV(PrGetInkStatus)(driver.printerName.c_str(), 1, nullptr, &levels.block, &size),
              KELV_INK_E_BUFFER_SIZE);
    // 192 is four slots of 48 bytes, and 2 is one maintenance box. The block went in zeroed, so
    // both numbers were written by the refused call.
    EXPECT_EQ(std::pair(levels.block.dwIcStatusSize, levels.block.dwMaintenanceSize), std::pair(192ul, 2ul));

    ASSERT_EQ(levels.Read(driver.printerName), 0);
    // A reference into the buffer and not a copy: after the second Read below it shows the new
    // values.
    const IcStatus& magenta = levels.inks[2];
    EXPECT_STREQ(magenta.szName, L"N403");
    EXPECT_EQ(std::tuple(magenta.dwColorCode, magenta.byRemain, magenta.byCondition, magenta.byGenuine),
              std::tuple(KELV_COLOR_MAGENTA, 8, 1, KELV_CHIP_GENUINE));
    EXPECT_EQ(levels.inks[1].byGenuine, KELV_CHIP_NOT_GENUINE);
    EXPECT_EQ(kelv::AsText(levels.block.serialNumber), "NJ40012345");

    // With second-generation chips this query gives no verdict: the block says unchecked, and so
    // does the slot. PrGetGenuineCartridge does judge them, as a later case shows.
    FitChips(Model::Desktop, {.generation = ChipGeneration::Second});
    ASSERT_EQ(levels.Read(driver.printerName), 0);
    // The unary plus turns the bytes into ints, so that a failure prints numbers and not
    // characters.
    EXPECT_EQ(std::pair(+levels.block.byChipChecked, +magenta.byGenuine), std::pair(0, KELV_CHIP_NOT_CHECKED));
    EXPECT_THAT(OpenChannels(), testing::IsEmpty());
}

TEST(InkQueries, MaintenanceBoxesAreKnownOnlyOnceAnExportHasReadTheModelProfile)
{
    constexpr BYTE kUnknown = 255;
    constexpr BYTE kSampleBoxLevel = 76;
    const rig::ReachablePrinter driver;
    Levels levels;
    // An unknown box level is no error: the query succeeds and gives 255 as the level.
    ASSERT_EQ(levels.Read(driver.printerName), 0);
    EXPECT_EQ(levels.box.byLevel, kUnknown);

    // A monitoring run does not read it.
    rig::StartRun(driver);
    EXPECT_EQ(rig::Poll().result, KELV_POLL_DELIVERED);
    ASSERT_EQ(levels.Read(driver.printerName), 0);
    EXPECT_EQ(levels.box.byLevel, kUnknown);

    // The link export is called because it reads the model's profile, after which the box level is
    // known. Its own result does not matter here. The URL it hands over goes back through
    // PrGoNorvoUrlFree.
    DWORD size = 0;
    wchar_t* url = nullptr;
    KELV(PrGetGoNorvoUrl2)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(), driver.modelId.c_str(),
                           KELV_LINK_SUPPORT, nullptr, &size, &url);
    KELV(PrGoNorvoUrlFree)(url);
    ASSERT_EQ(levels.Read(driver.printerName), 0);
    EXPECT_EQ(levels.box.byLevel, kSampleBoxLevel);
}

// The driver's files are still packed, and a link query is the first to read the model's data.
TEST(InkQueries, AFirstLinkQueryLeavesTheModelsDataToTheQueriesAndPollsAfterIt)
{
    const rig::ReachablePrinter driver;
    int size = 0;
    // Even a query that finds no link has read the model's data by then. The levels and the poll
    // that follow must find those data usable.
    EXPECT_EQ(KELV(PrGetGoNorvoUrl)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(),
                                    driver.modelId.c_str(), KELV_LINK_SUPPORT, nullptr, &size, nullptr),
              KELV_LINK_NONE);
    Levels levels;
    ASSERT_EQ(levels.Read(driver.printerName), 0);
    EXPECT_STREQ(levels.inks[0].szName, L"N401");
    rig::StartRun(driver);
    EXPECT_EQ(rig::Poll().result, KELV_POLL_DELIVERED);
}

// The other exports that read the model's data as a process's first call, the dialogs among them. Each gives 0 once
// every window that it opened has been closed.
struct FirstCall
{
    // Also becomes part of the test's name, where GoogleTest accepts just letters, digits and
    // underscores, and no two alike.
    const char* name;
    int (*call)(const rig::ReachablePrinter& driver);
};

// An export whose arguments are the printer's four names.
using WindowExport = int (*)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*);
int WithNames(WindowExport open, const rig::ReachablePrinter& driver)
{
    return open(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(), driver.modelId.c_str());
}

// The lambdas capture nothing, so that they convert to the plain function pointer in FirstCall.
// What they need comes in through the driver argument.
const FirstCall kFirstCalls[] = {
    {"PrDispPPmodeDlg", [](const rig::ReachablePrinter& driver) { return WithNames(KELV(PrDispPPmodeDlg), driver); }},
    {"PrStckModeDlg",
     [](const rig::ReachablePrinter& driver) {
         return KELV(PrStckModeDlg)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(),
                                    driver.modelId.c_str(), L"0"); // Refused by the dialog, after the export's work.
     }},
    {"PrUnclogToolDownloadDlg",
     [](const rig::ReachablePrinter& driver) { return WithNames(KELV(PrUnclogToolDownloadDlg), driver); }},
    {"PrPrintNotifyDlg", [](const rig::ReachablePrinter& driver) { return WithNames(KELV(PrPrintNotifyDlg), driver); }},
    {"PrPrintNotifyGeneric",
     [](const rig::ReachablePrinter& driver) {
         return KELV(PrPrintNotifyGeneric)(driver.Name(), driver.driverName.c_str(), driver.portName.c_str(),
                                           driver.modelId.c_str(), KELV_NOTIFY_GENERIC, 1);
     }},
    {"PrEntryIconDlg", [](const rig::ReachablePrinter& driver) { return WithNames(KELV(PrEntryIconDlg), driver); }},
    {"PrGetInkInformation",
     [](const rig::ReachablePrinter& driver) {
         wchar_t code[20] = L"";
         DWORD size = std::size(code);
         // This export takes the driver's name and no printer's. The expected N402 is the name
         // that slot 1 bears in the other cases.
         const int result = KELV(PrGetInkInformation)(driver.driverName.c_str(), L"03", L"CY", &size, code);
         EXPECT_STREQ(code, L"N402");
         return result;
     }},
};

class FirstCalls : public testing::TestWithParam<FirstCall>
{
};

// As with the link query above, the driver's files are still packed.
TEST_P(FirstCalls, LeaveTheModelsDataToTheQueriesAndPollsAfterThem)
{
    const rig::ReachablePrinter driver;
    rig::LoadKelv();
    // A dialog export does not return while its window is open, so it runs in the background while
    // this thread closes what it opens.
    rig::Background call([&] { return GetParam().call(driver); });
    EXPECT_TRUE(rig::WaitUntil([&] {
        // The windows are listed afresh at each look, since one may open late or after another has
        // closed. An export that opens none just ends the wait by being done.
        for (const HWND window : rig::TopLevelWindows())
            rig::Close(window);
        return call.IsDone();
    }));
    EXPECT_EQ(call.Join(), 0);

    Levels levels;
    ASSERT_EQ(levels.Read(driver.printerName), 0);
    EXPECT_STREQ(levels.inks[0].szName, L"N401");
    rig::StartRun(driver);
    EXPECT_EQ(rig::Poll().result, KELV_POLL_DELIVERED);
}

INSTANTIATE_TEST_SUITE_P(InkQueries, FirstCalls, testing::ValuesIn(kFirstCalls),
                         [](const testing::TestParamInfo<FirstCall>& info) { return std::string(info.param.name); });

// A block declared shorter than it is gets the needed sizes of the fields that lie within what was declared.
TEST(InkQueries, ASizeQueryWritesTheSizeFieldsThatLieWithinTheDeclaredBlock)
{
    const auto driver = standin::InstallDriver();
    // Four bytes of the 0xEE fill, read as one DWORD.
    constexpr DWORD kUntouched = 0xEEEEEEEE;
    const struct
    {
        // The ink and chip size fields end at byte 8 of their blocks and the box size field at
        // byte 32. So 7 declared bytes get nothing, 8 and 31 get the first field alone, and 32
        // gets both. 39 is one byte short of the whole 40.
        DWORD declared;
        DWORD inkSize;
        DWORD boxSize;
        DWORD chipSize;
    } cases[] = {
        {0, kUntouched, kUntouched, kUntouched},
        {7, kUntouched, kUntouched, kUntouched},
        {8, 4 * sizeof(IcStatus), kUntouched, 4 * sizeof(IcStatusEx)},
        {31, 4 * sizeof(IcStatus), kUntouched, 4 * sizeof(IcStatusEx)},
        {32, 4 * sizeof(IcStatus), sizeof(MaintenanceTankStatus), 4 * sizeof(IcStatusEx)},
        {39, 4 * sizeof(IcStatus), sizeof(MaintenanceTankStatus), 4 * sizeof(IcStatusEx)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.declared);
        InkStatusInfo levels;
        std::memset(&levels, 0xEE, sizeof levels);
        DWORD size = row.declared;
        EXPECT_EQ(KELV(PrGetInkStatus)(driver.printerName.c_str(), 1, nullptr, &levels, &size), KELV_INK_E_BUFFER_SIZE);
        EXPECT_EQ(size, sizeof levels);
        EXPECT_EQ(std::pair(levels.dwIcStatusSize, levels.dwMaintenanceSize), std::pair(row.inkSize, row.boxSize));

        InkStatusExInfo chips;
        std::memset(&chips, 0xEE, sizeof chips);
        // The chip block has 16 bytes, so the rows of 31, 32 and 39 are cut to 15. Passed as they
        // are, they would cover the block, and the call would be no size query.
        size = std::min<DWORD>(row.declared, sizeof chips - 1);
        EXPECT_EQ(KELV(PrGetInkStatusEx)(driver.printerName.c_str(), 1, nullptr, &chips, &size),
                  KELV_INK_E_BUFFER_SIZE);
        EXPECT_EQ(size, sizeof chips);
        EXPECT_EQ(chips.dwIcStatusExSize, row.chipSize);
    }
}

TEST(InkQueries, MaintenanceBoxesCanBeLeftOutOnlyWithTheSizeAskedFor)
{
    const auto driver = standin::InstallDriver();
    IcStatus inks[4]{};
    // The box pointer stays null throughout, and the box size starts at 0. The first call is
    // refused and writes the size. The second differs in that size alone and succeeds, with the
    // boxes left out.
    InkStatusInfo block{.dwIcStatusSize = sizeof inks, .lpIcStatus = inks};
    DWORD size = sizeof block;
    EXPECT_EQ(KELV(PrGetInkStatus)(driver.printerName.c_str(), 1, nullptr, &block, &size), KELV_INK_E_BUFFER_SIZE);
    EXPECT_EQ(block.dwMaintenanceSize, sizeof(MaintenanceTankStatus));
    EXPECT_EQ(KELV(PrGetInkStatus)(driver.printerName.c_str(), 1, nullptr, &block, &size), 0);
    EXPECT_EQ(block.dwMaintenanceSize, sizeof(MaintenanceTankStatus));
    EXPECT_STREQ(inks[0].szName, L"N401");
}

TEST(InkQueries, ReportWhatTheChipsHold)
{
    const auto driver = standin::InstallDriver();
    FitChips(Model::Desktop, {{{3, Chip::OtherMaker}}});
    IcStatusEx chips[4]{};
    InkStatusExInfo block{0, sizeof chips, chips};
    DWORD size = sizeof block;
    ASSERT_EQ(KELV(PrGetInkStatusEx)(driver.printerName.c_str(), 1, nullptr, &block, &size), 0);
    EXPECT_EQ(block.dwChipChecked, 1u);
    // Puts a chip's verdict, logo, name, colour and date on one line, so that one comparison
    // covers them. Slot 1 reads as genuine, of June 24.
    const auto text = [](const IcStatusEx& chip) {
        return kelv::FormatText(L"%d %s [%s] %d %d-%d", chip.byGenuine, chip.Logo, chip.szName, chip.dwColorCode,
                                chip.byYear, chip.byMonth);
    };
    EXPECT_EQ(text(chips[1]), L"1 NORVO [N402] 2 24-6");
    // The other maker's chip has no name to give, but its logo, colour and date are still
    // reported.
    EXPECT_EQ(text(chips[3]), L"0 INKMATE [] 8 23-11");
}

TEST(InkQueries, RefuseAnotherModel)
{
    const auto driver = standin::InstallDriver();
    // The printer now announces another model than the one its driver was installed for. Queries
    // that talk to it must notice, while PrGetKelvSpec has no need to.
    SetDeviceId(MakeDeviceId("Jet 500"));
    DWORD size = 0;
    EXPECT_EQ(Levels().Read(driver.printerName), -1);
    // The wrong model is reported ahead of the missing block and the size of 0.
    EXPECT_EQ(KELV(PrGetInkStatusEx)(driver.printerName.c_str(), 1, nullptr, nullptr, &size), KELV_INK_E_WRONG_MODEL);
    EXPECT_EQ(AskTimer(driver.printerName.c_str()), -1);
    EXPECT_EQ(AskSpec(driver.printerName.c_str()), 0) << "it asks only the model's data";
    BYTE* status = nullptr;
    // PrGetGenuineCartridge returns a count and no error code, so a refusal shows as 0 with the
    // mask cleared. Starting at 9 proves the clearing.
    DWORD mask = 9;
    EXPECT_EQ(KELV(PrGetGenuineCartridge)(driver.printerName.c_str(), &status, &mask), 0);
    EXPECT_EQ(std::pair(status, mask), std::pair(static_cast<BYTE*>(nullptr), DWORD{0}));
}

TEST(InkQueries, ASecondCallerIsTurnedAwayUntilTheFirstIsDone)
{
    const auto driver = standin::InstallDriver();
    rig::LoadKelv();
    // The first caller stays inside its status request until the fault is cleared.
    Inject(Call::GetStatus, {.hang = true});
    rig::Background first([&] { return Levels().Read(driver.printerName); });
    // Without this wait the second caller could get in first, and the busy answer would go to the
    // wrong one.
    ASSERT_TRUE(rig::WaitUntil([] { return CallCount(Call::GetStatus) > 0; }));
    EXPECT_EQ(Levels().Read(driver.printerName), KELV_INK_E_BUSY);
    // Must come before Join, which would otherwise wait for a call that cannot end.
    ClearFault(Call::GetStatus);
    EXPECT_EQ(first.Join(), 0);
    EXPECT_EQ(Levels().Read(driver.printerName), 0);
}

TEST(InkQueries, TheGenuineMaskComesFromEitherGeneration)
{
    const auto driver = standin::InstallDriver();
    const wchar_t* const printer = driver.printerName.c_str();
    BYTE* status = nullptr;
    for (const auto generation : {ChipGeneration::First, ChipGeneration::Second}) {
        FitChips(Model::Desktop,
                 {.cartridges = {{0, Chip::OtherMaker}, {2, Chip::Refilled}}, .generation = generation});
        DWORD mask = 0;
        ASSERT_EQ(KELV(PrGetGenuineCartridge)(printer, &status, &mask), 4);
        // A set bit marks a slot whose chip is not genuine: slots 0 and 2 give 1 + 4 = 5. The
        // result of 4 is the number of slots, not of faults.
        EXPECT_EQ(mask, 5u);
        EXPECT_THAT(Status(), testing::ElementsAreArray(status, Status().size()));
        // The caller owns the status block and gives it back through this export. Setting the
        // pointer to null at the same time keeps a later call's result from being confused with a
        // released block.
        KELV(PrReleasePrinterStatus)(std::exchange(status, nullptr));
    }

    // Without a mask the count is 0, yet the status block is still handed over and has to be
    // released.
    EXPECT_EQ(KELV(PrGetGenuineCartridge)(printer, &status, nullptr), 0);
    EXPECT_NE(status, nullptr);
    KELV(PrReleasePrinterStatus)(std::exchange(status, nullptr));
    // The first status request, which announces the size, goes through, and the second, which
    // fetches the data, fails. The export still hands over a block, with a zero byte just past the
    // announced size.
    Inject(Call::GetStatus, {.result = -5, .skip = 1, .times = 1});
    EXPECT_EQ(KELV(PrGetGenuineCartridge)(printer, &status, nullptr), 0);
    ASSERT_NE(status, nullptr) << "a block of the size announced";
    EXPECT_EQ(status[Status().size()], 0);
    KELV(PrReleasePrinterStatus)(std::exchange(status, nullptr));
    // With the printer gone there is not even a size, so no block comes back and the mask goes
    // from 9 to 0.
    Unplug();
    DWORD mask = 9;
    EXPECT_EQ(KELV(PrGetGenuineCartridge)(printer, &status, &mask), 0);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(status, nullptr);
}

// Filled by the replacement below, which is a plain function called by the DLL and has no other
// way to hand its arguments to the test.
CString g_shellRequest;

// Has the signature of SHInvokePrinterCommandW, in whose place it is called. It reports failure,
// and the export must return 0 all the same: the shell's answer does not reach the caller.
BOOL WINAPI NoteShellRequest(HWND owner, UINT action, const wchar_t* printer, const wchar_t*, BOOL modal)
{
    g_shellRequest = kelv::FormatText(L"%d %d %s %d", owner == GetDesktopWindow(), action, printer, modal);
    return FALSE;
}

TEST(QueueWindow, IsLeftToTheShell)
{
    const auto driver = standin::InstallDriver();
    // The import is replaced before the first call, so that no real queue window opens.
    ASSERT_TRUE(
        rig::PatchImport(rig::LoadKelv(), "SHInvokePrinterCommandW", reinterpret_cast<void*>(NoteShellRequest)));
    EXPECT_EQ(KELV(PrDisplaySpoolJob)(nullptr, nullptr), -1);
    EXPECT_EQ(g_shellRequest, L"");
    EXPECT_EQ(KELV(PrDisplaySpoolJob)(driver.printerName.c_str(), GetDesktopWindow()), 0);
    // In order: the owner passed through, action 0, which opens the queue, the printer's name, and
    // a modal request.
    EXPECT_EQ(g_shellRequest, L"1 0 Norvo Jet 400 1");
}

} // namespace
