#include "ui/resources.h"

#include "platform/file_trust.h"

namespace kelv {

UniqueIcon LoadIconResource(HINSTANCE module, UINT id, SIZE size)
{
    if (!module || id == 0)
        return {};
    return UniqueIcon(static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size.cx, size.cy, 0)));
}

UniqueIcon LoadIconFile(const CString& path, SIZE size)
{
    // The judged handle is held, shared with readers only, while the system reads the file by its path: nobody can
    // write, rename or delete the file meanwhile, and the folders that hold it were judged when the image folder was
    // chosen, so the path still names the file that was judged. An icon file holds several images and the system picks
    // the size, which building the icon from the bytes would have to do over again.
    const TrustedFile held = OpenTrustedFileToRead(path);
    if (held.verdict != Distrust::None)
        return {};
    return UniqueIcon(
        static_cast<HICON>(LoadImageW(nullptr, path, IMAGE_ICON, size.cx, size.cy, LR_LOADFROMFILE | LR_DEFAULTSIZE)));
}

UniqueBitmap LoadBitmapResource(HINSTANCE module, UINT id)
{
    if (!module || id == 0)
        return {};
    return UniqueBitmap(
        static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

CString TextThatFitsRoom(const CString& text)
{
    constexpr int kLongestText = 510;
    return text.GetLength() <= kLongestText ? text : CString();
}

} // namespace kelv
