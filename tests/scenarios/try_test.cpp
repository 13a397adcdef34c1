#include "platform/files.h"
#include "platform/programs.h"
#include "scenarios/program_run.h"
#include "standins/programs/programs.h"
#include "standins/state/store.h"
#include "support/library.h"

#include <kelv/links.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using rig::CString;

constexpr int kUsageError = 64;
constexpr int kNoScreenshot = 65;
constexpr const wchar_t* kPrinterArguments[] = {L"Norvo Jet 400", L"Norvo Jet 400 Series", L"USB001", L"Jet 400"};
constexpr wchar_t kModelDataFile[] = L"C:\\KelvStandIns\\Drivers\\desktop\\K_MODELS.DAT";
constexpr wchar_t kResourceModule[] = L"C:\\KelvStandIns\\Drivers\\desktop\\K_RES_EN.DLL";

rig::Finished TryProgramAt(std::initializer_list<CString> options, const CString& program,
                           std::initializer_list<const wchar_t*> arguments)
{
    kelv::CommandLine command(kelv::JoinPath(standin::BinFolder(), L"kelv_try.exe"));
    for (const CString& option : options)
        command.Quoted(option);
    command.Quoted(program);
    for (const wchar_t* argument : arguments)
        command.Quoted(argument);
    return rig::RunProgram(command);
}

rig::Finished Try(std::initializer_list<CString> options, const wchar_t* program,
                  std::initializer_list<const wchar_t*> arguments)
{
    return TryProgramAt(options, kelv::JoinPath(standin::BinFolder(), program), arguments);
}

rig::Finished TryMinimalHost(std::initializer_list<CString> options)
{
    const auto& [printer, driver, port, model] = kPrinterArguments;
    return Try(options, L"kelv_minimal.exe", {printer, driver, port, model});
}

TEST(Try, RunsTheProgramOnThePrinterInTheStateAskedForAndEndsAsItDid)
{
    const struct
    {
        const wchar_t* state;
        int exitCode;
        const wchar_t* poll;
    } cases[] = {
        {nullptr, 0, L"poll 1: status 1, detail 1, alert no"},
        {L"paper_out", 0, L"poll 1: status 3, detail 5, alert yes"},
        {L"ink_low", 0, L"poll 1: status 9, "},
        {L"unplugged", 1, L"poll 1: status 11, detail 0, alert no"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.state ? row.state : L"no state");
        const rig::Finished finished = row.state ? TryMinimalHost({L"--state", row.state}) : TryMinimalHost({});
        EXPECT_EQ(finished.exitCode, row.exitCode) << finished.output;
        EXPECT_THAT(finished.output, rig::HasText(L"printer \"Norvo Jet 400\", driver \"Norvo Jet 400 Series\", "
                                                  L"port \"USB001\", model ID \"Jet 400\""));
        EXPECT_THAT(finished.output, rig::HasText(rig::CString(L"model data file \"") + kModelDataFile +
                                                  L"\", resource module \"" + kResourceModule + L"\""));
        EXPECT_THAT(finished.output, rig::HasText(row.poll));
    }
}

TEST(Try, InstallsTheOtherModel)
{
    const rig::Finished finished = Try({L"--model", L"large_format"}, L"kelv_minimal.exe",
                                       {L"Norvo Studio 9000", L"Norvo Studio 9000 Series", L"USB001", L"Studio 9000"});
    EXPECT_EQ(finished.exitCode, 0);
    EXPECT_THAT(finished.output, rig::HasText(L"poll 1: status 1, detail 1, alert no"));
}

TEST(Try, PhotographsTheStatusWindowOnceItHasSettledAndClosesIt)
{
    const CString picture = rig::ScratchPath(L"window.png");
    const rig::Finished finished = Try({L"--state", L"paper_out", L"--screenshot", picture}, L"kelv_host.exe",
                                       {kPrinterArguments[0], kPrinterArguments[3], kModelDataFile, kResourceModule});
    // The host ends once its window has closed.
    EXPECT_EQ(finished.exitCode, 0) << finished.output;
    EXPECT_THAT(finished.output, rig::HasText(L"The printer is out of paper."));
    EXPECT_THAT(finished.output, rig::HasText(L"took a picture of the status window, showing \"Out of paper\""));
    const auto bytes = kelv::ReadFileBytes(picture);
    ASSERT_TRUE(bytes);
    const kelv::Bytes signature{0x89, 'P', 'N', 'G'};
    ASSERT_GT(bytes->size(), signature.size());
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes->begin()));
}

