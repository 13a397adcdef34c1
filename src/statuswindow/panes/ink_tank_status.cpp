// How the ink pane follows the printer: levels, ink names and cartridge codes.
#include "app/application.h"
#include "app/texts.h"
#include "comm/qb_cmd_channel.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "status/cartridge_texts.h"
#include "status/printer_status.h"
#include "statuswindow/panes/ink_tank_view.h"
#include "statuswindow/panes/supply_controls.h"
#include "statuswindow/panes/supply_ids.h"

namespace kelv {
namespace {

// The pointer is used untested: both callers run only once Initialize has found the XML data and
// made the meters.
bool HighlightsCodes()
{
    return GetApp().XmlData()->GetHighlightInkCode() == 1;
}

// The code of each slot; nothing where the printer says that it has none.
std::vector<std::optional<CString>> SplitCartridgeCodes(const CString& reply, std::size_t slots)
{
    std::vector<std::optional<CString>> codes;
    // Drops everything up to the first semicolon, so "IA:00;N401,N402;" becomes "N401,N402;".
    // Without a semicolon Find gives -1, and Mid(0) keeps the whole reply.
    CString rest = reply.Mid(reply.Find(L';') + 1);
    // The slot count ends the loop, not the text, so the list gets exactly one entry for each
    // slot.
    while (codes.size() < slots) {
        // A semicolon ends the last code and a comma each one before it. With two slots the first
        // pass takes N401 up to the comma, the second N402 up to the semicolon.
        const int end = rest.Find(codes.size() + 1 == slots ? L';' : L',');
        const CString code = rest.Left(end).TrimRight();
        codes.push_back(code.Contains(L"NAVL") ? std::nullopt : std::optional(code));
        rest = rest.Mid(end + 1);
    }
    return codes;
}

} // namespace

void CInkTankView::OpenChannel()
{
    // The old channel must go first: a plain assignment would build the new one while the old one
    // still exists.
    m_channel.reset();
    m_channel = std::make_unique<CQbCmdChnl>(NameMode::Printer, GetApp().baseInfo.printerName, QBCH_NOT_D4);
}

void CInkTankView::SetViewStatus(const CPrinterStatus& status, const CProgressInfo&)
{
    const CNestLog log(L"CInkTankView::SetViewStatus()");
    if (!m_meters)
        return;
    // The battery takes the status ahead of the guard, whose state holds only ink levels and flags
    // and so cannot tell that the battery alone has changed.
    if (m_battery)
        m_battery->SetViewStatus(status);

    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    InkState state{.errors = record.inkFlags, .warnings = record.warningFlags};
    // The copy does not check for room: record.inks must have no more than kMaxInkSlots entries.
    std::ranges::transform(record.inks, state.levels.begin(), &InkSlot::level);
    if (!m_redraw.Admit(state))
        return;
    if (!status.HasStatus())
        return SetViewStatusNotAquired(status);

    if (!m_channel->IsSelected())
        OpenChannel();
    EnableBatteryCaptions(true);
    const bool hasLevels = SetViewInkRemainValueControl(status);
    // Must follow the call above, which may store new cartridge codes for the name lookup, and
    // precede the return, so that names are updated even without levels.
    SetInkName();
    if (!hasLevels)
        return;
    if (m_suppliesOnly && Item(IDC_INK_METERS_OFF))
        FollowMeterSwitch(record);
    if (IsDetailView())
        SetViewCsicInfo(status);
    SetViewInkRemain(record);
}

void CInkTankView::SetViewStatusNotAquired(const CPrinterStatus& status)
{
    const CNestLog log(L"CInkTankView::SetViewStatusNotAquired()");
    ShowNoLevels(status);
    EnableBatteryCaptions(false);
    log.Write(L"Communication error\n");
}

// These run only from SetViewStatus, which has made sure of the meters.
// NOLINTBEGIN(bugprone-unchecked-optional-access)
void CInkTankView::ShowNoLevels(const CPrinterStatus& status)
{
    // While this is false, EnableWindow(true) leaves the title, the names and the battery as they
    // are.
    m_metersShown = false;
    m_meters->GrayOut();
    ShowWindowCsicRemainTxt(false);
    EnableItems({TitleId()}, false);
    if (IsDetailView())
        UpdateChipButton(status, false);
}

// False when the status does not have the levels of this model.
bool CInkTankView::SetViewInkRemainValueControl(const CPrinterStatus& status)
{
    const QO_PRINTER_STATUS& record = status.GetStatusRecord();
    // If the model has six inks and the record four levels, meters that need every level go grey.
    // Other meters accept any count.
    if (m_meters->NeedsEveryLevel() && record.inkLevelCount != GetApp().profile.INKCOLORNUM) {
        ShowNoLevels(status);
        return false;
    }

    if (!m_meters->IsSelectionMode()) {
        if (ChipsTellLevels() && FillCsicText(LoadResModuleString(IDS_CSIC_REMAIN, m_resources)))
            ShowWindowCsicRemainTxt(true);
        FollowCartridges(record);
    }
    m_meters->TakeLevels(record);
    m_metersShown = true;
    EnableItems({TitleId()}, true);
    return true;
}

void CInkTankView::FollowCartridges(const QO_PRINTER_STATUS& record)
{
    InkCodes codes{};
    std::ranges::transform(record.inks, codes.begin(), &InkSlot::cartridgeCode);
    // exchange stores the new codes and returns the old ones, so the meters are recoloured only
    // when some slot has changed. The first status is compared with the model's default codes.
    if (std::exchange(m_inkCodes, codes) != codes)
        m_meters->SetInkColor(codes);
}

// Ink monitoring can be turned off on the printer.
void CInkTankView::FollowMeterSwitch(const QO_PRINTER_STATUS& record)
{
    const bool off = record.HasSupplyDisplayBit(QO_PRINTER_STATUS::kHideInkLevels);
    if (off)
        SetDlgItemLocalizedText(m_dialog, GetApp().XmlData()->GetDisableInkMeter(), IDC_INK_METERS_OFF);
    ShowItems({IDC_INK_METERS_OFF}, off);
    // ShowWindow does not handle the text that stands in for the meters, so that text is switched
    // separately above.
    ShowWindow(!off);
}

void CInkTankView::SetViewInkRemain(const QO_PRINTER_STATUS& record)
{
    if (IsEnabled())
        m_meters->DrawLevels();
    m_meters->DrawConditions(record);
}
// NOLINTEND(bugprone-unchecked-optional-access)

void CInkTankView::SetInkName() const
{
    const CPrnInkInfoEx texts(GetApp().baseInfo.printerName, m_resources);
    const bool highlights = HighlightsCodes();
    for (std::size_t slot = 0; slot < ClampSlots(GetInkNum()); ++slot) {
        // Control ids are reached by adding the slot, so the ids of each kind must be consecutive.
        const int offset = static_cast<int>(slot);
        const CString highlight = slot < m_highlightCodes.size() ? m_highlightCodes[slot] : CString();
        const CartridgeNames names =
            texts.GetInkCartNames(m_inkCodes[slot], offset, highlight).value_or(CartridgeNames{});

        UpdateText(Item(IDC_INK_NAME + offset), names.name);
        // Otherwise the codes are those that the printer reads from the chips.
        if (GetApp().profile.CsicKind != 0)
            continue;
        UpdateText(Item(IDC_INK_CARTRIDGE + offset), names.types);
        if (highlights)
            UpdateText(Item(IDC_INK_HIGHLIGHT + offset), names.marks);
    }
}

// With highlighting the codes are only stored, and SetInkName uses them at a later status.
// Otherwise they go straight into the cartridge controls.
void CInkTankView::ChangeDispTcode(const CString& reply)
{
    if (!m_meters)
        return;
    const bool highlights = HighlightsCodes();
    m_highlightCodes.clear();
    int control = IDC_INK_CARTRIDGE;
    for (const std::optional<CString>& code : SplitCartridgeCodes(reply, ClampSlots(GetInkNumAlt4()))) {
        // A slot without a code keeps its place in the list, so that each later code stays with its own cartridge.
        if (highlights)
            m_highlightCodes.push_back(code.value_or(CString()));
        else if (code)
            UpdateText(Item(control), *code);
        // Advances for a slot without a code too: if only the second slot has one, it goes to
        // IDC_INK_CARTRIDGE + 1.
        ++control;
    }
}

} // namespace kelv
