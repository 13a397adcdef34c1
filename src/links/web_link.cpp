#include "links/web_link.h"

#include "app/application.h"
#include "app/language_control.h"
#include "app/model_manager.h"
#include "app/resource_module.h"
#include "app/url_service.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "links/promotion_switches.h"
#include "links/registered_links.h"
#include "links/shop_settings.h"
#include "links/smart_order_query.h"
#include "links/status_query.h"
#include "links/status_snapshot.h"
#include "links/web_address.h"
#include "monitoring/serial_id_query.h"
#include "ordering/marketing_consent.h"
#include "platform/ini_file.h"

#include <array>

namespace kelv {
namespace {

using Kind = LinkPlan::Kind;

constexpr wchar_t kAskServiceMarker[] = L"GONORVO";

LinkPlan PlanFor(const CString& setting, const CString& additional)
{
    if (setting.IsEmpty())
        return {};
    return setting == kAskServiceMarker ? LinkPlan{Kind::AskService, additional} : LinkPlan{Kind::Fixed, setting};
}

CString FindOrderingSetting(const PrinterNames& names, const wchar_t* valueName)
{
    const auto translated = CMultiLangCtrl(names).GetUrl(OrderingLinksKey(names.driverName), valueName);
    if (translated && !translated->IsEmpty())
        return *translated;
    return valueName == std::wstring_view(kIntroLinkValue) ? GetSmrtTremaxIntroURL(names.driverName)
                                                           : GetNewInkOrderURL(valueName, names.driverName);
}

// Adds a piece to a query, with one "&" between them.
void Append(CString& query, const CString& piece)
{
    if (!piece.IsEmpty())
        query += piece.StartsWith(L"&") ? piece : L"&" + piece;
}

CString ShopSite(const PrinterNames& names)
{
    if (GetDependInfoExtPtr().shopSiteInLinks != 1)
        return {};
    return GetSiteNum(names.printerName, names.modelId, GetApp().baseInfo.profileName);
}

struct SupplyQuery
{
    CString inks{};
    CString boxes{};