// The example that hosts.md shows: the window's thread is ended by a posted WM_QUIT, whether or not the window has
// opened yet, and PrStartView then returns.
TEST(Try, TheWindowClosesByItsThread)
{
    const auto& [printer, driver, port, model] = kPrinterArguments;
    for (const wchar_t* seconds : {L"0", L"2"}) {
        SCOPED_TRACE(seconds);
        const rig::Finished finished =
            Try({}, L"kelv_close_window.exe", {printer, driver, port, model, kModelDataFile, kResourceModule, seconds});
        EXPECT_EQ(finished.exitCode, 0) << finished.output;
        EXPECT_THAT(finished.output, rig::HasText(L"PrStartView gave 0."));
    }
    // A window that has ended already, here one that never opened, is not waited for.
    const rig::Finished refused =
        Try({}, L"kelv_close_window.exe",
            {printer, driver, port, model, kModelDataFile, L"C:\\Nowhere\\K_RES_EN.DLL", L"2"});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_THAT(refused.output, rig::HasText(L"PrStartView gave 1."));
}

std::vector<CString> FilesIn(const CString& folder)
{
    std::vector<CString> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(kelv::JoinPath(folder, L"*"), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (CString(found.cFileName) != L"." && CString(found.cFileName) != L"..")
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::ranges::sort(names);
    return names;
}

// The copy is written beside FILE and put in its place, so it replaces what was there and leaves nothing else behind.
TEST(Try, SwitchesTheTraceLogOnBeforeTheProgramStartsAndKeepsACopy)
{
    const CString folder = rig::ScratchPath(L"logs");
    ASSERT_TRUE(CreateDirectoryW(folder, nullptr));
    const CString copy = kelv::JoinPath(folder, L"trace.log");
    ASSERT_TRUE(kelv::WriteFileBytes(copy, kelv::AsBytes("from an earlier run")));
    const std::vector<CString> before = FilesIn(folder);
    const rig::Finished finished = TryMinimalHost({L"--trace-log", copy});
    EXPECT_EQ(finished.exitCode, 0) << finished.output;
    EXPECT_THAT(finished.output, rig::HasText(L"the trace log is on, and goes to \"" + rig::TraceLogPath() + L"\""));
    EXPECT_THAT(finished.output, rig::HasText(L"the trace log is copied to \"" + copy + L"\""));
    EXPECT_THAT(rig::ReadTextFile(copy), rig::HasText(L"PrMonitoringStart"));
    EXPECT_EQ(FilesIn(folder), before);

    // What cannot be replaced, such as a folder, stays, and nothing written beside it is left.
    const CString taken = kelv::JoinPath(folder, L"taken.log");
    ASSERT_TRUE(CreateDirectoryW(taken, nullptr));
    const std::vector<CString> withFolder = FilesIn(folder);
    const rig::Finished refused = TryMinimalHost({L"--trace-log", taken});
    EXPECT_THAT(refused.output, rig::HasText(L"the trace log cannot be put in place of \"" + taken + L"\""));
    EXPECT_EQ(FilesIn(folder), withFolder);
    EXPECT_TRUE(kelv::FolderExists(taken));
}

// The DLL's bytes with its header naming the other processor, and that processor's name.
std::pair<kelv::Bytes, CString> ForTheOtherProcessor(const CString& library)
{
    auto bytes = kelv::ReadFileBytes(library);
    if (!bytes)
        return {};
    LONG headers = 0;
    std::memcpy(&headers, bytes->data() + offsetof(IMAGE_DOS_HEADER, e_lfanew), sizeof headers);
    const std::size_t machineAt = headers + sizeof(DWORD) + offsetof(IMAGE_FILE_HEADER, Machine);
    WORD machine = 0;
    std::memcpy(&machine, bytes->data() + machineAt, sizeof machine);
    const bool isArm = machine == IMAGE_FILE_MACHINE_ARM64;
    const WORD other = isArm ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_ARM64;
    std::memcpy(bytes->data() + machineAt, &other, sizeof other);
    return {std::move(*bytes), isArm ? L"x86-64" : L"ARM64"};
}

// A host that ships no kelv.dll, or one for the other processor, is told so before it runs.
TEST(Try, SaysWhichLibraryTheProgramFinds)
{
    const CString build = kelv::JoinPath(standin::BinFolder(), L"kelv.dll");
    EXPECT_THAT(TryMinimalHost({}).output,
                rig::HasText(L"the program finds kelv.dll beside it, \"" + build + L"\", built for "));

    const CString alone = rig::ScratchPath(L"kelv_minimal.exe");
    ASSERT_TRUE(CopyFileW(kelv::JoinPath(standin::BinFolder(), L"kelv_minimal.exe"), alone, FALSE));
    const auto& [printer, driver, port, model] = kPrinterArguments;
    const rig::Finished none = TryProgramAt({}, alone, {printer, driver, port, model});
    EXPECT_THAT(none.output, rig::HasText(L"; there is none beside it, where a host that you ship needs its own"));
    EXPECT_THAT(none.output, testing::Not(rig::HasText(L"finds kelv.dll beside it")));

    const CString wrongLibrary = rig::ScratchPath(L"kelv.dll");
    const auto [bytes, otherProcessor] = ForTheOtherProcessor(build);
    ASSERT_TRUE(kelv::WriteFileBytes(wrongLibrary, bytes));
    const rig::Finished wrong = TryProgramAt({}, alone, {printer, driver, port, model});
    EXPECT_THAT(wrong.output, rig::HasText(L"the program finds kelv.dll beside it, \"" + wrongLibrary +
                                           L"\", built for " + otherProcessor));
    EXPECT_THAT(wrong.output, rig::HasText(L"but the program is built for "));
    EXPECT_NE(wrong.exitCode, 0) << wrong.output;
}

// The test's process shares the run's registry, so it can ask for the links that the run left behind.
TEST(Try, GivesTheSampleDriverItsLinksOnlyWhenAsked)
{
    const auto& [printer, driver, port, model] = kPrinterArguments;
    const auto supportLink = [&] {
        DWORD size = 0;
        wchar_t* url = nullptr;
        KELV(PrGetGoNorvoUrl2)(printer, driver, port, model, KELV_LINK_SUPPORT, nullptr, &size, &url);
        const CString link = url ? url : L"(none)";
        KELV(PrGoNorvoUrlFree)(url);
        return link;
    };
    ASSERT_EQ(TryMinimalHost({}).exitCode, 0);
    EXPECT_EQ(supportLink(), L"(none)");
    const rig::Finished finished = TryMinimalHost({L"--links"});
    EXPECT_EQ(finished.exitCode, 0) << finished.output;
    EXPECT_THAT(finished.output, rig::HasText(L"the driver has its web links"));
    EXPECT_EQ(supportLink(), L"https://support.norvo.example/help");
}

// Its exit code is the program's whole code; a Unix exit status keeps the low 8 bits, and Wine makes 1 of 0 there.
TEST(Try, SaysWhatStatusTheShellSeesOfALargeExitCode)
{
    const struct
    {
        int exitCode;
        const wchar_t* told;
    } cases[] = {
        {0x135, L"that is 0x00000135, of which an exit status keeps only the low 8 bits, 53"},
        {0x100, L"that is 0x00000100, of which an exit status keeps only the low 8 bits, 1"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.exitCode);
        standin::programs::SetExitCode(L"recorder.exe", row.exitCode);
        const rig::Finished finished = Try({}, L"recorder.exe", {});
        EXPECT_EQ(finished.exitCode, row.exitCode) << finished.output;
        EXPECT_THAT(finished.output, rig::HasText(row.told));
    }
}

TEST(Try, FailsWhenItCannotDoWhatWasAsked)
{
    const CString picture = rig::ScratchPath(L"none.png");
    const rig::Finished noWindow = TryMinimalHost({L"--screenshot", picture});
    EXPECT_EQ(noWindow.exitCode, kNoScreenshot);
    EXPECT_THAT(noWindow.output, rig::HasText(L"the status window did not open"));
    EXPECT_FALSE(kelv::ReadFileBytes(picture));

    for (const auto& options :
         {std::initializer_list<CString>{L"--state", L"on_fire"}, {L"--colour", L"blue"}, {L"--model"}}) {
        const rig::Finished wrong = TryMinimalHost(options);
        EXPECT_EQ(wrong.exitCode, kUsageError);
        EXPECT_THAT(wrong.output, rig::HasText(L"usage: kelv_try"));
    }
    EXPECT_EQ(Try({}, L"no_such_program.exe", {}).exitCode, EXIT_FAILURE);
}

} // namespace
