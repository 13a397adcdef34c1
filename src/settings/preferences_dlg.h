#pragma once

#include "app/window_scope.h"
#include "common/window_list.h"
#include "settings/notify_list.h"
#include "settings/preferences.h"
#include "settings/preferences_help.h"
#include "settings/tray_preview_list.h"
#include "ui/base_dlg.h"

#include <optional>

namespace kelv {

class CRegistry;
class SharedMonitoring;

// The monitoring preferences of one printer: what pops up, the sound, the tray icon, and monitoring by other computers.
// Opening it gives missing settings the model's defaults; what the user changes is stored on OK.
class CKelvEnvDlg : public CBaseDlg
{
public:
    explicit CKelvEnvDlg(const PreferencesRequest& request);

    // Loads the resources, and tells the user when it cannot. Call DoModal only after success.
    bool Initialize();
    // IDCANCEL also when the printer's dialog is open already.
    INT_PTR DoModal() override;

    bool GetTrayIconEnable() const { return m_trayIcon; }

    // Shows the key's text in a message box. False, and nothing is shown, for an empty key.
    static bool ShowMessageByKey(HWND owner, const CString& key);

protected:
    enum class Transfer { ToControls, ToFields };

    CKelvEnvDlg(const PreferencesRequest& request, UINT templateId);

    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnInitDialog();
    virtual bool OnCommand(int id);
    virtual void UpdateControls(Transfer transfer);
    virtual HelpMap MakeHelpMap() const;

    // Both get the printer's target key, open with full access.
    virtual void GetFromReg(CRegistry& key);
    virtual void SetToReg(CRegistry& key);

    // A check box that the template lacks leaves its field alone.
    void Exchange(Transfer transfer, int checkBox, bool& field) const;
    int ModelNumber(const CString& key) const;

    const PreferencesRequest m_request;
    CString m_targetKey;

private:
    bool ClaimPrinter();
    CString FindHelpFile() const;
    bool OpenTargetKey(CRegistry& key) const;
    // A missing value is written with the default that the model has under `defaultKey`, or under the same name.
    DWORD ReadOrSeed(CRegistry& key, const wchar_t* valueName, const wchar_t* defaultKey = nullptr) const;
    void CreateNtfyList();
    void SaveNtfyList() const;
    void InitPictures();
    void InitSharedCheck();
    void ShowTrayIconState();
    void ShowTrayPicture() const;
    SharedMonitoring Sharing() const;

    void OnNotify(LPARAM notification);
    void OnOK();
    void OnDefault();
    void OnDestroy();

    std::optional<WindowScope> m_scope;
    WindowRegistration m_registration;
    std::optional<PreferencesHelp> m_help;
    CNotifyListCtrl m_notifyList;
    CTrayIconPreviewList m_previewList;
    UniqueBitmap m_trayOnPicture;
    UniqueBitmap m_trayOffPicture;
    UniqueIcon m_traySymbol;
    UniqueIcon m_soundSymbol;

    bool m_offersSound = false;
    bool m_offersSimpleStatus = false;
    bool m_wasShared = false;

    bool m_sound = false;
    bool m_simpleStatus = false;
    bool m_trayIcon = false;
    int m_trayIconSelected = 0;
    bool m_shared = false;
};

} // namespace kelv
