// Where CKelvEnvDlg's settings come from and go to: the printer's target key, and the model's defaults.
#include "common/registry.h"
#include "common/trace_log.h"
#include "monitoring/registry_defaults.h"
#include "printer/notify_items.h"
#include "printer/notify_settings.h"
#include "settings/preferences_dlg.h"
#include "settings/resource_ids.h"
#include "settings/user_setup.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

// Each is also the key of its default in the model's section.
constexpr wchar_t kSoundValue[] = L"SoundNotifyEnable";
constexpr wchar_t kSimpleStatusValue[] = L"EnableSimpleStatus";
constexpr wchar_t kTrayIconSelectedValue[] = L"TrayIconSelected";
constexpr DWORD kLastTrayIcon = 3;

constexpr std::pair<int, PreferenceCounter> kItemCounters[] = {
    {9, PreferenceCounter::NotifyItem9},     {11, PreferenceCounter::NotifyItem11},
    {12, PreferenceCounter::NotifyItem12},   {13, PreferenceCounter::NotifyItem13},
    {15, PreferenceCounter::NotifyItem15},   {16, PreferenceCounter::NotifyItem16},
    {17, PreferenceCounter::NotifyItem17},   {18, PreferenceCounter::NotifyItem18},
    {19, PreferenceCounter::NotifyItem19},   {501, PreferenceCounter::NotifyItem501},
    {502, PreferenceCounter::NotifyItem502},
};

CString DefaultKeyOf(int item)
{
    return L"ITEM" + NotifyValueName(item);
}

} // namespace

bool CKelvEnvDlg::OpenTargetKey(CRegistry& key) const
{
    return !m_targetKey.IsEmpty() && key.Open(HKEY_CURRENT_USER, m_targetKey, KEY_ALL_ACCESS);
}

DWORD CKelvEnvDlg::ReadOrSeed(CRegistry& key, const wchar_t* valueName, const wchar_t* defaultKey) const
{
    DWORD value = 0;
    if (!key.QueryValue(&value, sizeof value, valueName)) {
        value = ModelNumber(defaultKey ? defaultKey : valueName);
        key.SetDWORDValue(valueName, value);
    }
    return value;
}

void CKelvEnvDlg::GetFromReg(CRegistry& key)
{
    m_sound = m_offersSound && ReadOrSeed(key, kSoundValue) == 1;
    m_simpleStatus = m_offersSimpleStatus && ReadOrSeed(key, kSimpleStatusValue) == 1;
    m_trayIcon = ReadOrSeed(key, kTrayIconEnableValue) == 1;
    const DWORD selected = ReadOrSeed(key, kTrayIconSelectedValue);
    m_trayIconSelected = selected <= kLastTrayIcon ? static_cast<int>(selected) : 0;
}

void CKelvEnvDlg::SetToReg(CRegistry& key)
{
    key.SetDWORDValue(kSoundValue, m_sound);
    key.SetDWORDValue(kSimpleStatusValue, m_simpleStatus);
    key.SetDWORDValue(kTrayIconEnableValue, m_trayIcon);
    key.SetDWORDValue(kTrayIconSelectedValue, m_trayIconSelected);

    CKelvLog& counters = PreferenceCounters();
    counters.SetValue(PreferenceCounter::SimpleStatus, m_simpleStatus);
    counters.SetValue(PreferenceCounter::TrayIcon, m_trayIcon);
    counters.SetValue(PreferenceCounter::FirstTrayPicture, m_trayIconSelected == 0);
    counters.SetValue(PreferenceCounter::SecondTrayPicture, m_trayIconSelected == 1);
    counters.SetValue(PreferenceCounter::ThirdTrayPicture, m_trayIconSelected == 2);
    SaveNtfyList();
}

void CKelvEnvDlg::CreateNtfyList()
{
    const CNestLog log(L"CKelvEnvDlg::CreateNtfyList");
    CRegistry key;
    if (!m_targetKey.IsEmpty()) {
        if (SaveNotifyItems(m_targetKey, m_request.names.modelId, m_request.modelDataFile).written)
            ApplyDriverSwitches(m_request.names.printerName, m_targetKey);
        const CString path = NotifyKeyPath(m_targetKey);
        log.Write(L"strNtfySubKey = %s\n", path);
        key.Create(HKEY_CURRENT_USER, path);
    }

    m_notifyList.Initialize(GetDlgItem(m_hWnd, IDC_PREF_NOTIFY_LIST), m_hInstance);
    int index = 0;
    while (const auto event = GetNextNotifyItem(m_hInstance, index)) {
        // The table is padded with such rows in place of the events that always pop up.
        if (event->item == 0 && event->name.IsEmpty())
            continue;
        const int id = static_cast<int>(event->item);
        const CString defaultKey = DefaultKeyOf(id);
        log.Write(L"strDatEntry = %s\n", defaultKey);
        DWORD stored = 0;
        const LONG queried =
            key.QueryValue(&stored, sizeof stored, NotifyValueName(id)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        const DWORD state = ReadOrSeed(key, NotifyValueName(id), defaultKey);
        log.Write(L"lRet = %d, Status = %d\n", queried, state);
        m_notifyList.AddItem(event->name, {id, state == 1});
    }
    m_notifyList.FitColumns();
}

void CKelvEnvDlg::SaveNtfyList() const
{
    CRegistry key(HKEY_CURRENT_USER, NotifyKeyPath(m_targetKey), CRegistry::Mode::Create);
    for (const NotifyItem& item : m_notifyList.Items()) {
        key.SetDWORDValue(NotifyValueName(item.id), item.isOn);
        for (const auto& [id, counter] : kItemCounters) {
            if (id == item.id)
                PreferenceCounters().SetValue(counter, item.isOn);
        }
    }
}

void CKelvEnvDlg::OnDefault()
{
    UpdateControls(Transfer::ToFields);
    // A hidden box stays clear: the user could not undo it.
    m_sound = m_offersSound && ModelNumber(kSoundValue) == 1;
    m_simpleStatus = m_offersSimpleStatus && ModelNumber(kSimpleStatusValue) == 1;
    UpdateControls(Transfer::ToControls);

    int row = 0;
    for (const NotifyItem& item : m_notifyList.Items())
        m_notifyList.SetState(row++, ModelNumber(DefaultKeyOf(item.id)) == 1);
}

} // namespace kelv
