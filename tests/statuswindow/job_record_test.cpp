#include "statuswindow/job_record.h"

#include "common/packed_record_buffer.h"
#include "support/rig.h"

namespace kelv {
namespace {

using Kind = JobRequest::Kind;

Bytes Record(const std::vector<std::pair<std::uint32_t, CString>>& items, const Bytes& flags = {})
{
    PackedRecordBuffer record;
    record.Create(static_cast<std::uint32_t>(items.size()), 32, flags);
    for (std::uint32_t index = 0; const auto& [type, text] : items)
        record.SetItem(index++, Utf16Bytes(text), type);
    return {record.Block().begin(), record.Block().end()};
}

TEST(JobRecord, NamesTheJobToFollow)
{
    const auto request = ReadJobRequest(Record({{10, L"4000000000"}, {99, L"5"}, {11, L"1"}, {12, L"17"}}));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->kind, Kind::FollowJob);
    EXPECT_EQ(request->jobId, 4000000000u);
    EXPECT_EQ(request->option, 1);
    EXPECT_EQ(request->genuineJobId, 17);

    EXPECT_EQ(ReadJobRequest(Record({{12, L"17"}, {12, L"99999999999"}}))->genuineJobId, 17);
    EXPECT_TRUE(ReadJobRequest(Record({{10, L"1"}}))->IsDummy());
    EXPECT_FALSE(ReadJobRequest(Record({{10, L"1"}, {12, L"1"}}))->IsDummy());
}

TEST(JobRecord, WithoutAJobAsksForTheWindowUnlessFlagged)
{
    EXPECT_EQ(ReadJobRequest(Record({}))->kind, Kind::ShowWindow);
    EXPECT_EQ(ReadJobRequest(Record({{10, L"5"}}, {7, 8}))->kind, Kind::Nothing);
}

TEST(JobRecord, IsNeverLongerThanItsBytes)
{
    Bytes record = Record({{10, L"5"}});
    for (std::size_t size = 0; size < record.size(); ++size) {
        EXPECT_FALSE(ReadJobRequest(ByteSpan(record).first(size))) << size;
        EXPECT_LE(StatedJobRecord(ByteSpan(record).first(size)).size(), size);
    }
    const std::size_t stated = record.size();
    record.resize(stated + 100);
    EXPECT_EQ(StatedJobRecord(record).size(), stated);
}

} // namespace
} // namespace kelv
