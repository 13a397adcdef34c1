#include "comm/watchdog.h"
#include "support/resources.h"
#include "support/rig.h"

#include <optional>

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

TEST_F(WatchDog, CallsTheEmergencyProcedureEachPeriodOnceTheHeartbeatStops)
{
    Start(1s);
    const auto beatUntilEmergency = [this] {
        for (int i = 0; i < 100; ++i)
            dog.IncrementCounter();
        return emergencies > 0;
    };
    EXPECT_FALSE(rig::WaitUntil(beatUntilEmergency, 2s));
    EXPECT_TRUE(rig::WaitUntil([this] { return emergencies >= 2; }));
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
