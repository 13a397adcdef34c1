#pragma once

#include "notices/resource_ids.h"
#include "ui/base_dlg.h"
#include "ui/ctrl_font.h"
#include "ui/window_subclass.h"

#include <optional>

namespace kelv {

class CPictureCtrl;
struct MessageKeys;

// The print notice, which asks the user to check the ink, and the base of the other notices. It ends with IDCLOSE for
// its button and IDCANCEL for Esc or the close box. notice_timing.h says when it is due.
class CPrintNotifyDlg : public CBaseDlg
{
public:
    explicit CPrintNotifyDlg(UINT templateId = IDD_PRINT_NOTICE) : CBaseDlg(templateId, nullptr) {}

    INT_PTR DoModal(const CString& printerName);
    using CBaseDlg::DoModal;

protected:
    static constexpr POINT kDefaultIconPosition{10, 10};

    virtual void OnInitDialog();
    // False for a command that the notice ignores.
    virtual bool OnCommand(int id);
    virtual void OnTimer(UINT_PTR id);

    // The text keys of one of the model's pop-ups; empty when it has none.
    static MessageKeys MessageKeysOf(const wchar_t* popUp);
    // Where the strings file wants the information icon.
    static POINT LocalizedIconPosition();

    // Gives a control the size and weight that the resource module has for a notice's first message.
    void SetControlAttributes(int id);
    // Shows a file of the image folder at its own size, or stretched to the control `room` if that is clearly larger.
    void ShowPicture(CPictureCtrl& picture, int id, const wchar_t* file, SIZE size, int room) const;
    void ShowItem(int id, bool show = true) const;
    bool IsChecked(int id) const;
    // Now, and once more a moment later: the printing program often takes the foreground back.
    void ComeForward();

    CString m_title;
    std::optional<POINT> m_iconPosition; // Of the system's information icon, if the notice has one.
    CCtrlFont m_headingFont;
    WindowTimer m_foregroundTimer{2125};

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) final;
    void DrawIcon() const;
    // Covers the screen if the model profile asks for that.
    void SetWindowsPos() const;
};

} // namespace kelv
