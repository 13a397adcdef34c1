#pragma once

#include "platform/handles.h"

namespace kelv {

// Decodes a PNG file into a bottom-up DIB section: 24-bit, or 32-bit with straight alpha when the file has
// transparency. Null when the file cannot be read, is corrupt, or is far larger than any picture of a dialog; and
// when it is a link or another user made it, since pictures lie in a folder that every user can write to.
UniqueBitmap LoadPngImage(const wchar_t* path);

// The same, without trying to open a file that is not there.
UniqueBitmap LoadPngBitmap(const wchar_t* path);

} // namespace kelv
