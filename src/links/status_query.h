#pragma once

// The state of the supplies as parts of a link's query. The ink parts are empty unless the model switches them on.

#include "links/ink_query_template.h"
#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <optional>
#include <span>

namespace kelv {

class CPrinterStatus;

enum class QueryHeader { Without, With };

// How often the cartridge of each slot was changed, where that is known.
using SlotCounters = std::span<const std::optional<std::uint32_t>>;

// "&ICNUM=4&IC01=K,80&IC02=C,5,L&IC03=M,NA&IC04=Y,30", where L marks a low ink. The second form is for a caller that
// has the levels and the template already.
[[nodiscard]] CString GetInkStatusURL(const CPrinterStatus& status, QueryHeader header);
[[nodiscard]] CString GetInkStatusURL(const CPrinterStatus& status, ByteSpan levels, const InkQueryTemplate& tokens,
                                      QueryHeader header);

// "&ICNUM=2&IC01=K,80,,3&IC02=C,5,N,": the level, N for another maker's cartridge, and the counter.
[[nodiscard]] CString GetInkStatusURLForVRK(const CPrinterStatus& status, SlotCounters counters);
[[nodiscard]] CString GetInkStatusURLForVRK(const CPrinterStatus& status, ByteSpan levels,
                                            const InkQueryTemplate& tokens, SlotCounters counters);

// "&MBNUM=2&MB01=40&MB02=9,L", where L marks a box that is nearly full; the second form has no marks. Empty unless
// there are one to four boxes.
[[nodiscard]] CString GetMaintenanceBoxStatusURL(const CPrinterStatus& status, int boxCount);
[[nodiscard]] CString GetMaintenanceBoxStatusURLForVRK(const CPrinterStatus& status, int boxCount);

} // namespace kelv
