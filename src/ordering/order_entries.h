// The inks and maintenance boxes as the online-ordering module is told of them.
#pragma once

#include "ordering/ordering_module.h"
#include "platform/byte_reader.h"

#include <vector>

namespace kelv {

class CPrinterStatus;
class CPrnInkInfoEx;
struct InkSlot;

// Of a list of texts on its way through the order program.
inline constexpr wchar_t kOrderTextSeparator = L'~';
inline constexpr wchar_t kOrderTextLineBreak = L'@';

// The lists that the order program got in its option file and hands back.
struct HostSupplyLists
{
    CString levels{};
    CString colours{};
    CString inkCodes{};
    CString conditions{};
    CString texts{};

    bool IsComplete() const;
};

struct OrderEntry
{
    IoIcInfo info{}; // Without lpTCode.
    std::optional<CString> text{};
};

// Each gives the model's inks and then its ordered boxes, at most kMaxIoIcInfo in all.
[[nodiscard]] std::vector<OrderEntry> EntriesFromHost(const HostSupplyLists& lists);
[[nodiscard]] std::vector<OrderEntry> EntriesFromStatus(const CPrinterStatus& status, const CString& printerName);
// With unknown levels and conditions.
[[nodiscard]] std::vector<OrderEntry> EntriesFromModel(const CString& printerName);

// "name|product codes"
[[nodiscard]] CString InkOrderText(const CPrnInkInfoEx& cartridges, const InkSlot& ink, int slot);
// IoIcInfo::kUnknown past the end.
[[nodiscard]] std::uint8_t ValueOfSlot(ByteSpan values, int slot);

} // namespace kelv
