// The option choice for the printer that the process serves.

#include "app/application.h"
#include "driverinfo/driver_settings.h"
#include "modeldata/load_depend_xml.h"
#include "modeldata/option_choice.h"
#include "status/trouble_info.h"

namespace kelv {
namespace {

OptionContext ContextOf(const CLoadDependXml& xml)
{
    const CK_RTxxxxApp& app = GetApp();
    // Not from app.profile, which a host that only polls never has read.
    const int category = ReadDriverIniInt(app.baseInfo.printerName, app.baseInfo.modelId, L"PrinterCategoryLFP");
    return {.rid = app.m_strRID,
            .region = app.region,
            .secondInkView = xml.GetICViewType2() != 0,
            .largeFormat = category == 1};
}

// Without an option, `statusNo` and `trouble` keep what the caller put in them. The result tells
// only whether the choice failed: no option and no failure still gives true.
bool Take(const OptionChoice& choice, const OptionContext& context, StatusNumber& statusNo, TroubleInfo& trouble)
{
    if (choice.option) {
        statusNo = choice.option->wStatusNo;
        CopyOption(*choice.option, context, trouble);
        // CopyOption leaves the ink condition alone, so it is set here. A choice without one keeps
        // the old value: with 3 in `trouble` and none in the choice, 3 stays.
        trouble.inkCondition = choice.inkCondition.value_or(trouble.inkCondition);
    }
    return !choice.failed;
}

} // namespace

bool CLoadDependXml::DetermineStatusNoInStatus(std::uint8_t statusCode, const QO_PRINTER_STATUS& status,
                                               const cOneStatus& entry, StatusNumber& statusNo,
                                               TroubleInfo& trouble) const
{
    // One context serves both the choice and the copy, so both work from the same RID, region and
    // category.
    const OptionContext context = ContextOf(*this);
    return Take(ChooseStatusOption(statusCode, status, entry.clOption, context), context, statusNo, trouble);
}

bool CLoadDependXml::DetermineStatusNoInError(std::uint8_t errorCode, const QO_PRINTER_STATUS& status,
                                              const cOneError& entry, StatusNumber& statusNo,
                                              TroubleInfo& trouble) const
{
    const OptionContext context = ContextOf(*this);
    return Take(ChooseErrorOption(errorCode, status, entry.clOption, context), context, statusNo, trouble);
}

bool CLoadDependXml::DetermineStatusNoInWarning(const QO_PRINTER_STATUS& status, const cOneWarning& entry,
                                                StatusNumber& statusNo, TroubleInfo& trouble) const
{
    // The choice of a warning option needs no context; only the copy does.
    return Take(ChooseSubscriptionWarningOption(status, entry.clOption), ContextOf(*this), statusNo, trouble);
}

void CLoadDependXml::SetOptionInfoToStatusp(const cOneErrorInfoOption& option, TroubleInfo& trouble) const
{
    CopyOption(option, ContextOf(*this), trouble);
}

// Copies the entry's first option without choosing among them, so the entry must have one.
void CLoadDependXml::SetKelvStatusInWarning(const cOneWarning& entry, TroubleInfo& trouble) const
{
    SetOptionInfoToStatusp(entry.clOption.front(), trouble);
}

void CLoadDependXml::SetOptionByOrderStatus(StatusNumber statusNo, TroubleInfo& trouble) const
{
    const OptionContext context = ContextOf(*this);
    // The lookup gives a reference and falls back by itself, so an option is copied for any status
    // number, even an unknown one.
    CopyOption(FindOptionByStatusNo(errorInfo, statusNo, context), context, trouble);
}

} // namespace kelv
