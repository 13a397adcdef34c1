// The parts of which finding and making a target key consist, for callers whose rules differ from target_key.h's.
#pragma once

#include "printer/target_key.h"

#include <vector>

namespace kelv {

class CRegistry;

// The paths of all keys at once, since deleting a key renumbers the others. Nothing when the list cannot be opened
// with ACCESS (0 for reading).
[[nodiscard]] std::optional<std::vector<CString>> TargetKeysOf(TargetList list, REGSAM access = 0);
[[nodiscard]] CString NumberedTargetKey(TargetList list, int number);

[[nodiscard]] CString PrinterNameIn(const CRegistry& targetKey);
bool WriteFirstValues(CRegistry& key, const CString& printerName);

} // namespace kelv
