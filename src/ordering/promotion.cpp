/*
 * Decides whether a promotion may be offered for a printer, shows the matching dialog and records
 * the answer. The state is two values in the printer's promotion key plus a machine-wide consent
 * value under the usage key, and StoreAnswer updates them together. The model's profile yields a
 * kind, which selects between a notice and an opt-in question. Most functions work from a printer
 * name alone, whereas RunFirstPromotion takes the model from the application's shared baseInfo.
 */
#include "ordering/promotion.h"

#include "app/application.h"
#include "app/url_service.h"
#include "app/window_scope.h"
#include "common/trace_log.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/redirected_registry.h"
#include "driverinfo/utility_data.h"
#include "links/promotion_switches.h"
#include "ordering/promotion_dlg.h"
#include "ordering/resource_ids.h"
#include "platform/module.h"
#include "printer/function_flags.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

constexpr wchar_t kUsageKey[] = L"SOFTWARE\\NORVO\\UsageInformation";

// A snapshot of both values, taken when it is constructed. Later writes to the key do not show in
// it.
struct Answers
{
    DWORD banner;
    DWORD answered;

    explicit Answers(const CRegistry& key)
        : banner(key.QueryDWORDValue(kGetBannerValue)), answered(key.QueryDWORDValue(kPromotionAnsweredValue))
    {
    }

    // A banner of 1 with an answer value of 0 or 1 is accepted; a banner of 1 with an answer value
    // of 2 is not.
    bool IsAccepted() const { return banner == 1 && answered <= 1; }
};

// These exports are given a printer's name alone, and do not make it the printer of the process.
struct PromotedModel
{
    PrinterNames names;
    CString portName;
    int kind;
};

std::optional<PromotedModel> FindModel(const CString& printerName, const CNestLog& log)
{
    // An empty printer name is not looked up and ends as a parameter error, just like a printer
    // without a model name.
    const CString modelId = printerName.IsEmpty() ? CString() : CGoNorvoUrl(printerName).GetModelName();
    if (modelId.IsEmpty()) {
        log.Write(L"parameter error\n");
        return std::nullopt;
    }
    const auto [driver, port] = GetPrinterDriverAndPort(printerName);
    log.Write(L"Driver = %s\n", driver);
    log.Write(L"Port = %s\n", port);
    const PrinterNames names{.driverName = driver, .modelId = modelId, .printerName = printerName};
    const CString profileFile = GetProfileValue(names);
    log.Write(L"DatPath = %s\n", profileFile);
    GetApp().ReadProfileValue(modelId, profileFile);
    return PromotedModel{names, port, IsEnablePromotionDlg(modelId, profileFile)};
}

bool DriverForbidsPromotions(const CString& printerName)
{
    CSetReg functions;
    // Flags that cannot be loaded count as no prohibition.
    return functions.LoadDisableFuncFlags(printerName) && functions.Disabled().promotions;
}

void StoreAnswer(CRegistry& key, bool accepted, bool isFinal)
{
    key.SetDWORDValue(kGetBannerValue, accepted);
    // An answer that is not final leaves this value as it was, while the banner and the consent
    // still change.
    if (isFinal)
        key.SetDWORDValue(kPromotionAnsweredValue, 1);
    SetUsageConsent(accepted);
}

void RunFirstStart(CRegistry& key, const CNestLog& log)
{
    // Prepares the consent only on the first start, when the offers have just been switched on.
    if (SwitchOffersOnOnce(key))
        PrepareUsageConsent(log);
}

bool ShowNotice(CRegistry& key, HINSTANCE module, const PromotedModel& model)
{
    const bool accepted = CQoPromoDlg(module).DoModal(model.names, model.portName) == IDC_OFFER_ACCEPT;
    // Closing the notice in another way stores nothing, so the values from the first start remain.
    if (accepted)
        StoreAnswer(key, true, true);
    return accepted;
}

bool AskToOptIn(CRegistry& key, CQoPromoDlg2&& dialog, const CString& printerName, bool leaveOpenDialog)
{
    const INT_PTR result = dialog.DoModal(printerName, leaveOpenDialog);
    const bool accepted = result == IDC_OFFER_ACCEPT;
    // A dialog closed without either button stores nothing. Accepting is always final; declining
    // is final only if the dialog's m_bMsgChk is set.
    if (accepted || result == IDC_OFFER_DECLINE)
        StoreAnswer(key, accepted, accepted || dialog.m_bMsgChk);
    return accepted;
}

} // namespace

void SetUsageConsent(bool given)
{
    QOAUDFRegistry(HKEY_LOCAL_MACHINE, kUsageKey, CRegistry::Mode::Create, KEY_WRITE).SetDWORDValue(L"Accept", given);
}

bool SwitchOffersOnOnce(CRegistry& targetKey)
{
    // The first-start value is a one-time marker. Once it exists, whatever its number, the banner
    // is not set to 1 here again.
    if (targetKey.QueryDWORDValue(kFirstStartValue) != CRegistry::kNoValue)
        return false;
    targetKey.SetDWORDValue(kFirstStartValue, 1);
    targetKey.SetDWORDValue(kGetBannerValue, 1);
    return true;
}

DWORD ReadUsageConsent()
{
    return QOAUDFRegistry(HKEY_LOCAL_MACHINE, kUsageKey).QueryDWORDValue(L"Accept");
}

