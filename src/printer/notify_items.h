#pragma once

#include "platform/cstring.h"

namespace kelv {

// The subkey of a target key that says, per notification item, whether it pops
// up the status window.
[[nodiscard]] CString NotifyKeyPath(const CString& targetKey);
// An item's value name in that subkey: three digits.
[[nodiscard]] CString NotifyValueName(int item);

struct NotifyItemsResult
{
    bool processed = false; // false: no "Notify" key could be made, no "ITEMNUM",
                            // or the section is too large
    bool written = false;   // at least one value was written
};

// Copies the model's "ITEMnnn" defaults into the "Notify" subkey, leaving the
// values that are already there.
NotifyItemsResult SaveNotifyItems(const CString& targetKey, const CString& modelId, const CString& modelDataFile);

} // namespace kelv
