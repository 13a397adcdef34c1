#include "links/promotion_switches.h"

#include "app/regional_profile.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "printer/target_key.h"

namespace kelv {

int IsEnablePromotionDlg(const CString& modelId, const CString& profileFile)
{
    return ReadRegionalProfileInt(profileFile, modelId, L"PromotionDlg");
}

PromotionState IsShowPromotionDlg(const CString& printerName)
{
    const CNestLog log(nullptr);
    CRegistry key;
    if (!OpenPromotionKey(key, printerName, log))
        return PromotionState::Due;

    const DWORD banner = key.QueryDWORDValue(kGetBannerValue);
    const DWORD answered = key.QueryDWORDValue(kPromotionAnsweredValue);
    if (answered == CRegistry::kNoValue)
        return PromotionState::NotDue;
    if (banner == 1)
        return PromotionState::Accepted;
    return banner == 0 && answered != 1 ? PromotionState::Due : PromotionState::NotDue;
}

bool OpenPromotionKey(CRegistry& key, const CString& printerName, const CNestLog& log)
{
    const auto path = printerName.IsEmpty() ? std::nullopt : GetTargetPrnKey(printerName);
    if (!path)
        log.Write(L"ERROR : GetTargetPrnKey Not Found!!\n");
    return path && key.Open(HKEY_CURRENT_USER, *path, KEY_ALL_ACCESS);
}

} // namespace kelv
