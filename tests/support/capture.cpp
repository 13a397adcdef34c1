// The part of screenshot.h that needs no GoogleTest, which the demo uses too.
#include "support/screenshot.h"

#include "platform/files.h"
#include "platform/handles.h"

#include <png.h>

#include <algorithm>

namespace rig {
namespace {

// Waits until the window's thread has handled its pending paints.
void Repaint(HWND window)
{
    // RDW_UPDATENOW has the paint messages sent before the call returns, and RDW_ALLCHILDREN takes
    // in the child windows, whose pixels are part of the picture too.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // A sent message returns only once the window's thread has handled it, so that thread has been
    // back to its message loop before any pixel is read.
    SendMessageW(window, WM_NULL, 0, 0);
}

// The area is in screen coordinates. The result is an empty picture when no bitmap can be made.
Picture CopyPixels(HWND topLevel, const RECT& area)
{
    RECT frame{};
    GetWindowRect(topLevel, &frame);
    Picture picture{area.right - area.left, area.bottom - area.top};
    // The negative height makes the rows run from the top down, as Picture keeps them, and 32 bits
    // a pixel leave no padding between rows, so the bits can be read as one run.
    BITMAPINFO format{{sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB}};
    void* bits = nullptr;
    const kelv::UniqueBitmap bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap)
        return {};

    const kelv::UniqueMemoryDC copy(CreateCompatibleDC(nullptr));
    const kelv::SelectedObject selected(copy.Get(), bitmap.Get());
    const HDC source = GetWindowDC(topLevel);
    // This turns off the mirroring of a right-to-left window, in which x would count from the
    // right edge.
    SetLayout(source, 0);
    // A window DC starts at the corner of the window's frame: with the frame at 100 and the area
    // at 130, copying starts at 30.
    BitBlt(copy.Get(), 0, 0, picture.width, picture.height, source, area.left - frame.left, area.top - frame.top,
           SRCCOPY);
    ReleaseDC(topLevel, source);
    for (const RGBQUAD& pixel : std::span(static_cast<RGBQUAD*>(bits), std::size_t(picture.width) * picture.height))
        picture.pixels.push_back(RGB(pixel.rgbRed, pixel.rgbGreen, pixel.rgbBlue));
    return picture;
}

} // namespace

int Picture::Count(COLORREF colour) const
{
    return static_cast<int>(std::ranges::count(pixels, colour));
}

Picture Capture(HWND window)
{
    const HWND topLevel = GetAncestor(window, GA_ROOT);
    SetWindowPos(topLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Repaint(topLevel);
    RECT area{};
    GetWindowRect(window, &area);
    return CopyPixels(topLevel, area);
}

bool SavePng(const Picture& picture, const kelv::CString& path)
{
    kelv::Bytes rgb;
    for (const COLORREF pixel : picture.pixels)
        rgb.insert(rgb.end(), {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
    png_image image{.version = PNG_IMAGE_VERSION,
                    .width = static_cast<png_uint_32>(picture.width),
                    .height = static_cast<png_uint_32>(picture.height),
                    .format = PNG_FORMAT_RGB};
    // This is only an upper bound for the buffer. The write below puts the true length in its
    // place, which is why just the first `size` bytes go to the file.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    kelv::Bytes file(size);
    return !rgb.empty() && png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr) &&
           kelv::WriteFileBytes(path, kelv::ByteSpan(file).first(size));
}

} // namespace rig
