/*
 * Fills a ModelProfile from one section of the profile by walking a table that ties each numeric
 * key to the member that receives it. The row's scope decides whether a regional section is
 * consulted before the model's own. The one text value is read separately after the loop.
 */
#include "app/model_profile.h"

#include "app/regional_profile.h"
#include "platform/ini_file.h"

namespace kelv {
namespace {

enum class Scope { Model, Regional };

// A row names its target through a pointer to member, so one loop can serve every numeric key.
struct ProfileKey
{
    const wchar_t* name;
    int ModelProfile::* member;
    // Rows that leave the scope out are read from the model's section alone.
    Scope scope = Scope::Model;
};

// A new numeric member needs a row here, or it keeps its default whatever the profile says.
constexpr ProfileKey kNumberKeys[] = {
    {L"INKCOLORNUM", &ModelProfile::INKCOLORNUM},
    {L"SetupUtility", &ModelProfile::SetupUtility},
    {L"Language", &ModelProfile::Language, Scope::Regional},
    {L"LoadingLanguage", &ModelProfile::LoadingLanguage, Scope::Regional},
    {L"SendRScommand", &ModelProfile::SendRScommand},
    {L"CommErrDisableTime", &ModelProfile::CommErrDisableTime},
    {L"MaintenanceTankNum", &ModelProfile::MaintenanceTankNum},
    {L"InkTankViewCtrl", &ModelProfile::InkTankViewCtrl},
    {L"ConsumablesViewCtrl", &ModelProfile::ConsumablesViewCtrl},
    {L"CsicKind", &ModelProfile::CsicKind},
    {L"NOT_D4", &ModelProfile::NOT_D4},
    {L"SeparateInstall", &ModelProfile::SeparateInstall},
    {L"DisableCdCmd", &ModelProfile::DisableCdCmd},
    {L"NotD4IA", &ModelProfile::NotD4IA},
    {L"CDDVDAlertType", &ModelProfile::CDDVDAlertType},
    {L"NonGenuineMessageType", &ModelProfile::NonGenuineMessageType},
    {L"ControlMaintenanceBoxLine", &ModelProfile::ControlMaintenanceBoxLine},
    {L"ShowPlenvoLogo", &ModelProfile::ShowPlenvoLogo},
    {L"PrinterCategoryLFP", &ModelProfile::PrinterCategoryLFP},
    {L"ChangePaperSouceID", &ModelProfile::ChangePaperSouceID},
    {L"NOT_UserMediaNameStr", &ModelProfile::NOT_UserMediaNameStr},
    {L"PanelMismatchVer", &ModelProfile::PanelMismatchVer},
    {L"KELV_MODE", &ModelProfile::KELV_MODE},
    {L"TremaxShowMBStatus", &ModelProfile::TremaxShowMBStatus},
    {L"ProgressShowMBStatus", &ModelProfile::ProgressShowMBStatus},
    {L"InkEndPopUp", &ModelProfile::InkEndPopUp},
    {L"AddTremaxParameterForVRK", &ModelProfile::AddTremaxParameterForVRK},
    {L"FirstPrintDateOIDVer", &ModelProfile::FirstPrintDateOIDVer},
    {L"CISSTremaxParameterForVRK", &ModelProfile::CISSTremaxParameterForVRK},
};

// Counts characters; the rest of a longer value is dropped.
constexpr int kRollPaperPathLength = 9;

} // namespace

ModelProfile ReadModelProfile(const CString& section, const CString& profileFile, const CString& region)
{
    ModelProfile profile;
    for (const auto& [name, member, scope] : kNumberKeys) {
        // For a model key the member's initial value serves as the fallback, so a missing
        // INKCOLORNUM stays 4. The regional reader takes no fallback, so a regional member with a
        // default other than 0 would lose it when the key is missing.
        profile.*member = scope == Scope::Regional ? ReadRegionalProfileInt(profileFile, section, name, region)
                                                   : ReadIniInt(profileFile, section, name, profile.*member);
    }
    profile.AutoRollPaperPath = ReadIniString(profileFile, section, L"AutoRollPaperPath").Left(kRollPaperPathLength);
    return profile;
}

// A missing key gives 0, which does not forbid the command.
int ReadDisableCdCmdValue(const CString& section, const CString& profileFile)
{
    return ReadIniInt(profileFile, section, L"DisableCdCmd", 0);
}

} // namespace kelv
