#pragma once

#include "driverinfo/install_paths.h"
#include "ui/base_dlg.h"
#include "ui/link_label.h"

namespace kelv {

// Another window, named in lParam, asks to be told how the dialog ends.
inline constexpr UINT WM_PROMO_SYNC_SERVER = WM_APP + 10;
// That telling: the result in the low word of wParam, the check box in lParam. A dialog that gets it ends likewise.
inline constexpr UINT WM_PROMO_SYNC_CLIENT = WM_APP + 11;

// What the two promotion dialogs share. Each exists once per printer on the desktop, and ends with IDC_OFFER_ACCEPT,
// IDC_OFFER_DECLINE or IDCANCEL. The caller chooses the strings file first, and stores the answer.
class PromotionDialog : public CBaseDlg
{
public:
    bool m_bMsgChk = false; // The check box at the answer; false when the dialog was closed.

protected:
    enum class IfOpen { Leave, Replace };

    PromotionDialog(UINT templateId, const wchar_t* property, HINSTANCE module, HWND owner);

    INT_PTR Run(const wchar_t* titleKey, const CString& printerName, IfOpen ifOpen);
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void SetTexts() = 0;
    // False for a command that is not handled.
    virtual bool OnCommand(int id);

private:
    void OnInitDialog();
    void KeepVisibility(WINDOWPOS& position) const;
    void OnSyncPromotionServer(HWND partner);
    void OnSyncPromotionClient(int result, bool checked);
    void EndDialog(int result);

    const wchar_t* m_property;
    CString m_strTitle;
    bool m_bHide = false;
    HWND m_hSyncWnd = nullptr;   // Gets the result.
    HWND m_hServerWnd = nullptr; // The older dialog that this one is about to replace.
};

// The notice that offers are shown, with links to the maker's site and to the preferences.
class CQoPromoDlg : public PromotionDialog
{
public:
    explicit CQoPromoDlg(HINSTANCE module);

    using CBaseDlg::DoModal;
    INT_PTR DoModal(const PrinterNames& names, const CString& portName);

private:
    void InitControls(HWND dialog) override;
    void SetTexts() override;
    bool OnCommand(int id) override;

    CCtrlFont m_ctlPromotion;
    CCtrlFont m_ctlNotesB;
    CLinkLabel m_lnkNotesD;
    CLinkLabel m_lnkNotesF;
    PrinterNames m_names;
    CString m_strPortName;
    CString m_strLinkUrl;
};

// The question whether offers may be shown.
class CQoPromoDlg2 : public PromotionDialog
{
public:
    CQoPromoDlg2(HINSTANCE module, HWND owner);

    // When the printer has such a dialog open, this one either gives IDCANCEL at once or takes its place.
    using CBaseDlg::DoModal;
    INT_PTR DoModal(const CString& printerName, bool bCloseIfDuplicate);

private:
    void SetTexts() override;
};

} // namespace kelv
