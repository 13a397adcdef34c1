#pragma once

#include "support/content_records.h"

namespace kelv {

struct QO_PRINTER_STATUS;

// Whether the status meets the condition in an item's header. Conditions hold only in entries that are named "ER".
[[nodiscard]] bool CheckHeaderAndRID(const cOneOption& item, const CString& entryName, const QO_PRINTER_STATUS& status,
                                     const CString& rid);

} // namespace kelv
