#include "settings/preferences_dlg.h"

#include "app/application.h"
#include "app/language_files.h"
#include "common/registry.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "printer/target_key.h"
#include "settings/about_versions.h"
#include "settings/dialog_controls.h"
#include "settings/resource_ids.h"
#include "settings/shared_monitoring.h"
#include "ui/notification.h"
#include "ui/png_loader.h"
#include "ui/resources.h"
#include "usage/usage_counters.h"

#include <windowsx.h>

namespace kelv {
namespace {

UniqueIcon ShowSymbol(HWND dialog, int control, HINSTANCE module, UINT id)
{
    constexpr SIZE kSymbolSize{16, 16};
    UniqueIcon icon = LoadIconResource(module, id, kSymbolSize);
    SendDlgItemMessageW(dialog, control, STM_SETICON, reinterpret_cast<WPARAM>(icon.Get()), 0);
    return icon;
}

} // namespace

CKelvEnvDlg::CKelvEnvDlg(const PreferencesRequest& request) : CKelvEnvDlg(request, IDD_PREFERENCES) {}

CKelvEnvDlg::CKelvEnvDlg(const PreferencesRequest& request, UINT templateId)
    : CBaseDlg(templateId, nullptr), m_request(request)
{
}

bool CKelvEnvDlg::Initialize()
{
    const CNestLog log(L"CKelvEnvDlg::Initialize");
    const WindowScope& scope = m_scope.emplace(log, m_request.resourceModule);
    m_hInstance = scope.Resources();
    if (!m_hInstance)
        ShowMessageBox(nullptr, L"Cannot link Resource Dll", L"NORVO Kelvora 3", MB_OK);
    return static_cast<bool>(scope);
}

INT_PTR CKelvEnvDlg::DoModal()
{
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    PreferenceCounters().Increment(PreferenceCounter::DialogOpened);
    return CBaseDlg::DoModal();
}

bool CKelvEnvDlg::ShowMessageByKey(HWND owner, const CString& key)
{
    if (key.IsEmpty())
        return false;
    ShowMessageBox(owner, GetLocalizedString(key), GetLocalizedString(L"IDS_TITLE"), MB_OK);
    return true;
}

INT_PTR CKelvEnvDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return FALSE;
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_NOTIFY:
        OnNotify(lParam);
        return FALSE;
    case WM_HELP:
        if (m_help)
            m_help->OnHelpInfo(*reinterpret_cast<const HELPINFO*>(lParam));
        return TRUE;
    case WM_CONTEXTMENU:
        if (m_help)
            m_help->OnContextMenu(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return FALSE;
    case WM_DESTROY:
        OnDestroy();
        return FALSE;
    default:
        return FALSE;
    }
}

void CKelvEnvDlg::OnInitDialog()
{
    if (!ClaimPrinter()) {
        EndDialog(m_hWnd, IDCANCEL);
        return;
    }
    const PrinterNames& names = m_request.names;
    const CString& printer = names.printerName.IsEmpty() ? m_request.portName : names.printerName;
    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_SETUP_MENU") + L" : " + printer);
    m_offersSound = GetLanguageProfileInt(m_request.modelDataFile, L"SOUND", 0).value_or(0) != 0;
    m_offersSimpleStatus = ModelNumber(L"SimpleStatus") != 0;

    m_targetKey = EnsureTargetPrnKey(names.printerName, m_request.portName, names.modelId).path;
    if (CRegistry key; OpenTargetKey(key))
        GetFromReg(key);
    InitSharedCheck();
    UpdateControls(Transfer::ToControls);

    CreateNtfyList();
    InitPictures();
    if (!m_offersSound)
        HideControls(m_hWnd, {IDC_PREF_SOUND, IDC_PREF_SOUND_ICON});
    if (!m_offersSimpleStatus)
        HideControls(m_hWnd, {IDC_PREF_SIMPLE_STATUS});
    if (ModelNumber(L"StartPointYear") == 0)
        HideControls(m_hWnd, {IDC_PREF_USAGE});
    m_help.emplace(m_hWnd, FindHelpFile(), MakeHelpMap());
}

bool CKelvEnvDlg::ClaimPrinter()
{
    m_registration = MultiExecuteCheck(m_request.names.printerName, m_request.portName, AppSel::Preferences, m_hWnd);
    if (m_registration.result == ExecuteCheck::AlreadyRunning && m_registration.existing)
        SetForegroundWindow(m_registration.existing);
    return m_registration.result == ExecuteCheck::First;
}

int CKelvEnvDlg::ModelNumber(const CString& key) const
{
    return ReadIniInt(m_request.modelDataFile, m_request.names.modelId, key);
}

CString CKelvEnvDlg::FindHelpFile() const
{
    const CNestLog log(L"CKelvEnvDlg::OnInitDialog");
    const auto fileName = GetLanguageProfileString(m_request.modelDataFile, L"HelpFile");
    CString path = HelpFileForHost(PathInInstallFolder(fileName.value_or(CString()), m_request.names));
    log.Write(L"Help file(from dat) = %s\n", path);
    if (path.IsEmpty()) {
        path = GetHelpFilePath(m_request.names, m_request.modelDataFile);
        log.Write(L"Help file(from qodi) = %s\n", path);
    }
    return path;
}

