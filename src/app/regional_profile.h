#pragma once

// Since model year 12, a section "<model ID>:<region>" of the model profile may override some of the model's keys.

#include "platform/cstring.h"

namespace kelv {

// The printer's region, or else its RID; empty for an older model.
[[nodiscard]] CString ProfileRegion();

// The region's value unless that is 0, and then the model's.
[[nodiscard]] int ReadRegionalProfileInt(const CString& profileFile, const CString& section, const CString& key,
                                         const CString& region = ProfileRegion());

} // namespace kelv
