#pragma once

#include "standins/programs/programs.h"

namespace standin::programs {

CString OwnFileName();

// Notes how this process was started. Gives the store for EndRun.
Store NoteThisRun(const CString& arguments);

// What the last /FU names; empty without one.
CString OptionFileIn(const CString& arguments);

} // namespace standin::programs
