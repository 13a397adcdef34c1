// The ink pane's line of text and its button about the cartridges' chips.
#include "app/application.h"
#include "app/texts.h"
#include "comm/qb_cmd_channel.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "status/printer_status.h"
#include "statuswindow/panes/chip_notice.h"
#include "statuswindow/panes/ink_tank_view.h"
#include "statuswindow/panes/supply_controls.h"
#include "statuswindow/panes/supply_ids.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

constexpr int kButtonOnlyWhenReadyVersion = 2;

} // namespace

bool CInkTankView::ChipsTellLevels()
{
    const int kind = GetApp().profile.CsicKind;
    return kind == 2 || kind == 3;
}

void CInkTankView::SetViewCsicInfo(const CPrinterStatus& status)
{
    const CNestLog log(L"CInkTankView::SetViewCsicInfo()");
    SetInkNonGenuineStr(&status);
    ShowWindowCsicRemainTxt(true);
    UpdateChipButton(status, true);
}

int CInkTankView::SetInkNonGenuineStr(const CPrinterStatus* status)
{
    if (!status)
        return 0;
    const CK_RTxxxxApp& app = GetApp();
    const LogoVerdict verdict = status->CheckLogoFlag();
    std::optional<CString> key;
    if (verdict != LogoVerdict::Genuine)
        key = ChooseNonGenuineKey(app.profile.NonGenuineMessageType, app.m_strRID,
                                  app.XmlData()->GetNonGenuineMessageString(app.m_strRID).value_or(CString()));
    if (!key)
        return GenuineStrLegacyLogic(verdict, app.m_strRID);

    m_bDetailCsicGrp = true;
    if (key->IsEmpty() || !FillCsicText(GetLocalizedString(*key)))
        return 0;
    DetailCounters().Increment(DetailCounter::NonGenuineMessage);
    return 1;
}

int CInkTankView::GenuineStrLegacyLogic(LogoVerdict verdict, const CString& rid)
{
    const HWND line = Item(IDC_CSIC_TEXT);
    const bool wasEmpty = TextOfControl(line).IsEmpty();
    if (verdict == LogoVerdict::NotGenuine && IsRidOfFamily(rid, L'3')) {
        FillCsicText(GetLocalizedString(kNonGenuineKey));
    } else if (verdict == LogoVerdict::NotGenuineRegionJ) {
        if (wasEmpty)
            DetailCounters().Increment(DetailCounter::NonGenuineMessage);
        FillCsicText(GetLocalizedString(kNonGenuineKey2));
    } else {
        m_bDetailCsicGrp = ChipsTellLevels();
        UpdateText(line, m_bDetailCsicGrp ? LoadResModuleString(IDS_CSIC_REMAIN, m_resources) : CString());
        if (m_bDetailCsicGrp)
            return 1;
        return wasEmpty ? kLineWasEmpty : kLineEmptied;
    }
    m_bDetailCsicGrp = true;
    return wasEmpty ? 1 : 0;
}

// A text stays until the line is emptied. True when this one was written.
bool CInkTankView::FillCsicText(const CString& text) const
{
    const HWND line = Item(IDC_CSIC_TEXT);
    return !text.IsEmpty() && TextOfControl(line).IsEmpty() && SetWindowTextW(line, text);
}

void CInkTankView::ShowWindowCsicRemainTxt(bool show) const
{
    if (!show)
        UpdateText(Item(IDC_CSIC_TEXT), {});
    ShowChipControl(IDC_CSIC_TEXT, show);
}

// A hidden pane has left its room to the others, unless it hid itself in the supplies-only type.
void CInkTankView::ShowChipControl(int id, bool show) const
{
    ShowItems({id}, show && (IsVisible() || m_suppliesOnly));
}

void CInkTankView::UpdateChipButton(const CPrinterStatus& status, bool hasLevels)
{
    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    const ChipButton button = ChooseChipButton({
        .hasStatus = status.HasStatus(),
        .hasLevels = hasLevels,
        .printerReady = record.FirstStatusCode() == status_code::kReady,
        .wrongPrinter = status.StatusNo() == StatusNumber::DeviceIdError,
        .onlyWhenReady = GetApp().XmlData()->GetInkDispSpecVersion() == kButtonOnlyWhenReadyVersion,
        .notD4 = GetApp().IsDeviceIDCmdNotD4(),
        .notD4Channel = m_channel->SelectedChannel().number == QBCH_NOT_D4,
        // The pane's mark of the one form whose meters the printer may switch off is given by the container in the
        // supplies-only type alone (the simple types show no meters and leave it unset), and once given it stays.
        .metersSwitchedOff = m_suppliesOnly && record.HasSupplyDisplayBit(QO_PRINTER_STATUS::kHideInkLevels),
    });

    ShowChipControl(IDC_CSICINFO_BTN, button != ChipButton::Hidden && button != ChipButton::HiddenUntilReady);
    if (button != ChipButton::Hidden && button != ChipButton::ShownForNow)
        m_chipButtonOffered = true;
    if (button == ChipButton::Enabled || button == ChipButton::Disabled)
        EnableItems({IDC_CSICINFO_BTN}, button == ChipButton::Enabled);
}

} // namespace kelv
