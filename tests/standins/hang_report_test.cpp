#include "platform/handles.h"
#include "standins/demo/hang_report.h"
#include "support/resources.h"

#include <gtest/gtest.h>

namespace {

// The demo's account keeps a copy of the host's handle, for the host's stacks; a new host, or none, closes it.
TEST(HangReport, ClosesItsCopyOfTheHostsHandleOnceAnotherHostOrNoneIsWatched)
{
    const kelv::UniqueHandle host(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, GetCurrentProcessId()));
    ASSERT_TRUE(host);
    const int before = rig::CountHandles();
    hang_report::WatchHost(host.Get());
    EXPECT_EQ(rig::CountHandles(), before + 1);
    hang_report::WatchHost(host.Get());
    EXPECT_EQ(rig::CountHandles(), before + 1);
    hang_report::WatchHost(nullptr);
    EXPECT_EQ(rig::CountHandles(), before);
}

} // namespace