HelpMap CKelvEnvDlg::MakeHelpMap() const
{
    HelpMap map{.dialogName = L"CKelvEnvDlg"};
    map.topics = {{m_templateId, kPreferencesTopic},
                  {IDC_PREF_SIMPLE_STATUS, kSimpleStatusTopic},
                  {IDC_PREF_SHARED, kSharedMonitoringTopic}};
    for (const DWORD id :
         {IDC_PREF_NOTIFY_FRAME, IDC_PREF_NOTIFY_LIST, IDC_PREF_SOUND_ICON, IDC_PREF_SOUND, IDC_PREF_DEFAULTS})
        map.topics.push_back({id, kNotificationTopic});
    for (const DWORD id : {IDC_PREF_TRAY_FRAME, IDC_PREF_TRAY_SYMBOL, IDC_PREF_TRAY, IDC_PREF_TRAY_LIST,
                           IDC_PREF_TRAY_PICTURE, IDC_PREF_TRAY_CAPTION, IDC_PREF_TRAY_NOTE})
        map.topics.push_back({id, kTrayIconTopic});
    map.popUps = map.topics;
    map.areas = {{IDC_PREF_NOTIFY_FRAME, kNotificationTopic}, {IDC_PREF_TRAY_FRAME, kTrayIconTopic}};
    return map;
}

SharedMonitoring CKelvEnvDlg::Sharing() const
{
    return SharedMonitoring(m_request.names, m_hInstance, m_hWnd);
}

void CKelvEnvDlg::InitSharedCheck()
{
    if (ModelNumber(L"ShowSharedChk") == 0) {
        HideControls(m_hWnd, {IDC_PREF_SHARED});
        return;
    }
    const SharedMonitoring sharing = Sharing();
    m_shared = m_wasShared = sharing.IsOn();
    EnableControl(m_hWnd, IDC_PREF_SHARED,
                  sharing.SetupSharedCheck(IsSmartType(m_request.modelDataFile, m_request.names.modelId)));
}

void CKelvEnvDlg::InitPictures()
{
    const CString folder = GetApp().GetImageFolder();
    m_trayOnPicture = LoadPngBitmap(JoinPath(folder, L"TrayOn.png"));
    m_trayOffPicture = LoadPngBitmap(JoinPath(folder, L"TrayOff.png"));
    m_traySymbol = ShowSymbol(m_hWnd, IDC_PREF_TRAY_SYMBOL, m_hInstance, IDI_PREF_TRAY_SYMBOL);
    m_soundSymbol = ShowSymbol(m_hWnd, IDC_PREF_SOUND_ICON, m_hInstance, IDI_PREF_SOUND);
    m_previewList.Initialize(GetDlgItem(m_hWnd, IDC_PREF_TRAY_LIST), m_hInstance);
    ShowTrayIconState();
}

void CKelvEnvDlg::ShowTrayIconState()
{
    if (m_trayIcon)
        m_previewList.ShowEnabled(m_trayIconSelected);
    else
        m_previewList.ShowDisabled();
    ShowTrayPicture();
}

void CKelvEnvDlg::ShowTrayPicture() const
{
    const UniqueBitmap& picture = m_trayIcon && m_trayIconSelected == 0 ? m_trayOnPicture : m_trayOffPicture;
    const auto former = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(
        m_hWnd, IDC_PREF_TRAY_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.Get())));
    // The control shows a copy of a picture that has transparency, and leaves the copy to its caller.
    if (former && former != m_trayOnPicture.Get() && former != m_trayOffPicture.Get())
        DeleteObject(former);
}

void CKelvEnvDlg::Exchange(Transfer transfer, int checkBox, bool& field) const
{
    if (transfer == Transfer::ToControls)
        CheckDlgButton(m_hWnd, checkBox, field ? BST_CHECKED : BST_UNCHECKED);
    else if (GetDlgItem(m_hWnd, checkBox))
        field = IsDlgButtonChecked(m_hWnd, checkBox) == BST_CHECKED;
}

void CKelvEnvDlg::UpdateControls(Transfer transfer)
{
    Exchange(transfer, IDC_PREF_TRAY, m_trayIcon);
    Exchange(transfer, IDC_PREF_SOUND, m_sound);
    Exchange(transfer, IDC_PREF_SIMPLE_STATUS, m_simpleStatus);
    Exchange(transfer, IDC_PREF_SHARED, m_shared);
}

bool CKelvEnvDlg::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
        EndDialog(m_hWnd, IDCANCEL);
        return true;
    case IDHELP:
        if (m_help)
            m_help->OnHelpButton();
        return true;
    case IDC_PREF_DEFAULTS:
        OnDefault();
        return true;
    case IDC_PREF_TRAY:
        UpdateControls(Transfer::ToFields);
        ShowTrayIconState();
        return true;
    case IDC_PREF_SHARED:
        UpdateControls(Transfer::ToFields);
        SendDlgItemMessageW(m_hWnd, IDOK, BCM_SETSHIELD, 0, m_shared != m_wasShared);
        return true;
    default:
        return false;
    }
}

void CKelvEnvDlg::OnNotify(LPARAM notification)
{
    const UINT_PTR control = ReadNotification(notification).idFrom;
    if (control == IDC_PREF_NOTIFY_LIST) {
        m_notifyList.OnNotify(notification);
    } else if (control == IDC_PREF_TRAY_LIST && m_previewList.OnNotify(notification)) {
        m_trayIconSelected = m_previewList.Selected();
        ShowTrayPicture();
    }
}

void CKelvEnvDlg::OnOK()
{
    UpdateControls(Transfer::ToFields);
    if (CRegistry key; OpenTargetKey(key))
        SetToReg(key);
    PreferenceCounters().SetValue(PreferenceCounter::SharedMonitoring, m_shared);
    if (m_shared != m_wasShared)
        Sharing().Switch(m_shared);
    PreferenceCounters().WriteKelvLogFile();
    EndDialog(m_hWnd, IDOK);
}

void CKelvEnvDlg::OnDestroy()
{
    if (m_registration.result == ExecuteCheck::First)
        RemoveWindowFromMapFile(m_registration.section.Get(), m_request.names.printerName, m_request.portName,
                                AppSel::Preferences);
    m_help.reset();
}

} // namespace kelv