void PrepareUsageConsent(const CNestLog& log)
{
    // An existing key is left alone, so consent given earlier is not reset to 0.
    if (QOAUDFRegistry(HKEY_LOCAL_MACHINE, kUsageKey).IsOpen())
        log.Write(L"UsageInformation IsOpen TRUE : QOAUDF Close\n");
    else
        SetUsageConsent(false);
}

bool IsPromotionAccepted(const CString& printerName, const CNestLog& log)
{
    CRegistry key;
    return OpenPromotionKey(key, printerName, log) && Answers(key).IsAccepted();
}

bool IsPromotionUnset(const CString& printerName, const CNestLog& log)
{
    CRegistry key;
    if (!OpenPromotionKey(key, printerName, log))
        return false;
    const Answers answers(key);
    return answers.banner == CRegistry::kNoValue && answers.answered == CRegistry::kNoValue;
}

bool IsPromotionRetryDue(const CString& printerName, const CNestLog& log)
{
    const auto model = FindModel(printerName, log);
    CRegistry key;
    if (!model || !OpenPromotionKey(key, printerName, log))
        return false;
    const Answers answers(key);
    // Needs a banner of 0 and some stored answer value. For a notice, that value must also be
    // above 1: with 1 no retry is due, with 2 it is.
    return answers.banner == 0 && answers.answered != CRegistry::kNoValue &&
           !(model->kind == kNoticePromotion && answers.answered <= 1);
}

bool SettlePromotion(const CString& printerName, SettleWhen when)
{
    const CNestLog log(L"PrIsAcceptPromotion2");
    CRegistry key;
    if (!OpenPromotionKey(key, printerName, log))
        return false;
    const Answers answers(key);
    const auto model = FindModel(printerName, log);
    if (!model)
        return false;
    // Only notices are settled here. For other kinds the stored answers are reported and nothing
    // is written.
    if (model->kind != kNoticePromotion)
        return answers.IsAccepted();
    if (when == SettleWhen::OffersAreOff && answers.banner == 1)
        return true;

    key.SetDWORDValue(kPromotionAnsweredValue, 1);
    // In force while RunFirstStart reads and writes the usage key.
    const ScopedRedirection redirection(RedirectBy::DriverName, model->names.driverName);
    RunFirstStart(key, log);
    return true;
}

bool PrQoPromoMsgDlgSub(HWND parent, HINSTANCE module, const CString& printerName)
{
    const CNestLog log(L"PrQoPromoMsgDlgSub");
    if (!module) {
        log.Write(L"parameter error\n");
        return false;
    }
    const auto model = FindModel(printerName, log);
    if (!model || DriverForbidsPromotions(printerName) || model->kind == kNoPromotion)
        return false;
    // Only a promotion that is due goes on to a dialog. One accepted earlier returns true without
    // asking again.
    if (const PromotionState state = IsShowPromotionDlg(printerName); state != PromotionState::Due)
        return state == PromotionState::Accepted;
    CRegistry key;
    if (!OpenPromotionKey(key, printerName, log))
        return false;

    // Declared before the redirection and the resources, so it runs after both are released,
    // whichever way the function returns from here on.
    const ScopeExit writeCounters([] { PreferenceCounters().WriteKelvLogFile(); });
    const ScopedRedirection redirection(RedirectBy::DriverName, model->names.driverName);
    const ScopedResourceModule resources(ModulePath(module));
    const CBaseInfo& served = GetApp().baseInfo;
    // Prefers the names of the process's printer when its information is enabled, and otherwise
    // takes those found for `printerName`.
    SelectStringsFile(served.IsEnablePrnInfo() ? served.Names() : model->names);
    if (model->kind == kNoticePromotion) {
        // Runs before the notice, so on a first start the offers are switched on even if the user
        // does not accept.
        RunFirstStart(key, log);
        return ShowNotice(key, module, *model);
    }
    return model->kind == kOptInPromotion && AskToOptIn(key, {module, parent}, printerName, false);
}

FirstPromotion RunFirstPromotion(const CString& printerName, const CNestLog& log)
{
    const CBaseInfo& served = GetApp().baseInfo;
    GetUtilityDataPath(served.driverName, served.modelId, served.profileName, served.printerName);
    GetApp().ReadProfileValue(served.modelId, served.profileName);

    const int kind = IsEnablePromotionDlg(served.modelId, served.profileName);
    CRegistry key;
    if (!OpenPromotionKey(key, printerName, log) || kind == kNoPromotion || DriverForbidsPromotions(printerName))
        return FirstPromotion::Failed;
    const PromotionState state = IsShowPromotionDlg(printerName);
    if (state == PromotionState::Accepted)
        return FirstPromotion::Done;
    if (state == PromotionState::Due || Answers(key).answered == 1)
        return FirstPromotion::NotToBeOffered;

    const WindowScope scope(log);
    // Only this result stops the promotion; other results of the window scope go on.
    if (scope.Result() == kWindowFailed)
        return FirstPromotion::Failed;
    const ScopedRedirection redirection(RedirectBy::DriverName, served.driverName);
    // A notice is switched on here without a dialog. The opt-in answer is not passed on, so
    // declining also ends as Done.
    if (kind == kNoticePromotion)
        RunFirstStart(key, log);
    else if (kind == kOptInPromotion)
        AskToOptIn(key, {scope.Resources(), nullptr}, printerName, true);
    PreferenceCounters().WriteKelvLogFile();
    return FirstPromotion::Done;
}

} // namespace kelv
