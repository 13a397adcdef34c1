// What the status window takes from the machine-wide keys that installers write.
#include "statuswindow/detail.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/system.h"
#include "driverinfo/redirected_registry.h"
#include "printer/function_flags.h"

namespace kelv {
namespace {

struct RestartNotice
{
    const wchar_t* value;
    const wchar_t* textKey;
};

constexpr RestartNotice kRestartNotices[] = {
    {L"RST_FREPLACE", L"IDS_RESTART_MON"},
    {L"ERR_QBAPIINUSE", L"IDS_RESTART_SHARE"},
    {L"ERR_OTHERS", L"IDS_RESTART_BID"},
};

// The text keys of the reasons that other programs have noted for a restart.
std::vector<const wchar_t*> ReadRestartReasons()
{
    const QOAUDFRegistry key(HKEY_LOCAL_MACHINE, L"Software\\NORVO\\KELV3\\KELVCommon");
    std::vector<const wchar_t*> reasons;
    for (const RestartNotice& notice : kRestartNotices) {
        if (key.QueryDWORDValue(notice.value, 0) == 1)
            reasons.push_back(notice.textKey);
    }
    return reasons;
}

} // namespace

void CDetail::InitSupportLink()
{
    m_support = GetELinkURL(GetApp().baseInfo.Names());
    CSetReg switches;
    switches.LoadDisableFuncFlags(m_printer.name);
    m_DialogView.m_SupportView.supportAvailable = !m_support.url.IsEmpty() && !switches.Disabled().supportLink;
    m_DialogView.m_SupportView.supportEnabled = IsBrowserAvailable();
}

void CDetail::ShowRestartMessage()
{
    for (const wchar_t* textKey : ReadRestartReasons()) {
        if (!m_bPrimThreadEnd)
            ShowMessageBox(m_hWnd, GetLocalizedString(textKey), GetLocalizedString(L"IDS_TITLE"), MB_OK);
    }
}

} // namespace kelv
