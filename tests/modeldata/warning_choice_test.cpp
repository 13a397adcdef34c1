/*
 * Feeds lists of warning codes to the functions that pick one code to show or take codes out, and
 * compares the results with fixed expectations.
 */
#include "modeldata/warning_choice.h"
#include "support/rig.h"

namespace kelv {
namespace {

TEST(WarningChoice, ByCategoryWithAndWithoutPairs)
{
    const struct
    {
        WarningCodes codes;
        int usual;
        int paired;
        std::size_t remaining;
    } cases[] = {
        {{}, 0, 0, 0},
        {{0x31, 0x71, 0x4E}, 0x4E, 0x4E, 3},
        {{0x23, 0x31}, 0x31, 0x23, 2},
        {{0x21, 0x55}, 0x21, 0x21, 2},
        {{0x21, 0x12}, 0x12, 0x12, 2},
        {{0x02, 0xA1}, 0xA1, 0x02, 2},
        {{0x10, 0x11}, 0x10, 0x10, 2},
        {{0x92, 0x10}, 0x10, 0x10, 2},
        {{0x10, 0x12}, 0x10, 0x12, 1},
        {{0x91, 0x11}, 0x11, 0x11, 2},
        {{0x91, 0x92}, 0x91, 0x92, 1},
        {{0x11}, 0x11, 0, 0},
        {{0x92}, 0x92, 0, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.codes));
        EXPECT_EQ(GetModelIntList(each.codes), each.usual);
        // For 0x10 with 0x12 the first function gives 0x10, while this one gives 0x12 and counts
        // one remaining. A lone 0x11 gives 0 with none remaining.
        EXPECT_THAT(GetModelIntList2(each.codes), testing::FieldsAre(each.paired, each.remaining));
    }
}

TEST(WarningChoice, Removal)
{
    WarningCodes codes{0x10, 0x20, 0x1F, 0x24, 0x20, 0x22, 0x45};
    RemoveCategory1Codes(codes);
    RemoveCodes20_22_24(codes);
    // Of the two 0x20 in the list one stays, so a duplicate survives the removal.
    EXPECT_THAT(codes, testing::ElementsAre(0x20, 0x45));
    EXPECT_EQ(FindCodeIndex(codes, 0x45), 1u);
}

} // namespace
} // namespace kelv
