#include "comm/watchdog.h"
#include "support/library.h"
#include "support/resources.h"
#include "support/rig.h"

#include <optional>
#include <vector>

using namespace kelv;
using namespace std::chrono_literals;

namespace {

class WatchDog : public testing::Test
{
protected:
    void Start(std::chrono::seconds period, const CString& name = L"\\\\server\\printer")
    {
        dog.SetPeriodSecond(period);
        dog.Wakeup(name, [this] { ++emergencies; });
    }

    std::atomic<int> emergencies = 0;
    CWatchDog dog;
};

// The watchdog's periods end when the test says, so that a heartbeat from the test cannot come late on a busy machine:
// the program's import of WaitForMultipleObjects, which the library linked into it uses, waits for the test in place
// of a timeout. A wait without a timeout is left alone.
class HeldPeriods
{
public:
    HeldPeriods()
    {
        s_end.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        s_former = reinterpret_cast<decltype(&WaitForMultipleObjects)>(m_patch.Former());
    }

    void EndOne() const { SetEvent(s_end.Get()); }
    int Begun() const { return s_begun; }
    std::chrono::milliseconds Length() const { return std::chrono::milliseconds(s_length); }

private:
    static DWORD WINAPI Wait(DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds)
    {
        if (milliseconds == INFINITE || count >= MAXIMUM_WAIT_OBJECTS)
            return s_former(count, handles, all, milliseconds);
        s_length = milliseconds;
        std::vector<HANDLE> withEnd(handles, handles + count);
        withEnd.push_back(s_end.Get());
        ++s_begun;
        const DWORD result = s_former(count + 1, withEnd.data(), all, INFINITE);
        return result == WAIT_OBJECT_0 + count ? WAIT_TIMEOUT : result;
    }

    inline static UniqueHandle s_end;
    inline static decltype(&WaitForMultipleObjects) s_former = nullptr;
    inline static std::atomic<int> s_begun = 0;
    inline static std::atomic<DWORD> s_length = 0;
    rig::ScopedImportPatch m_patch{GetModuleHandleW(nullptr), "WaitForMultipleObjects", reinterpret_cast<void*>(&Wait)};
};

TEST_F(WatchDog, CallsTheEmergencyProcedureEachPeriodOnceTheHeartbeatStops)
{
    const HeldPeriods periods;
    Start(1s);
    ASSERT_TRUE(rig::WaitUntil([&] { return periods.Begun() == 1; }));
    EXPECT_EQ(periods.Length(), 1s);

    // A heartbeat ends the period at once and starts the next.
    dog.IncrementCounter();
    ASSERT_TRUE(rig::WaitUntil([&] { return periods.Begun() == 2; }));
    EXPECT_EQ(emergencies, 0);

    for (int period = 1; period <= 2; ++period) {
        periods.EndOne();
        EXPECT_TRUE(rig::WaitUntil([&] { return emergencies == period && periods.Begun() == period + 2; }));
    }
    EXPECT_EQ(periods.Length(), 1s);
}

TEST_F(WatchDog, WatchesWithoutItsEvent)
{
    const UniqueHandle squatter(CreateMutexW(nullptr, FALSE, L"WatchDogPeriodEvent_taken"));
    Start(1s, L"taken");
    EXPECT_TRUE(rig::WaitUntil([this] { return emergencies > 0; }));
}

TEST_F(WatchDog, SharesItsEventByName)
{
    Start(1h);
    const UniqueHandle event(OpenEventW(EVENT_MODIFY_STATE, FALSE, L"WatchDogPeriodEvent_//server/printer"));
    EXPECT_TRUE(rig::WaitUntil([&] { return SetEvent(event.Get()) && emergencies > 0; }));
}

// A lost signal would wait out the hour.
TEST_F(WatchDog, NeverMissesAShutdown)
{
    const int handles = rig::CountHandles();
    for (int i = 0; i < 200; ++i) {
        Start(1h);
        if (i % 2)
            dog.IncrementCounter();
        dog.Shutdown();
    }
    EXPECT_EQ(emergencies, 0);
    EXPECT_LT(rig::CountHandles(), handles + 5);
}

TEST_F(WatchDog, ItsThreadEndsWithItsOwner)
{
    const auto threads = rig::ThreadIds().size();
    std::optional<CWatchDog> owned(std::in_place);
    owned->SetPeriodSecond(1h);
    owned->Wakeup(L"owned", [this] { ++emergencies; });
    EXPECT_GT(rig::ThreadIds().size(), threads);
    owned.reset();
    EXPECT_EQ(rig::ThreadIds().size(), threads);
    EXPECT_EQ(emergencies, 0);
}

} // namespace
