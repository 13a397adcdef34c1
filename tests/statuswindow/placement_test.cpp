/*
 * Checks how a remembered window position is kept or mended against the size of the work area, one
 * table row for each situation, without creating a window.
 */
#include "statuswindow/placement.h"

#include "support/rig.h"

namespace kelv {
namespace {

TEST(Placement, KeepsWhatIsInSightAndMendsTheRest)
{
    constexpr SIZE kWindow{400, 300};
    // The lower right place is 1000 - 400 = 600 and 700 - 300 = 400; the centred one is half of
    // each, 300 and 200.
    constexpr SIZE kArea{1000, 700};
    const struct
    {
        const char* what;
        POINT remembered;
        POINT expected;
        // Stays false when a title above the screen is merely pulled down to 0.
        bool isNew;
        DefaultPlace fallback = DefaultPlace::LowerRight;
    } cases[] = {
        {"never stored", {kNoPosition, kNoPosition}, {600, 400}, true},
        {"never stored, centred", {kNoPosition, kNoPosition}, {300, 200}, true, DefaultPlace::Centre},
        {"on the screen", {600, 400}, {600, 400}, false},
        {"partly over the left edge", {-400, 20}, {-400, 20}, false},
        {"left of the screen", {-401, 20}, {600, 20}, true},
        {"title above the screen", {10, -100}, {10, 0}, false},
        {"over the right edge", {601, 20}, {600, 20}, true},
        {"over the lower edge", {10, 690}, {10, 400}, true},
        {"extreme numbers", {LONG_MAX, LONG_MIN}, {600, 400}, true},
    };
    // The limits are exact: at x = -400 the window's right edge is at 0 and the position is kept,
    // at -401 it is replaced. The axes are mended separately, so y stays 20 there.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const Placement placement = PlaceWindow(kWindow, kArea, row.remembered, row.fallback);
        EXPECT_EQ(placement.position.x, row.expected.x);
        EXPECT_EQ(placement.position.y, row.expected.y);
        EXPECT_EQ(placement.isNew, row.isNew);
    }
}

} // namespace
} // namespace kelv
