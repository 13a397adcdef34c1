/*
 * Pins the byte layout of a record of fixed-size items and checks that wrong numbers in it do not
 * lead a read outside the block. The damaged cases are copies of one sample with a single 32-bit
 * number overwritten.
 */
#include "common/packed_record_buffer.h"
#include "support/rig.h"

#include <cstring>

namespace {

using namespace kelv;
using testing::ElementsAre;

PackedRecordBuffer Sample()
{
    PackedRecordBuffer record;
    EXPECT_TRUE(record.Create(2, 8, AsBytes("flag")));
    EXPECT_TRUE(record.SetItem(1, AsBytes("eight by"), 12));
    return record;
}

PackedRecordBuffer SampleWith(std::size_t offset, std::uint32_t number)
{
    PackedRecordBuffer record = Sample();
    // Copied before the release, as Block gives only a view of the record's memory.
    Bytes block(record.Block().begin(), record.Block().end());
    std::memcpy(&block[offset], &number, sizeof(number));
    record.Release();
    record.Attach(block);
    return record;
}

TEST(PackedRecord, HasTheLayoutThatOtherProgramsRead)
{
    PackedRecordBuffer record = Sample();
    EXPECT_FALSE(record.SetItem(0, AsBytes("nine byte"), 10));
    EXPECT_FALSE(record.SetItem(2, {}, 10));

    std::vector<std::uint32_t> words(18);
    std::memcpy(words.data(), record.Block().data(), 72);
    // Item 1 starts at 84: 72 bytes of header and index, 4 of extra data and 8 for item 0. Its own
    // 8 bytes end at the total, 92.
    EXPECT_THAT(words, ElementsAre(92, 40, 32, 8, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 84, 8, 12, 0));
    EXPECT_EQ(AsText(record.Block().subspan(72)), std::string_view("flag\0\0\0\0\0\0\0\0eight by", 20));
    EXPECT_FALSE(record.Create(0xFFFFFFFF, 0xFFFFFFFF));
}

TEST(PackedRecord, ReadsNothingOutsideItsTotalSize)
{
    const PackedRecordBuffer intact = SampleWith(0, 92);
    EXPECT_EQ(AsText(intact.GetExtra()), "flag");
    EXPECT_EQ(AsText(intact.GetItem(1).value()), "eight by");
    EXPECT_TRUE(intact.GetItem(0).value().empty());
    EXPECT_FALSE(intact.GetItem(2));

    for (const std::uint32_t total : {0, 23, 93})
        EXPECT_TRUE(SampleWith(0, total).Block().empty()) << total;
    // A shorter record, a misplaced and a shorter index, and the item's own offset and size.
    const std::pair<std::size_t, std::uint32_t> damage[] = {{0, 91}, {4, 0xFFFFFFF8}, {8, 16}, {56, 85}, {60, ~0U}};
    // The index offset 0xFFFFFFF8 plus its 32 bytes wraps to 24 in 32 bits, which would look in
    // range; an item at 85 would end at 93.
    for (const auto& [offset, number] : damage)
        EXPECT_TRUE(SampleWith(offset, number).GetItem(1).value().empty()) << offset;
    // Extra data of 21 bytes from 72 would end at 93, one past the total.
    EXPECT_TRUE(SampleWith(20, 21).GetExtra().empty());
    EXPECT_FALSE(SampleWith(12, 0x80000000).SetItem(1, AsBytes("x"), 1));
}

} // namespace
