#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <vector>

namespace rig {

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    COLORREF At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
    int Count(COLORREF colour) const;
    bool operator==(const Picture&) const = default;
};

// What a window or control shows now, frame included, after it has painted itself.
Picture Capture(HWND window);
bool SavePng(const Picture& picture, const kelv::CString& path);
// Writes NAME.png into the folder "screenshots" of the build.
void Screenshot(HWND window, const kelv::CString& name);

} // namespace rig
