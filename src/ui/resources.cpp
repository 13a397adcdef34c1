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
    if (JudgePath(path) != Distrust::None)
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
