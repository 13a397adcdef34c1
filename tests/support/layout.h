#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <vector>

namespace rig {

// The controls of a dialog that break a rule on purpose.
struct LayoutExceptions
{
    std::vector<int> mayBeEmpty = {};
    std::vector<int> mayOverlap = {};
};

// What a user would frown at, one line each: a visible control outside the client area or over another (a group box or
// frame may surround others), and a label or button whose text is empty, clipped or a text key.
std::vector<kelv::CString> LayoutFaults(HWND dialog, const LayoutExceptions& exceptions = {});

// Fails the test for each such fault, and takes the screenshot NAME.png that scripts/gallery collects.
void Review(HWND dialog, const kelv::CString& name, const LayoutExceptions& exceptions = {});

} // namespace rig
