#include "platform/message_watch.h"
#include "support/rig.h"
#include "support/wait.h"

#include <atomic>
#include <optional>
#include <thread>

namespace kelv {
namespace {

constexpr UINT kFirst = WM_USER + 40;
constexpr UINT kLast = WM_USER + 42;
constexpr UINT kFence = WM_APP + 1;

// Windows on a thread of their own that takes its messages, as a window's thread does, until it is ended.
class PumpedThread
{
public:
    explicit PumpedThread(int windows = 1)
        : m_thread([this, windows] {
              for (int i = 0; i < windows; ++i)
                  m_windows.push_back(
                      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
              m_id = GetCurrentThreadId();
              m_ready.Set();
              MSG message{};
              while (GetMessageW(&message, nullptr, 0, 0) > 0)
                  DispatchMessageW(&message);
              for (HWND window : m_windows)
                  DestroyWindow(window);
          })
    {
        m_ready.Wait();
    }
    ~PumpedThread() { End(); }

    HWND Window(int index = 0) const { return m_windows[index]; }
    DWORD Id() const { return m_id; }
    void End()
    {
        if (m_thread.joinable()) {
            PostThreadMessageW(m_id, WM_QUIT, 0, 0);
            m_thread.join();
        }
    }

private:
    std::vector<HWND> m_windows;
    DWORD m_id = 0;
    Event m_ready;
    std::thread m_thread;
};

bool IsSet(const Event& event)
{
    return event.Wait(0);
}

// Posted messages are taken in order: once the fence is taken, so is everything posted before it.
TEST(TakenMessageWatch, IsSetByATakeOfAMessageOfItsRangeToItsWindowOnly)
{
    const struct
    {
        UINT message;
        int window;
        bool sets;
    } cases[] = {
        {kFirst, 0, true}, {kLast, 0, true}, {kFirst - 1, 0, false}, {kLast + 1, 0, false}, {kFirst, 1, false},
    };
    PumpedThread thread(3);
    const Event fenceTaken;
    const TakenMessageWatch fence(thread.Window(2), kFence, kFence, fenceTaken);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " to window " << c.window);
        const Event taken;
        const TakenMessageWatch watch(thread.Window(), kFirst, kLast, taken);
        ASSERT_TRUE(watch.IsWatching());
        fenceTaken.Reset();
        ASSERT_TRUE(PostMessageW(thread.Window(c.window), c.message, 0, 0));
        ASSERT_TRUE(PostMessageW(thread.Window(2), kFence, 0, 0));
        ASSERT_TRUE(rig::WaitUntil([&] { return IsSet(fenceTaken); }));
        EXPECT_EQ(IsSet(taken), c.sets);
    }
}

TEST(TakenMessageWatch, WatchesOfWindowsOnTwoThreadsSeeOnlyTheirOwnAndOutliveEachOther)
{
    PumpedThread first(2);
    PumpedThread second;
    const Event firstTaken;
    const Event secondTaken;
    const Event fenceTaken;
    const TakenMessageWatch fence(first.Window(1), kFence, kFence, fenceTaken);
    std::optional<TakenMessageWatch> firstWatch(std::in_place, first.Window(), kFirst, kLast, firstTaken);
    const TakenMessageWatch secondWatch(second.Window(), kFirst, kLast, secondTaken);

    ASSERT_TRUE(PostMessageW(first.Window(), kFirst, 0, 0));
    EXPECT_TRUE(rig::WaitUntil([&] { return IsSet(firstTaken); }));
    EXPECT_FALSE(IsSet(secondTaken));
    firstWatch.reset();
    firstTaken.Reset();
    ASSERT_TRUE(PostMessageW(second.Window(), kLast, 0, 0));
    EXPECT_TRUE(rig::WaitUntil([&] { return IsSet(secondTaken); }));
    ASSERT_TRUE(PostMessageW(first.Window(), kFirst, 0, 0));
    ASSERT_TRUE(PostMessageW(first.Window(1), kFence, 0, 0));
    ASSERT_TRUE(rig::WaitUntil([&] { return IsSet(fenceTaken); }));
    EXPECT_FALSE(IsSet(firstTaken)) << "an ended watch was still seen";
}

std::atomic<int> g_laterHookCalls;

LRESULT CALLBACK CountCalls(int code, WPARAM removal, LPARAM message)
{
    ++g_laterHookCalls;
    return CallNextHookEx(nullptr, code, removal, message);
}

TEST(TakenMessageWatch, PassesEveryMessageOnToTheOtherHooksOfTheThread)
{
    PumpedThread thread;
    g_laterHookCalls = 0;
    const HHOOK other = SetWindowsHookExW(WH_GETMESSAGE, CountCalls, nullptr, thread.Id());
    ASSERT_NE(other, nullptr);
    const Event taken;
    {
        // Made last, it is called first.
        const TakenMessageWatch watch(thread.Window(), kFirst, kLast, taken);
        ASSERT_TRUE(PostMessageW(thread.Window(), kFirst, 0, 0));
        ASSERT_TRUE(PostMessageW(thread.Window(), kFence, 0, 0));
        EXPECT_TRUE(rig::WaitUntil([&] { return IsSet(taken) && g_laterHookCalls >= 2; }));
    }
    UnhookWindowsHookEx(other);
}

TEST(TakenMessageWatch, OutlivesItsWindowAndItsThreadAndWatchesNothingWithoutOne)
{
    const Event taken;
    HWND gone = nullptr;
    {
        PumpedThread thread;
        gone = thread.Window();
        const TakenMessageWatch watch(gone, kFirst, kLast, taken);
        ASSERT_TRUE(watch.IsWatching());
        thread.End();
        ASSERT_FALSE(IsWindow(gone));
    }
    EXPECT_FALSE(TakenMessageWatch(gone, kFirst, kLast, taken).IsWatching());
    EXPECT_FALSE(TakenMessageWatch(nullptr, kFirst, kLast, taken).IsWatching());
}

} // namespace
} // namespace kelv
