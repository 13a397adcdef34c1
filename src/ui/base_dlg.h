#pragma once

#include "platform/handles.h"
#include "ui/base_wnd.h"

#include <optional>

namespace kelv {

// What DoModal returns when there is no template, no module or no window.
constexpr INT_PTR kDialogFailed = -1;

// What the two kinds of dialog share: a template of the resource module, and a dialog procedure that binds the
// object, centres the window and hands each message to WindowProc. m_hWnd keeps its value after the dialog has ended.
class DialogBase : public CBaseWnd
{
public:
    DialogBase(const DialogBase&) = delete;
    DialogBase& operator=(const DialogBase&) = delete;

    // Runs the dialog on the calling thread and returns the code that it was ended with.
    virtual INT_PTR DoModal() = 0;

    HINSTANCE m_hInstance = nullptr; // holds the template; the application's resource module when left null
    HWND m_hOwner;
    UINT m_templateId;

protected:
    DialogBase(UINT templateId, HWND owner, UINT centringFlags);

    // Gets WM_INITDIALOG and every later message, and answers as a dialog procedure does.
    virtual INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // The place to bind controls. It runs before the object is attached, so a message sent from here to the dialog
    // itself (WM_SETTEXT too) is swallowed.
    virtual void InitControls(HWND dialog);

    // Settles m_hInstance. False when there is no template or no module.
    bool FindTemplate();

    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Attach(HWND dialog);

    UINT m_centringFlags;
    UniqueFont m_replacementFont;
};

// A dialog run by the system's modal loop. It ends itself with the system's EndDialog.
class CBaseDlg : public DialogBase
{
public:
    CBaseDlg(UINT templateId, HWND owner);

    INT_PTR DoModal() override;
};

// A modeless dialog that DoModal keeps alive with a message loop of its own, until any WM_QUIT on the thread.
// It is shown only if its template has WS_VISIBLE or it shows itself.
class CBaseLoopDlg : public DialogBase
{
public:
    CBaseLoopDlg(UINT templateId, HWND owner);

    INT_PTR DoModal() override;

    // Ends the dialog, after any dialog that was opened from within its loop. Call it on the dialog's thread.
    // Derived classes end through this, never through the system's EndDialog alone.
    virtual void EndDialog(int code);

protected:
    // True consumes the message.
    virtual bool PreTranslateMessage(MSG& message);

private:
    INT_PTR RunLoop(HWND dialog);

    std::optional<int> m_endCode;
    bool m_disabledOwner = false;
};

// Gives a dialog whose font has no double-byte characters ("MS Sans Serif", "Helv") the system's own font at the same
// size. Null when the font stays.
UniqueFont ReplaceDbcsDialogFont(HWND dialog);

} // namespace kelv
