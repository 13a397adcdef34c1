/*
 * Lays out and reads one block: header, index, extra bytes, then slots of equal size. Create makes
 * a block without items and SetItem fills its slots; Attach copies a finished block, which GetItem
 * and GetExtra then read in place. m_header repeats the block's own header, and all offsets are
 * worked out from it. Attach checks only the total size, so the other numbers are tested at each
 * use, by Holds.
 */
#include "common/packed_record_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace kelv {
namespace {

static_assert(std::endian::native == std::endian::little, "the records are copied as they lie in memory");

constexpr std::uint32_t kHeaderSize = 40; // The header and each entry end in reserved zeros.
constexpr std::uint64_t kEntrySize = 16;

template <typename Record>
std::optional<Record> ReadRecord(ByteSpan bytes)
{
    if (bytes.size() < sizeof(Record))
        return std::nullopt;
    Record record;
    // Copied rather than cast, since an offset in an attached block need not be aligned.
    std::memcpy(&record, bytes.data(), sizeof(record));
    return record;
}

} // namespace

bool PackedRecordBuffer::Create(std::uint32_t count, std::uint32_t slotSize, ByteSpan extra)
{
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t slots = std::uint64_t{count} * slotSize;
    const std::uint64_t rest = kHeaderSize + count * kEntrySize + extra.size();
    // The product is tested alone first, since adding the rest to the largest one could wrap 64
    // bits. Two slots of 100 bytes with 8 extra bytes take 200 + (40 + 32 + 8) = 280.
    if (slots > kLargest || slots + rest > kLargest)
        return false;

    m_header = {.totalSize = static_cast<std::uint32_t>(slots + rest),
                .indexOffset = kHeaderSize,
                .indexSize = static_cast<std::uint32_t>(count * kEntrySize),
                .slotSize = slotSize,
                .count = count,
                .extraSize = static_cast<std::uint32_t>(extra.size())};
    m_block.assign(m_header.totalSize, 0);
    Write(0, BytesOf(m_header));
    Write(ExtraOffset(), extra);
    return true;
}

bool PackedRecordBuffer::Attach(ByteSpan raw)
{
    const auto header = ReadRecord<Header>(raw);
    if (!header || header->totalSize < sizeof(Header) || header->totalSize > raw.size())
        return false;
    m_block = Bytes(raw.begin(), raw.begin() + header->totalSize);
    m_header = *header;
    return true;
}

bool PackedRecordBuffer::SetItem(std::uint32_t index, ByteSpan data, std::uint32_t type)
{
    if (!GetEntry(index) || data.size() > m_header.slotSize)
        return false;
    // With 2 slots of 100 bytes and 8 extra bytes, item 1 lies at 40 + 32 + 8 + 100 = 180.
    const std::uint64_t offset = ExtraOffset() + m_header.extraSize + std::uint64_t{index} * m_header.slotSize;
    if (!Holds(offset, data.size()))
        return false;
    Write(offset, data);
    Write(EntryOffset(index),
          BytesOf(Entry{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(data.size()), type}));
    return true;
}

std::optional<PackedRecordBuffer::Entry> PackedRecordBuffer::GetEntry(std::uint32_t index) const
{
    return index < Count() ? ReadRecord<Entry>(Slice(EntryOffset(index), kEntrySize)) : std::nullopt;
}

std::optional<ByteSpan> PackedRecordBuffer::GetItem(std::uint32_t index) const
{
    if (index >= Count())
        return std::nullopt;
    const auto entry = GetEntry(index);
    // Create fills the index with zeros, so an item that was never set has offset 0, where the
    // header lies.
    if (!entry || entry->offset == 0 || index * kEntrySize >= m_header.indexSize)
        return ByteSpan{};
    return Slice(entry->offset, entry->size);
}

ByteSpan PackedRecordBuffer::GetExtra() const
{
    return Slice(ExtraOffset(), m_header.extraSize);
}

std::uint64_t PackedRecordBuffer::EntryOffset(std::uint32_t index) const
{
    return m_header.indexOffset + index * kEntrySize;
}

std::uint64_t PackedRecordBuffer::ExtraOffset() const
{
    return std::uint64_t{m_header.indexOffset} + m_header.indexSize;
}

bool PackedRecordBuffer::Holds(std::uint64_t offset, std::uint64_t size) const
{
    // Subtracting after the first test cannot wrap, as offset + size could. In 280 bytes, offset
    // 270 with size 16 fails, since only 10 are left.
    return offset <= m_block.size() && size <= m_block.size() - offset;
}

ByteSpan PackedRecordBuffer::Slice(std::uint64_t offset, std::uint64_t size) const
{
    return Holds(offset, size) ? Block().subspan(offset, size) : ByteSpan{};
}

void PackedRecordBuffer::Write(std::uint64_t offset, ByteSpan bytes)
{
    // Tests nothing itself: the caller must know that the range lies in the block.
    std::ranges::copy(bytes, std::span(m_block).subspan(offset).begin());
}

} // namespace kelv