    // As the service takes it, without a leading "&".
    CString ForService() const { return (inks + boxes).Mid(inks.StartsWith(L"&") ? 1 : 0); }
};

// Nothing when the installation lacks its resources. A printer that does not answer gives empty parts.
std::optional<SupplyQuery> ReadSupplyQuery(const CString& printerName, QueryHeader header)
{
    CK_RTxxxxApp& app = GetApp();
    const ScopedResourceModule resources(app.baseInfo.resourceName);
    if (!resources || !SelectStringsFile(app.baseInfo.Names()))
        return std::nullopt;

    SupplyQuery query;
    if (const auto snapshot = ReadStatusSnapshot(printerName)) {
        query.inks = GetInkStatusURL(*snapshot->status, header);
        if (app.profile.TremaxShowMBStatus != 0)
            query.boxes = GetMaintenanceBoxStatusURL(*snapshot->status, app.profile.MaintenanceTankNum);
    }
    return query;
}

// Only a fixed link has the header.
std::optional<SupplyQuery> ReadSupplyQueryFor(const LinkPlan& plan, const LinkRequest& request)
{
    if (plan.kind == Kind::NoLink)
        return std::nullopt;
    return ReadSupplyQuery(request.names.printerName,
                           plan.kind == Kind::Fixed ? QueryHeader::With : QueryHeader::Without);
}

LinkPlan PlanMailLink(const LinkRequest& request)
{
    LinkPlan plan = PlanFor(FindOrderingSetting(request.names, kMailLinkValue), request.additional);
    const auto supplies = ReadSupplyQueryFor(plan, request);
    if (!supplies)
        return {};
    if (!supplies->inks.IsEmpty())
        plan.text = plan.kind == Kind::Fixed ? plan.text + supplies->inks + supplies->boxes : supplies->ForService();
    return plan;
}

LinkPlan PlanBuyInkLink(const LinkRequest& request)
{
    CString setting = FindOrderingSetting(request.names, kOrderLinkValue);
    if (setting.IsEmpty() &&
        ReadIniInt(GetApp().baseInfo.profileName, request.names.modelId, L"ShowBuyInkInNonGenuineDlg") != 0)
        setting = kAskServiceMarker;

    LinkPlan plan = PlanFor(setting, request.additional);
    const auto supplies = ReadSupplyQueryFor(plan, request);
    if (!supplies)
        return {};
    if (plan.kind == Kind::Fixed) {
        plan.text += supplies->inks + supplies->boxes;
        if (!request.additional.IsEmpty()) {
            plan.text += L"&" + request.additional;
            Append(plan.text, ShopSite(request.names));
        }
    } else if (!supplies->inks.IsEmpty()) {
        plan.text = supplies->ForService();
        Append(plan.text, request.additional);
        Append(plan.text, ShopSite(request.names));
    }
    return plan;
}

LinkPlan PlanSmartOrderLink(const LinkRequest& request)
{
    LinkPlan plan = PlanFor(FindOrderingSetting(request.names, kSmartLinkValue), request.additional);
    if (plan.kind != Kind::AskService)
        return plan;
    const CString& printerName = request.names.printerName;
    const auto snapshot = ReadStatusSnapshot(printerName);
    if (!snapshot)
        return plan;

    const CString serialId = snapshot->SerialId();
    AskMarketingConsentOnce(printerName, serialId);
    if (request.additional.IsEmpty() && IsAddTremaxParameterForVRK(serialId))
        plan.text = BuildPrinterParameters(printerName, *snapshot->status, serialId);
    return plan;
}

CString SerialIdPrefix(const CNestLog& log, const LinkRequest& request)
{
    const bool isOrder = request.category == GN_CT_SMART || request.category == GN_CT_BUYINK;
    if (!isOrder || IsEnablePromotionDlg(request.names.modelId, GetApp().baseInfo.profileName) != kNoticePromotion)
        return {};

    std::array<std::uint8_t, 64> bytes{};
    std::uint32_t size = bytes.size();
    std::uint8_t kind = 0;
    if (QueryStoredSerialId(log, request.names.printerName, {bytes.data(), &size, &kind}) <= 0)
        return {};
    const CString serialId = SerialIdText(bytes);
    // The serial ID comes from the printer: encoded, it cannot add fields of its own to the query.
    return serialId.IsEmpty() ? CString() : FormatText(L"PSN=%s&", PercentEncode(serialId));
}

} // namespace

LinkPlan GetGoNorvoUrlFromRegistry(const LinkRequest& request)
{
    switch (static_cast<std::uint8_t>(request.category)) {
    case GN_CT_ELINK:
        return PlanFor(FindSupportLink(request.names), request.additional);
    case GN_CT_SINTRO:
        return PlanFor(FindOrderingSetting(request.names, kIntroLinkValue), request.additional);
    case GN_CT_WPERRMSG:
    case GN_CT_WPBANNER:
        return PlanFor(FindOrderingSetting(request.names, kPadLinkValue), request.additional);
    case GN_CT_MAIL:
        return PlanMailLink(request);
    case GN_CT_BUYINK:
        return PlanBuyInkLink(request);
    case GN_CT_SMART:
        return PlanSmartOrderLink(request);
    default:
        return {Kind::AskService, request.additional};
    }
}

std::optional<CString> BuildWebLink(const LinkRequest& request)
{
    const CNestLog log(L"PrGetGoNorvoUrl2");
    CK_RTxxxxApp& app = GetApp();
    app.ReadProfileValue(request.names.modelId, app.baseInfo.profileName);

    // One pass, with no measuring pass before it: a second one would read the printer again and could ask the user
    // for consent a second time when the first answer was to close the dialog.
    const LinkPlan plan = GetGoNorvoUrlFromRegistry(request);
    if (plan.kind != Kind::AskService)
        return plan.kind == Kind::Fixed ? std::optional(plan.text) : std::nullopt;

    const CString additional = SerialIdPrefix(log, request) + plan.text;
    return CGoNorvoUrl(request.names.printerName)
        .GetGoNorvoUrl2(additional.IsEmpty() ? nullptr : additional.GetString(), request.category);
}

CString GetWebLink(unsigned category, const CString& additional)
{
    const CBaseInfo& printer = GetApp().baseInfo;
    if (!printer.IsEnablePrnInfo())
        return {};
    return BuildWebLink({printer.Names(), category, additional}).value_or(CString());
}

} // namespace kelv
