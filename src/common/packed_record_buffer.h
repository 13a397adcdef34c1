#pragma once

#include "platform/byte_reader.h"

#include <cstdint>
#include <optional>

namespace kelv {

// Typed items in one block of bytes that travels between processes: a header, an index, an extra area of free-form
// bytes, and a slot for each item. No number in an attached block is trusted.
class PackedRecordBuffer
{
public:
    struct Entry
    {
        std::uint32_t offset = 0; // 0: no data.
        std::uint32_t size = 0;
        std::uint32_t type = 0;
    };

    // False when the block would not fit 32 bits.
    bool Create(std::uint32_t count, std::uint32_t slotSize, ByteSpan extra = {});
    // Copies a block. False when its total size does not cover its header numbers, or is more than `raw` holds.
    bool Attach(ByteSpan raw);
    void Release() { *this = {}; }

    // False when there is no such slot, or the data does not fit it.
    bool SetItem(std::uint32_t index, ByteSpan data, std::uint32_t type);

    std::uint32_t Count() const { return m_header.count; }
    // Nothing for an index that is not below the count, or whose entry is outside the block.
    std::optional<Entry> GetEntry(std::uint32_t index) const;
    // Nothing for an index that is not below the count. Empty when the item has no data, its entry is outside the
    // index, or its data outside the block.
    std::optional<ByteSpan> GetItem(std::uint32_t index) const;
    // Empty when the area is outside the block.
    ByteSpan GetExtra() const;
    ByteSpan Block() const { return m_block; }

private:
    struct Header
    {
        std::uint32_t totalSize = 0;
        std::uint32_t indexOffset = 0;
        std::uint32_t indexSize = 0;
        std::uint32_t slotSize = 0;
        std::uint32_t count = 0;
        std::uint32_t extraSize = 0;
    };

    std::uint64_t EntryOffset(std::uint32_t index) const;
    std::uint64_t ExtraOffset() const;
    bool Holds(std::uint64_t offset, std::uint64_t size) const;
    ByteSpan Slice(std::uint64_t offset, std::uint64_t size) const;
    void Write(std::uint64_t offset, ByteSpan bytes);

    Header m_header;
    Bytes m_block;
};

} // namespace kelv
