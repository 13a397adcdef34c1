// The rig must notice what it is there to notice.

#include "platform/module.h"
#include "platform/sync.h"
#include "standins/state/store.h"
#include "support/background.h"
#include "support/child_process.h"
#include "support/clock.h"
#include "support/registry_links.h"
#include "support/remote_stacks.h"
#include "support/resources.h"
#include "support/rig.h"
#include "support/screenshot.h"
#include "support/window.h"

#include <cstdio>
#include <ctime>

namespace rig {
namespace {

using namespace std::chrono_literals;

// Run in a child process, where its argument picks the fault to commit. The test reads the outcome
// from the exit code and from the output file.
RIG_ROLE(Misbehave)
{
    _wfreopen(ScratchPath(L"output.txt"), L"w", stdout);
    if (arguments[0] == L"hang") {
        // With no time allowed, the hang is due to be reported at once and the test need not sit
        // out the usual limit.
        SetTimeLimit(0s);
        Sleep(INFINITE);
    }
    if (arguments[0] == L"expectation") {
        EXPECT_EQ(1, 2);
        // The role itself returns 0, so the EXIT_FAILURE that the test expects has to come from
        // the failed expectation.
        return 0;
    }
    // Volatile keeps the compiler from working out the overflow in advance, so that it happens at
    // run time.
    volatile int largest = INT_MAX;
    // For "index", the one argument makes arguments.size() 1, which is one past the end of a
    // vector of one element.
    return arguments[0] == L"overflow" ? largest + 1 : std::vector<int>(1)[arguments.size()];
}

TEST(Rig, ReportsTrapsHangsAndFailuresOfOtherProcesses)
{
    const std::pair<const wchar_t*, const wchar_t*> kFaults[] = {{L"overflow", L"undefined behaviour"},
                                                                 {L"index", L"    at test_"},
                                                                 {L"hang", L"HANG"},
                                                                 {L"expectation", L"Expected"}};
    for (const auto& [fault, message] : kFaults) {
        // Wait comes before the file is read, as every child writes the same output.txt and
        // opening it with "w" discards what the one before it wrote.
        EXPECT_EQ(Process::StartRole(L"Misbehave", {fault}).Wait(), EXIT_FAILURE) << fault;
        EXPECT_THAT(ReadTextFile(ScratchPath(L"output.txt")), HasText(message));
    }
}

RIG_ROLE(Wait)
{
    // The marker's named mutex tells the test that the role is running; it must exist before the
    // endless Sleep.
    const kelv::InstanceMarker marker(L"Waiting");
    Sleep(INFINITE);
    return 0;
}

TEST(Rig, DescribesTheThreadsOfAnotherProcess)
{
    const Process waiting = Process::StartRole(L"Wait");
    // Without this wait the stacks could be taken while the process is still starting, before the
    // role's own frames are there.
    ASSERT_TRUE(WaitUntil([] { return kelv::NamedMutexExists(L"Waiting"); }));
    const kelv::CString threads = DescribeThreadsOf(waiting.Get());
    EXPECT_THAT(threads, HasText(L"  thread "));
    // The role's own frames, below its Sleep.
    EXPECT_THAT(threads, HasText(L"    at test_support_self_rig.exe+0x"));
    // Sleep waits inside kernelbase.dll, so a frame of that module shows that the walk began at
    // the top of the stack.
    EXPECT_THAT(threads, HasText(L"    at kernelbase.dll+0x"));
    // The file that carried the stacks across must be gone once they have been returned.
    EXPECT_FALSE(kelv::FileExists(StackFileOf(GetProcessId(waiting.Get()))));
}

// Parameterized only so that one case can run twice; the parameter itself is never read.
class EveryCase : public testing::TestWithParam<int>
{
};

RIG_ROLE(Linger)
{
    const kelv::InstanceMarker marker(L"Lingering");
    Sleep(INFINITE);
    return 0;
}

// Each run first expects a clean state and then litters it with a stored count, a file and a live
// process. The second run fails if any of these outlived the first; a count that stayed, for
// example, would no longer answer 1.
TEST_P(EveryCase, StartsWithoutWhatTheLastOneLeft)
{
    const standin::Store store(L"Litter");
    EXPECT_EQ(store.Add(L"Count"), 1);
    EXPECT_FALSE(kelv::FileExists(ScratchPath(L"litter")));
    EXPECT_FALSE(kelv::NamedMutexExists(L"Lingering"));

    kelv::WriteFileBytes(ScratchPath(L"litter"), {});
    // The case keeps no Process object for this one, so that ending it is left to the rig.
    kelv::StartProgram(kelv::CommandLine(kelv::JoinPath(standin::BinFolder(), L"test_support_self_rig.exe"))
                           .Literal(L"--role Linger"));
    // The process must be seen alive, or the next run could find no marker merely because the
    // program had not started yet.
    EXPECT_TRUE(WaitUntil([] { return kelv::NamedMutexExists(L"Lingering"); }));
}

// Two values make two runs, the fewest in which one can find what another left.
INSTANTIATE_TEST_SUITE_P(Rig, EveryCase, testing::Values(1, 2));

// Left out only when the case below runs it.
TEST(Rig, IsLeftOutWhenAsked)
{
    // In an ordinary run the variable is not set and the case passes without reaching the macro.
    if (_wgetenv(L"KELV_RIG_LEAVE_OUT")) {
        KELV_LEAVE_OUT_UNDER_EMULATION(L"the rig's own example");
    }
}

TEST(Rig, TellsACaseLeftOutFromOneThatPassed)
{
    // The exit code by which a run of a single case says that it was left out, distinct from both
    // success and failure.
    constexpr int kLeftOut = 77;
    // Starts this same program again for one named case and returns its exit code. The child
    // inherits the environment variables set below.
    const auto run = [](const wchar_t* name) {
        return Process(kelv::CommandLine(kelv::ModulePath(nullptr)).Literal(L"--case").Quoted(name).Quoted(L"NoJob"))
            .Wait();
    };
    SetEnvironmentVariableW(L"KELV_RIG_LEAVE_OUT", L"1");
    SetEnvironmentVariableW(L"KELV_EMULATOR", L"example");
    EXPECT_EQ(run(L"Rig.IsLeftOutWhenAsked"), kLeftOut);
    // This case has no leave-out macro, so it must still run and pass while the emulator variable
    // is set.
    EXPECT_EQ(run(L"Rig.CountsHandlesAndGdiObjects"), EXIT_SUCCESS);
    // KELV_RIG_LEAVE_OUT stays set, so the macro is reached again and its check for emulation
    // alone decides; the case now passes.
    SetEnvironmentVariableW(L"KELV_EMULATOR", nullptr);
    EXPECT_EQ(run(L"Rig.IsLeftOutWhenAsked"), EXIT_SUCCESS);
}

TEST(Rig, ReadsPressesAndPhotographsADialog)
{
    // MessageBoxW returns only when it is answered, so it runs in the background while the test
    // finds, pictures and answers the dialog.
    Background answer(
        [] { return MessageBoxW(nullptr, L"Is the paper loaded?", L"Question", MB_YESNO | MB_ICONQUESTION); });
    const HWND dialog = WaitForWindowShowing(L"paper loaded");
    EXPECT_EQ(TextOf(dialog), L"Question");
    const Picture picture = Capture(dialog);
    // A blank or black capture would fail one of these two: over a quarter of the pixels must have
    // the dialog's face colour, and more than ten colours must occur, as text and icon bring.
    EXPECT_GT(picture.Count(GetSysColor(COLOR_BTNFACE)), picture.width * picture.height / 4);
    EXPECT_GT(std::set(picture.pixels.begin(), picture.pixels.end()).size(), 10u);
    Screenshot(dialog, L"rig/message_box");
    Press(dialog, IDNO);
    // Joined only after the press, since the dialog would otherwise hold the join up. The result
    // is MessageBoxW's own answer.
    EXPECT_EQ(answer.Join(), IDNO);
}

TEST(Rig, CountsHandlesAndGdiObjects)
{
    const int handles = CountHandles();
    const int objects = CountGdiObjects();
    // The event adds one kernel handle and the brush one GDI object. Both live to the end of the
    // case, so the second counts include them.
    const kelv::Event event;
    const kelv::UniqueBrush brush(CreateSolidBrush(0));
    EXPECT_EQ(CountHandles(), handles + 1);
    EXPECT_EQ(CountGdiObjects(), objects + 1);
}

TEST(Rig, CountsHeapBytes)
{
    constexpr std::size_t kBlock = 256 * 1024;
    const std::size_t before = HeapBytesInUse();
    {
        const std::vector<char> block(kBlock);
        // Bounds are used instead of equality because other small allocations may come and go
        // between the readings. The block of 262,144 bytes is large enough to stand out from them.
        EXPECT_GE(HeapBytesInUse(), before + kBlock);
    }
    // Read after the block's scope has closed, when its memory is back in the heap.
    EXPECT_LT(HeapBytesInUse(), before + kBlock);
}

// The library's trace log slows it as much whoever turns it on, so a case that does waits as long as a traced run.
TEST(Rig, WaitsLongerOnceTheTraceLogIsOn)
{
    // Both settings are cleared first, so that a run that keeps its traces does not pass off the
    // longer bound as the usual one.
    _wputenv_s(L"KELV_KEEP_TRACES", L"");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kTraceSwitchKey, kTraceSwitchValue);
    const std::chrono::milliseconds usual = TimeBound(kDeadline);
    EXPECT_FALSE(TracesTheLibrary());

