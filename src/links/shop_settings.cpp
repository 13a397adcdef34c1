#include "links/shop_settings.h"

#include "app/application.h"
#include "app/url_service.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/vif_file.h"
#include "links/registered_links.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/ini_file.h"

#include <shlobj.h>

namespace kelv {
namespace {

constexpr wchar_t kSiteValue[] = L"SiteNo";
constexpr wchar_t kDriverSiteKey[] = L"TremaxJpSiteNum";
constexpr wchar_t kEnvCheckValue[] = L"EnvCheck";

// The number chooses the shop's address that the links open, and every user may add files to NORVO in the common
// application-data folder: only a file that the trust rule admits counts, in a folder that it admits too. The file is
// held, shared with readers only, while it is read by its path, so the path names the judged file throughout.
CString SharedSiteNumber()
{
    const CString shared = SpecialFolder(CSIDL_COMMON_APPDATA);
    if (shared.IsEmpty())
        return {};
    const CString path = JoinPath(shared, L"NORVO\\TREMAXJP.DAT");
    const TrustedFile held = OpenTrustedFileToRead(path);
    if (held.verdict != Distrust::None || JudgePath(FolderOf(path)) != Distrust::None)
        return {};
    return ReadIniString(path, L"ShopInfo", kSiteValue);
}

CString FindSiteNumber(const CString& printerName, const CString& modelId, const CString& profileFile)
{
    CString site = SharedSiteNumber();
    if (CRegistry key; site.IsEmpty() && OpenMachineKeyInEitherView(key, L"software\\NORVO\\TREMAX_JP"))
        site = key.QueryStringValue(kSiteValue, {}, MAX_PATH * sizeof(wchar_t));
    if (site.IsEmpty())
        site = ReadIniString(CGoNorvoUrl(printerName).VifPath(), kVifUserModeSection, kDriverSiteKey);
    return site.IsEmpty() ? ReadIniString(profileFile, modelId, kDriverSiteKey) : site;
}

} // namespace

CString GetSiteNum(const CString& printerName, const CString& modelId, const CString& profileFile)
{
    const CNestLog log(L"GetSiteNum");
    log.Write(L"lpszPrinterName = %s, lpszMdlID = %s, lpszDatfile = %s\n", printerName, modelId, profileFile);
    CString site = FindSiteNumber(printerName, modelId, profileFile);
    if (!site.IsEmpty())
        site.Insert(0, L"s=");
    log.Write(L"csSiteNo = %s\n", site);
    return site;
}

UserShopSettings CheckIniFlagIC_JP(const CString& driverName)
{
    const CNestLog log(L"CheckIniFlagIC_JP");
    const CString& printerKey = GetApp().baseInfo.currentUserKey;
    const CString userPath = printerKey + L"\\IC_JP";
    if (const CRegistry user(HKEY_CURRENT_USER, userPath); user.IsOpen()) {
        log.Write(L"HKCU IC_JP already exist\n");
        return {UserShopSettings::Origin::Existing, user.QueryDWORDValue(kEnvCheckValue, 1)};
    }

    const CRegistry machine(HKEY_LOCAL_MACHINE, FormatText(L"software\\NORVO\\%s IC_JP", driverName));
    if (!machine.IsOpen()) {
        log.Write(L"Open error : HKLM IC_JP\n");
        return {};
    }
    CRegistry user;
    if (!printerKey.IsEmpty())
        user.Create(HKEY_CURRENT_USER, userPath);
    if (!user.IsOpen()) {
        log.Write(L"Open error : HKCU IC_JP\n");
        return {};
    }
    // The driver's "Initialize" asks for the user's subkeys to be cleared, and a new key has none.
    user.SetDWORDValue(L"Initialize", 0);
    user.SetDWORDValue(L"Disable", machine.QueryDWORDValue(L"Disable", 0));
    user.SetDWORDValue(kEnvCheckValue, 1);
    return {UserShopSettings::Origin::Copied, 1};
}

} // namespace kelv
