// CStatusInfo: what the status window's help button does for a status.

#include "app/application.h"
#include "comm/qb_channel.h"
#include "common/trace_log.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "status/status_info.h"

#include <algorithm>

namespace kelv {
namespace {

using Kind = TroubleDialogKind;

constexpr UINT kFirstHelpResource = 11010;
// Not in the table of fixed utilities, because it depends on what the utility module supports.
constexpr std::int16_t kMaintenanceTankUtility = 6;

// The trouble utilities that need nothing of the driver's utility module.
struct FixedUtility
{
    std::int16_t utility;
    Kind kind;
    bool needsInkChangeProgram = false;
};

constexpr FixedUtility kFixedUtilities[] = {
    {5, Kind::Support},           {7, Kind::InkChangeProgram, true}, {8, Kind::InkChangeProgram2, true},
    {9, Kind::UnclogTool},        {10, Kind::DiscSettingRecognized}, {11, Kind::IdCardSettingRecognized},
    {12, Kind::DiscSetting},      {13, Kind::IdCardSetting},         {20, Kind::UnlockTransportationLock},
    {21, Kind::TroubleUtility21},
};

// An empty result means that the utility module has to be asked. Kind::None is a final answer
// instead: SetTroubleDialogInfo then stops without trying the module or a help resource. The
// offline and paused states come first, so they keep their action even when the trouble utility is
// negative.
std::optional<Kind> FixedKind(const TroubleInfo& trouble)
{
    if (trouble.statusNo == StatusNumber::PrinterOffline)
        return Kind::GoOnline;
    if (trouble.statusNo == StatusNumber::PrinterPaused)
        return Kind::Resume;
    if (trouble.troubleUtility < 0)
        return Kind::None;
    const auto row = std::ranges::find(kFixedUtilities, trouble.troubleUtility, &FixedUtility::utility);
    if (row == std::end(kFixedUtilities))
        return std::nullopt;
    // Utilities 7 and 8 are offered only if an ink change program is configured. Otherwise the
    // status gets no help at all, as the None is final.
    return row->needsInkChangeProgram && GetApp().inkChangeProgram.IsEmpty() ? Kind::None : row->kind;
}

bool HasCommandChannel()
{
    const CK_RTxxxxApp& app = GetApp();
    const std::uint32_t channel = app.IsDeviceIDCmdNotD4() ? QBCH_NOT_D4 : QBCH_D4;
    return CQbApiChannel(NameMode::Printer, app.baseInfo.printerName, channel).IsSelected();
}

// Asks the driver's utility module what it can do about a status.
class UtilityOffer
{
public:
    // The log is kept by reference and has to outlive this object. The module is loaded before the
    // constructor's body looks up the entry in it.
    explicit UtilityOffer(const CNestLog& log) : m_log(log), m_module(LoadModule(GetApp().baseInfo.utilityDllName))
    {
        FindEntry(m_module.Get(), "UtIsSupportTypeW", m_isSupportType);
    }

    // The order decides which offer wins: the maintenance tank utility goes before any status
    // number, and the ink replacement offers at the end take whatever is left. A None from here is
    // not final, since the caller goes on to look for a help resource.
    Kind For(const TroubleInfo& trouble) const
    {
        if (!m_module)
            return Kind::None;
        if (trouble.troubleUtility == kMaintenanceTankUtility)
            return ForMaintenanceTank();
        // With a setup utility in the profile, a missing command channel gives None; it doesn't
        // fall through to the ink replacement offers.
        if (trouble.statusNo == StatusNumber::InkNotSet && GetApp().profile.SetupUtility != 0)
            return HasCommandChannel() ? Offer(L"Setup Utility\n", "UtSetupfromKelvW", Kind::SetupUtility) : Kind::None;
        if (trouble.statusNo == StatusNumber::GeneralError)
            return Offer(L"General error\n", "WndMethodRescueFatalW", Kind::GeneralError);
        if (trouble.statusNo == StatusNumber::PaperJam) {
            return Supports(SupportType::PaperJam) ? Offer(L"Paper Jam Window\n", "WndMethodPaperJamW", Kind::PaperJam)
                                                   : Kind::None;
        }
        // A module without the support query is taken to have the ink replacement utility. Offer
        // still checks that its function exists, and if it doesn't, the window below is not tried.
        if (HasCommandChannel() && (!m_isSupportType || Supports(SupportType::InkReplacement)))
            return Offer(L"Ink Replacement Utility\n", "UtInkReplacementW", Kind::InkReplacementUtility);
        return Offer(L"Ink Replacement Window\n", "WndInkReplacementW", Kind::InkReplacementWindow);
    }

private:
    enum class SupportType : int { InkReplacement = 0, MaintenanceTank = 3, PaperJam = 4 };

    bool Supports(SupportType type) const
    {
        const CBaseInfo& info = GetApp().baseInfo;
        return CallEntry(FALSE, m_isSupportType, info.printerName.GetString(), info.driverName.GetString(), type) !=
               FALSE;
    }

    // Unlike the other offers, this one rests on the support query alone and looks up no window
    // function.
    Kind ForMaintenanceTank() const
    {
        if (!Supports(SupportType::MaintenanceTank))
            return Kind::None;
        m_log.Write(L"Maintenance tank window\n");
        m_log.Write(L"Success to GetProcAddress\n");
        return Kind::MaintenanceTankWindow;
    }

    Kind Offer(const wchar_t* traceLine, const char* function, Kind kind) const
    {
        m_log.Write(traceLine);
        // The function is only looked up as proof that the module has it; it is not called here.
        return GetProcAddress(m_module.Get(), function) ? kind : Kind::None;
    }

    const CNestLog& m_log;
    UniqueModule m_module;
    BOOL (*m_isSupportType)(const wchar_t* printer, const wchar_t* driver, SupportType) = nullptr;
};

} // namespace

void CStatusInfo::SetTroubleDialogInfo(StatusClassInfo& info)
{
    const CNestLog log(L"CStatusInfo::SetTroubleDialogInfo");
    TroubleDialogInfo& dialog = info.dialog;
    // Clears what an earlier status left, such as a help resource or window code that the new kind
    // would not overwrite.
    dialog = {};
    if (const auto kind = FixedKind(info.trouble)) {
        dialog.kind = *kind;
        return;
    }

    // The temporary lasts for this statement only, so nothing but the kind may be kept from the
    // module.
    dialog.kind = UtilityOffer(log).For(info.trouble);
    if (dialog.kind == Kind::InkReplacementWindow)
        dialog.windowCode = info.trouble.troubleUtility;
    if (dialog.kind != Kind::None)
        return;

    // The offset selects one resource in a row of numbers: offset 5 gives 11015. If there is no
    // such resource, the kind stays None.
    const UINT id = kFirstHelpResource + info.trouble.resourceOffset;
    dialog.helpResource = FindResourceW(GetApp().ResourceHandle(), MAKEINTRESOURCEW(id), RT_RCDATA);
    if (dialog.helpResource)
        dialog.kind = Kind::HelpResource;
    else
        log.Write(L"CStatusInfo::SetTroubleDialogInfo pTsInfo->dwType = 0 return\n");
}

} // namespace kelv
