/*
 * Attaches the input as a job record, reads its entries until one is refused, then writes one
 * item.
 */
#include "common/packed_record_buffer.h"
#include "fuzzer.h"

using namespace kelv;

void Fuzz(ByteSpan input)
{
    PackedRecordBuffer record;
    if (!record.Attach(input))
        return;
    Require(record.Block().size() <= input.size());
    Touch(record.GetExtra());
    for (std::uint32_t index = 0; record.GetEntry(index); ++index) {
        // Stops a walk that would otherwise never end.
        Require(index < input.size());
        Touch(record.GetItem(index).value());
    }
    record.SetItem(record.Count() - 1, input.last(1), 0);
}
