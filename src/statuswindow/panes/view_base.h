#pragma once

#include "platform/handles.h"
#include "statuswindow/dialog_type.h"

#include <windows.h>

#include <initializer_list>

namespace kelv {

class CPrinterStatus;
class CProgressInfo;

// Whether a control takes input, and whether it is shown.
struct ItemState
{
    bool enabled = false;
    bool shown = false;

    bool operator==(const ItemState&) const = default;
};

// A pane: one horizontal band of the status window's controls. The container (CDialogView) stacks the visible panes and
// drives them all through these operations, on the window's thread. A control that the template lacks is skipped.
class CViewBase : Pinned
{
public:
    virtual ~CViewBase() = default;

    // Binds the controls and measures the band. An override calls this first.
    virtual bool Initialize(HWND dialog, HINSTANCE resources);
    virtual void Terminate() {}

    bool IsEnabled() const { return m_enabled; }
    bool IsVisible() const { return m_visible; }
    // Both give the previous value. An override applies the flag to its controls and returns the result of these.
    virtual bool EnableWindow(bool enable);
    virtual bool ShowWindow(bool show);
    // True when the pane took the focus.
    virtual bool SetDefaultFocus() { return false; }

    virtual SIZE GetViewSize() const;
    // Moves the band's origin to a point measured from the window's top left corner, frame included.
    virtual void SetViewPos(int x, int y) = 0;
    virtual void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) = 0;
    // Every pane gets every WM_DRAWITEM, and draws only its own buttons.
    virtual void DrawItem(UINT /*controlId*/, const DRAWITEMSTRUCT&) {}

    // Set by the container before it shows the pane.
    ViewType m_nViewType = KELV_VIEWTYPE_NONE;

protected:
    // For MeasureBand: no marker.
    static constexpr int kBottomOfWindow = 0;

    // Null when the template lacks the control, and before Initialize.
    HWND Item(int id) const;
    void ShowItems(std::initializer_list<int> ids, bool show) const;
    void EnableItems(std::initializer_list<int> ids, bool enable) const;
    void MoveItems(std::initializer_list<int> ids, POINT by) const;
    void MoveControl(HWND control, int dx, int dy) const;

    ItemState StateOfItem(int id) const;
    // No control is more enabled or shown than its pane. Gives the state that was applied.
    ItemState ApplyItemState(int id, ItemState wanted) const;

    // A control's top edge, measured from the window's; for a missing one, where the bottom frame begins.
    int TopOf(int id) const;
    // Makes the pane's band the one between the top edges of two markers. Hides neither.
    void MeasureBand(int topMarker, int bottomMarker);
    // Stores the new origin and gives the distance that the controls have to go.
    POINT MoveOrigin(int x, int y);

    HWND m_dialog = nullptr;
    HINSTANCE m_resources = nullptr;
    RECT m_isWinRect{};
    int m_isWin_x = 0;
    int m_isWin_y = 0;

private:
    bool m_enabled = false;
    bool m_visible = false;
};

// Where the first pane begins, measured from the window's top left corner.
POINT FirstPaneOrigin();

// The model profile's "KELV_MODE" for small status pictures in place of illustrations and icons.
inline constexpr int kPictureDesignMode = 2;
bool IsPictureDesign();
// CommonInfo.xml asks for flat, owner-drawn buttons.
bool IsFlatUI();

} // namespace kelv
