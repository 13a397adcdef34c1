#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

namespace kelv {

// These give null when there is no such icon. An icon file is not loaded either when it is a link or another user
// made it, since pictures lie in a folder that every user can write to.
UniqueIcon LoadIconResource(HINSTANCE module, UINT id, SIZE size);
UniqueIcon LoadIconFile(const CString& path, SIZE size);

// Null when there is no such bitmap.
UniqueBitmap LoadBitmapResource(HINSTANCE module, UINT id);

// A string of the resource module as a control shows it, which has room for 512 characters: nothing for one that fills
// the room, since it may have lost its end.
CString TextThatFitsRoom(const CString& text);

} // namespace kelv