    EnableTraceLog();
    EXPECT_TRUE(TracesTheLibrary());
    EXPECT_EQ(TimeBound(kDeadline), 3 * usual);
}

// A line that the log gains in pieces, even half a character at a time, is read whole, and a log begun anew from its
// start.
TEST(Rig, ReadsOnlyWhatTheTraceLogGains)
{
    EnableTraceLog();
    const auto append = [](kelv::ByteSpan bytes) {
        // Opened for appending and created when missing, so the same helper starts a log and
        // extends it. It is closed after each piece.
        const kelv::UniqueHandle file(
            CreateFileW(TraceLogPath(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(file && WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    };
    TraceLogReader log;
    // No log file exists yet, which reads as empty text and not as a failure.
    EXPECT_EQ(log.Text(), L"");

    const CString text = L"PopUp IDCANCEL\n";
    const kelv::ByteSpan line = kelv::Utf16Bytes(text);
    append(kelv::Bytes{0xFF, 0xFE});
    // Eleven bytes are five characters and the first half of the blank. With the mark the file has
    // 13 bytes, of which the reader takes 12.
    append(line.first(11));
    EXPECT_EQ(log.Text(), L"PopUp");
    // The remaining 19 bytes bring the file to 32. The reader goes on at 12 and so gets the blank
    // whole.
    append(line.subspan(11));
    EXPECT_EQ(log.Text(), L"PopUp IDCANCEL\n");
    EXPECT_EQ(log.Text(), TraceLogText());
    EXPECT_TRUE(WaitForTraceText(L"IDCANCEL\n"));

    // The new log has 12 bytes, a mark and five characters. That is fewer than the 32 already
    // read, which is how the reader notices the new start.
    DeleteFileW(TraceLogPath());
    append(kelv::Bytes{0xFF, 0xFE});
    append(kelv::Utf16Bytes(CString(L"anew\n")));
    EXPECT_EQ(log.Text(), L"anew\n");
}

// Makes the missing keys on the way too, and succeeds when the key is already there.
bool MakeKey(const CString& path)
{
    kelv::UniqueKey key;
    return RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) ==
           ERROR_SUCCESS;
}

// A plain key given the value that a link's target is kept in, of a link's type, naming `target`.
bool MakeLookalike(const CString& path, const CString& target)
{
    // The target is written as a full path from the user's hive, and its size below leaves out the
    // closing null, as in a real link.
    const CString name = UsersHiveName() + L'\\' + target;
    return MakeKey(path) && RegSetKeyValueW(HKEY_CURRENT_USER, path, L"SymbolicLinkValue", REG_LINK, name.GetString(),
                                            static_cast<DWORD>(name.GetLength() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Windows' RegDeleteKeyW, as played, given the key's own handle and no name.
LSTATUS DeleteAsWindowsOnOwnHandle(const CString& path)
{
    kelv::UniqueKey key;
    // REG_OPTION_OPEN_LINK opens the link itself; without it the open would go on to the target.
    // If this open fails, its error is returned in place of the delete's.
    const LSTATUS opened =
        RegOpenKeyExW(HKEY_CURRENT_USER, path, REG_OPTION_OPEN_LINK, DELETE | KEY_QUERY_VALUE, key.Put());
    return opened == ERROR_SUCCESS ? DeleteKeyAsWindows(RegDeleteKeyW, key.Get(), L"") : opened;
}

// A key is a link by how it was made, as the library reads it, never by a value that it holds: a plain key with a
// link's value is none, and a link is one with its target, a missing one or none. The clean-up and the played delete
// treat each as what it is.
TEST(Rig, TellsALinkByHowItWasMade)
{
    const CString base = L"Software\\Norvo\\RigLinks";
    const CString target = base + L"\\Target";
    const CString lookalike = base + L"\\Lookalike";
    const CString aimed = base + L"\\Aimed";
    const CString targetless = base + L"\\Targetless";
    const CString missingTarget = base + L"\\MissingTarget";
    // Making the child makes the target as well. The children give the target a tree to compare
    // later and the lookalike something that must be deleted first.
    ASSERT_TRUE(MakeKey(target + L"\\child"));
    ASSERT_TRUE(MakeLookalike(lookalike, target) && MakeKey(lookalike + L"\\child"));
    ASSERT_TRUE(MakeRegistryLink(aimed, target));
    ASSERT_TRUE(MakeTargetlessRegistryLink(targetless));
    ASSERT_TRUE(MakeRegistryLink(missingTarget, base + L"\\Missing"));

    const std::pair<const CString*, bool> kKeys[] = {
        {&target, false}, {&lookalike, false}, {&aimed, true}, {&targetless, true}, {&missingTarget, true}};
    for (const auto& [path, isLink] : kKeys)
        EXPECT_EQ(IsRegistryLink(*path), isLink) << *path;
    EXPECT_FALSE(IsRegistryLink(base + L"\\Missing")) << "a key that is not there";

    // Taken before anything is deleted, for the comparison at the end.
    const auto targetTree = DescribeKeyTree(target);
    EXPECT_EQ(DeleteAsWindowsOnOwnHandle(targetless), ERROR_FILE_NOT_FOUND) << "Windows' open follows the link";
    EXPECT_TRUE(IsRegistryLink(targetless)) << "the targetless link stays";
    EXPECT_TRUE(RemoveKeyTree(HKEY_CURRENT_USER, lookalike)) << "the lookalike's child is deleted first";
    EXPECT_TRUE(DescribeKeyTree(lookalike).empty());
    // Made again, this time without a child, because RegDeleteKeyW refuses a key that has subkeys.
    ASSERT_TRUE(MakeLookalike(lookalike, target));
    EXPECT_EQ(DeleteAsWindowsOnOwnHandle(lookalike), ERROR_SUCCESS);
    EXPECT_TRUE(DescribeKeyTree(lookalike).empty()) << "the plain key itself is deleted";
    EXPECT_TRUE(RemoveKeyTree(HKEY_CURRENT_USER, aimed));
    EXPECT_TRUE(DescribeKeyTree(aimed).empty());
    // The link to this key was removed just before; a clean-up that followed it would have emptied
    // this tree.
    EXPECT_EQ(DescribeKeyTree(target), targetTree) << "a link's target stays";
}

// This program's own clocks stand in for the library's: both read its imports.
TEST(Rig, HoldsAModulesClocksUntilTheTestMovesThem)
{
    using Clock = std::chrono::steady_clock;
    // Declared outside the block, as it is compared again after the clock has been let go.
    Clock::time_point start;
    {
        HeldClock clock(GetModuleHandleW(nullptr));
        start = Clock::now();
        const std::time_t seconds = std::time(nullptr);
        // Longer than a second, so that std::time, which counts whole seconds, would have changed
        // if it were not held.
        Sleep(1100);
        EXPECT_EQ(Clock::now(), start);
        EXPECT_EQ(std::time(nullptr), seconds);
        clock.Advance(90s);
        EXPECT_EQ(Clock::now() - start, 90s);
        EXPECT_EQ(std::time(nullptr) - seconds, 90);
        // Three calls of Clock::now and three of std::time were made while the clock was held.
        EXPECT_EQ(clock.Reads(), 6);
    }
    const Clock::time_point after = Clock::now();
    // Only about a second has really passed, so the 90 seconds of the advance must be kept after
    // the hold ends.
    EXPECT_GE(after - start, 90s) << "it never goes back";
    EXPECT_TRUE(WaitUntil([&] { return Clock::now() > after; })) << "it runs on";
}

// Filled by the window procedure with the ID of each timer that ticks. The ticks come as messages,
// so they arrive only while the waiting thread dispatches them.
std::vector<UINT_PTR> g_ticks;

LRESULT CALLBACK NoteTicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
        g_ticks.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Only the timers of the period are held, until the test fires them.
TEST(Rig, HoldsAModulesTimersOfOnePeriod)
{
    // Set up before the timers are, since it acts on the calls that this module makes to SetTimer.
    const HeldTimers held(GetModuleHandleW(nullptr), 10s);
    const WNDCLASSW type{.lpfnWndProc = &NoteTicks, .lpszClassName = L"RigTicks"};
    ASSERT_TRUE(RegisterClassW(&type));
    const HWND window = CreateWindowExW(0, L"RigTicks", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    EXPECT_EQ(SetTimer(window, 7, 10'000, nullptr), 7u);
    EXPECT_EQ(SetTimer(window, 8, 10, nullptr), 8u);
    // A tick of timer 8 shows that messages get through, so the absence of timer 7 means
    // something.
    ASSERT_TRUE(WaitUntil([] { return !g_ticks.empty(); }));
    // Stopped before the list is cleared, as later only timer 7 may appear in it.
    KillTimer(window, 8);
    EXPECT_THAT(g_ticks, testing::Each(8u));
    ASSERT_EQ(held.Set().size(), 1u);
    EXPECT_EQ(held.Set().front().id, 7u);

    g_ticks.clear();
    // Delivers the tick of timer 7 without its ten seconds passing.
    HeldTimers::Fire(held.Set().front());
    ASSERT_TRUE(WaitUntil([] { return !g_ticks.empty(); }));
    EXPECT_THAT(g_ticks, testing::ElementsAre(7u));
    KillTimer(window, 7);
    // KillTimer has to take a held timer off the list, though the system never ran it.
    EXPECT_TRUE(held.Set().empty());
    DestroyWindow(window);
}

// A held wait ends only by its objects; one of another time-out still runs out.
TEST(Rig, HoldsAModulesWaitsOfOneTimeOut)
{
    const HeldWaits held(GetModuleHandleW(nullptr), 200ms);
    // Both events reset by hand and start unset, so one that is set stays set for every wait on
    // it.
    const kelv::UniqueHandle one(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const kelv::UniqueHandle other(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE both[] = {one.Get(), other.Get()};
    // A time-out of 10 is not the held one, so these two waits end by themselves and are not
    // counted below.
    EXPECT_EQ(WaitForSingleObject(one.Get(), 10), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
    Background single([&] { return WaitForSingleObject(one.Get(), 200); });
    Background some([&] { return WaitForMultipleObjects(2, both, FALSE, 200); });
    // Five times the time-out: a wait that was not held could only have outlasted it on a very busy machine.
    Sleep(1000);
    EXPECT_FALSE(single.IsDone());
    EXPECT_FALSE(some.IsDone());

    // Only the wait on both objects includes this event, at index 1, so it ends alone with
    // WAIT_OBJECT_0 + 1. Setting the first event here would have ended both waits.
    SetEvent(other.Get());
    EXPECT_EQ(some.Join(), WAIT_OBJECT_0 + 1);
    EXPECT_FALSE(single.IsDone());
    SetEvent(one.Get());
    EXPECT_EQ(single.Join(), WAIT_OBJECT_0);
    // Just the two waits of 200 ms count.
    EXPECT_EQ(held.Held(), 2);
}

} // namespace
} // namespace rig
