#pragma once

#include "platform/handles.h"
#include "ui/base_wnd.h"
#include "ui/window_subclass.h"

#include <span>
#include <vector>

namespace kelv {

// An icon file of the image folder, drawn over the picture. An empty file name means none.
struct OverlayIcon
{
    POINT position{};
    SIZE size{};
    bool blinks = false;
    CString fileName;
};

// Makes a static control show a bitmap resource or a PNG file, still or animated. A bitmap, while one is set, wins
// over a file. The control takes the size of the picture; a picture that cannot be loaded is not drawn.
class CPictureCtrl : public CBaseWnd
{
public:
    static constexpr UINT_PTR kTimerId = 20;
    static constexpr size_t kMaxFrameNames = 3;

    // With `transparent`, the magenta pixels of a bitmap resource show m_backgroundBrush.
    void Subclass(HWND window, bool transparent = false);

    // Shows a bitmap resource; 0 for none.
    void SetBitmap(UINT id);
    UINT BitmapId() const { return m_bitmapId; }
    // Shows the bitmaps in turn. False for an empty list.
    bool SetFrames(std::span<const UINT> ids);

    // The folder of the image files, with its closing backslash.
    void SetFolder(const CString& folder) { m_folder = folder; }
    // Shows a file of the folder. False while there is no folder.
    bool SetImagePath(const CString& name);
    const CString& ImageName() const { return m_imageName; }
    // Shows the files in turn, up to kMaxFrameNames of them and none after an empty name. False for an empty list.
    bool SetAnimation(std::span<const CString> names);
    // The name that a tick shows after `current`: the one after it when that is not empty, else the first. The first
    // tick of an animation, which follows no chosen name, shows the first name again.
    static CString NextFrameName(std::span<const CString> names, const CString& current, bool animationStarted);

    // Blinks an icon resource in the top left corner; 0 for none. `restart` begins the blinking of the same icon anew.
    void SetStatusIcon(UINT id, bool restart = false);
    void SetOverlayIcon(const OverlayIcon& overlay = {});

    // Ends all animation and blinking on the frame that is showing.
    void StopTimer();

    SIZE m_imageSize{};                 // how much of the picture is drawn; also the size of the status icon
    SIZE m_stretchSize{};               // when neither side is 0, a file is stretched to this
    HINSTANCE m_module = nullptr;       // of bitmaps and the status icon; null for the application's image module
    HBRUSH m_backgroundBrush = nullptr; // not owned; null for the button face
    UINT m_timerInterval = 500;         // milliseconds

private:
    LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTick();
    void PaintBitmap();
    void PaintFile();
    void DrawIcons(HDC dc) const;
    void ResizeClient(SIZE size);
    HINSTANCE Module() const;

    bool m_transparent = false;
    UINT m_bitmapId = 0;
    std::vector<UINT> m_frameIds;
    size_t m_frameIdIndex = 0;

    CString m_folder;
    CString m_imageName;
    CString m_imagePath;
    std::vector<CString> m_frameNames; // always kMaxFrameNames of them while a file animation runs
    CString m_currentFrameName;        // chosen by the last tick; kept over a new animation
    bool m_animationStarted = false;

    UINT m_statusIconId = 0;
    UniqueIcon m_statusIcon;
    bool m_statusIconVisible = false;
    OverlayIcon m_overlay;
    bool m_overlayVisible = false;

    WindowTimer m_timer{kTimerId};
    WindowSubclass m_subclass;
};

} // namespace kelv
