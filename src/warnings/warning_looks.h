#pragma once

#include "warnings/warning_type.h"

namespace kelv {

// The looks of the warning types 1 to 6, which inks and maintenance boxes share.
extern const WarningLook kWarningLook1;
extern const WarningLook kWarningLook2;
extern const WarningLook kWarningLook3;
extern const WarningLook kWarningLook4;
extern const WarningLook kWarningLook5;
extern const WarningLook kWarningLook6;

} // namespace kelv
