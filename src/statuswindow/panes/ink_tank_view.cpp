// The ink pane's life and layout.
#include "statuswindow/panes/ink_tank_view.h"

#include "app/application.h"
#include "app/texts.h"
#include "comm/qb_cmd_channel.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "statuswindow/panes/supply_controls.h"
#include "statuswindow/panes/supply_ids.h"
#include "ui/gdi.h"

namespace kelv {
namespace {

// An int, because the callers add slot numbers to control ids. The clamp keeps them within the
// slots that the pane can hold.
int SlotCount()
{
    return static_cast<int>(ClampSlots(GetInkNumAlt4()));
}

// The cartridges that the model is sold with, which stand until a status names others.
InkCodes DefaultInkCodes()
{
    InkCodes codes{};
    const auto rows = GetPrinterDependInfoManager().inkColorTable;
    // Takes the shorter of the table and the slot count: three rows for four slots fill three
    // codes and leave the fourth at its initial value.
    std::ranges::transform(rows.first(std::min(rows.size(), ClampSlots(GetInkNumAlt5()))), codes.begin(),
                           &tNotifyCd::wInkCart);
    return codes;
}

} // namespace

// The module handle is kept because Windows finds the class to unregister by its name and the same
// module.
CInkTankView::CInkTankView() : m_classModule(GetApp().ResourceHandle())
{
    RegisterInkMeterClass(m_classModule);
}

// Terminate cannot unregister the class while the dialog still has its meters.
CInkTankView::~CInkTankView()
{
    CInkTankView::Terminate();
}

void CInkTankView::Terminate()
{
    // The result is ignored: after an explicit Terminate the destructor calls this again, and that
    // call finds no class.
    UnregisterClassW(kInkMeterClassName, m_classModule);
}

bool CInkTankView::Initialize(HWND dialog, HINSTANCE resources)
{
    const CNestLog log(L"CInkTankView::Initialize()");
    CViewBase::Initialize(dialog, resources);
    // Runs before the test for XML data, so the marker controls are hidden even when the pane gets
    // no meters.
    MeasureBands();
    const CLoadDependXml* const xml = GetApp().XmlData();
    // This is not reported as a failure. m_meters stays empty, and the other methods test it
    // before they touch the meters.
    if (!xml)
        return true;

    OpenChannel();
    const int viewType = xml->commonInfo.ICViewType;
    m_meters.emplace(dialog, resources, viewType, TablesOf(viewType));
    // These codes serve twice: SetInkName below looks the names up by them, and FollowCartridges
    // compares the first status with them.
    m_inkCodes = DefaultInkCodes();
    m_meters->SetInkColor(m_inkCodes);

    SetCaptions();
    InitializeBattery();
    m_csicInfoButton.Bind(Item(IDC_CSICINFO_BTN), L"IDS_CSICINFO_BTN");
    // Stays hidden until ShowWindow finds the detail view and m_chipButtonOffered set.
    ShowItems({IDC_CSICINFO_BTN}, false);
    SetInkName();
    return true;
}

// Uses the XML data untested, so it may run only after Initialize has checked for it.
void CInkTankView::SetCaptions() const
{
    const CLoadDependXml& xml = *GetApp().XmlData();
    SetDlgItemLocalizedText(m_dialog, L"IDS_STRING_INKCODES", IDC_INK_CODES_LABEL);
    for (const int title : {IDC_INK_TITLE, IDC_INK_SECOND_TITLE, IDC_INK_DETAIL_TITLE})
        SetDlgItemLocalizedText(m_dialog, xml.GetKELVInkRemainGrpBoxTitleMsg(), title);
    SetDlgItemLocalizedText(m_dialog, xml.GetNonGenuineStrKey(GetApp().region), IDC_INK_NON_GENUINE_NOTE);
    SetDlgItemLocalizedText(m_dialog, xml.GetTextBoxStrKey(), IDC_INK_NOTE);
    UpdateText(Item(IDC_CSIC_TEXT), {});
}

void CInkTankView::InitializeBattery()
{
    // Without exactly one battery m_battery stays empty, and each later use of it is skipped.
    if (GetDependInfoExtPtr().battery == 0 || CBatteryCtrl::ModelHasTwo())
        return;
    const CString title = GetApp().XmlData()->GetKELVBatteryGrpBoxTitleMsg();
    SetDlgItemLocalizedText(m_dialog, title, IDC_BATTERY_TITLE);
    SetDlgItemLocalizedText(m_dialog, title, IDC_BATTERY_DETAIL_TITLE);
    m_battery.emplace().Initialize(m_dialog);
    if (Item(IDC_INK_SECOND_TITLE))
        SetDlgItemLocalizedText(m_dialog, title, IDC_BATTERY1_LABEL);
}

void CInkTankView::MeasureBands()
{
    MeasureBand(IDC_SUPPORT_END, IDC_INKTANK_END);
    // The detail view reaches from the pane's top to its own end marker: a top of 100 and a marker
    // at 340 give 240. A dialog without that marker uses the ordinary height.
    m_detailHeight = Item(IDC_INKTANK_DETAIL_END) ? TopOf(IDC_INKTANK_DETAIL_END) - m_isWin_y : Height(m_isWinRect);
    if (Item(IDC_INKTANK_ZMODE_TOP))
        m_suppliesOnlyOffset = TopOf(IDC_INKTANK_ZMODE_TOP) - m_isWin_y;
    ShowItems({IDC_INKTANK_ZMODE_TOP, IDC_INKTANK_END, IDC_INKTANK_DETAIL_END, IDC_INK_METERS_OFF}, false);
}

// Call it after Initialize, which measures the offset. Called earlier it would add 0, and the flag
// would then bar the real shift.
void CInkTankView::MarkSuppliesOnly()
{
    // exchange lets only the first call move the origin: with an offset of 40 a top of 100 becomes
    // 140, and stays 140 on a second call.
    if (!std::exchange(m_suppliesOnly, true))
        m_isWin_y += m_suppliesOnlyOffset;
}

SIZE CInkTankView::GetViewSize() const
{
    return {Width(m_isWinRect), IsDetailView() ? m_detailHeight : Height(m_isWinRect)};
}

void CInkTankView::SetViewPos(int x, int y)
{
    // Comes before the test for meters, so the origin is updated even for a pane that has no
    // controls to move.
    const POINT by = MoveOrigin(x, y);
    if (!m_meters)
        return;
    for (const HWND control : m_meters->Controls())
        MoveControl(control, by.x, by.y);
    // The mark texts stay where the template puts them.
    for (int slot = 0; slot < SlotCount(); ++slot)
        MoveItems({IDC_INK_NAME + slot}, by);
    MoveItems({IDC_INK_TITLE, IDC_INK_DETAIL_TITLE, IDC_INK_SECOND_TITLE, IDC_INK_CODES_LABEL, IDC_INK_NOTE,
               IDC_INK_NON_GENUINE_NOTE, IDC_INK_METERS_OFF, IDC_CSICINFO_BTN, IDC_CSIC_TEXT},
              by);
    if (m_battery) {
        MoveItems({IDC_BATTERY_TITLE, IDC_BATTERY_DECORATION, IDC_BATTERY_DETAIL_TITLE, IDC_BATTERY_DETAIL_DECORATION},
                  by);
        m_battery->SetCtrlPos(by.x, by.y);
    }
    // In this design the first maintenance box stands among the inks.
    if (IsPictureDesign())
        MoveItems({IDC_BOX1_LABEL, IDC_BOX1_METER, IDC_BOX_TITLE, IDC_BOX_NON_GENUINE, IDC_BOX_NAME}, by);
}

int CInkTankView::TitleId() const
{
    return IsDetailView() ? IDC_INK_DETAIL_TITLE : IDC_INK_TITLE;
}

bool CInkTankView::EnableWindow(bool enable)
{
    if (!enable && m_meters)
        m_meters->GrayOut();
    // Disabling goes through in any case, but enabling needs m_metersShown. Otherwise a pane that
    // ShowNoLevels has greyed for lack of levels would get its captions back.
    if (!enable || m_metersShown) {
        EnableItems({TitleId()}, enable);
        for (int slot = 0; slot < SlotCount(); ++slot)
            EnableItems({IDC_INK_NAME + slot, IDC_INK_CARTRIDGE + slot}, enable);
        EnableBatteryCaptions(enable);
        if (m_battery)
            m_battery->EnableWindow(enable);
    }
    return CViewBase::EnableWindow(enable);
}

// The two views have their own title and decoration, but IDC_BATTERY1_LABEL belongs to both.
void CInkTankView::EnableBatteryCaptions(bool enable) const
{
    if (!m_battery)
        return;
    if (IsDetailView())
        EnableItems({IDC_BATTERY_DETAIL_TITLE, IDC_BATTERY_DETAIL_DECORATION, IDC_BATTERY1_LABEL}, enable);
    else
        EnableItems({IDC_BATTERY_TITLE, IDC_BATTERY_DECORATION, IDC_BATTERY1_LABEL}, enable);
}

bool CInkTankView::ShowWindow(bool show)
{
    const bool wasVisible = CViewBase::ShowWindow(show);
    m_metersShown = show;
    // A pane that comes back must take the next status in full, even one with the same levels and
    // flags, so the guard starts afresh.
    if (show)
        m_redraw.Reset();
    if (!m_meters)
        return wasVisible;

    m_meters->Show(show);
    // The pointer needs no test here: the meters exist only if Initialize found the XML data.
    const bool highlights = GetApp().XmlData()->GetHighlightInkCode() == 1;
    for (int slot = 0; slot < SlotCount(); ++slot) {
        ShowItems({IDC_INK_NAME + slot, IDC_INK_CARTRIDGE + slot}, show);
        // Without highlighting a mark has no text, and a hidden pane leaves none of them behind.
        ShowItems({IDC_INK_HIGHLIGHT + slot}, show && highlights);
    }
    ShowItems({IDC_INK_SECOND_TITLE}, show);
    ShowItems({IDC_INK_TITLE}, show && !IsDetailView());
    ShowItems({IDC_INK_DETAIL_TITLE}, show && IsDetailView());
    // All three must hold: the pane is shown, it is the detail view, and the button has been
    // offered.
    ShowItems({IDC_CSICINFO_BTN}, show && IsDetailView() && m_chipButtonOffered);
    ShowWindowCsicRemainTxt(IsDetailView() || ChipsTellLevels());
    ShowBattery(show);
    return wasVisible;
}

void CInkTankView::ShowBattery(bool show)
{
    if (!m_battery)
        return;
    ShowItems({IDC_BATTERY_TITLE, IDC_BATTERY_DECORATION}, show && !IsDetailView());
    ShowItems({IDC_BATTERY_DETAIL_TITLE, IDC_BATTERY_DETAIL_DECORATION}, show && IsDetailView());
    m_battery->ShowWindow(show);
}

void CInkTankView::DrawItem(UINT, const DRAWITEMSTRUCT& item)
{
    m_csicInfoButton.DrawItem(item);
}

HBRUSH CInkTankView::CtlColorStatic(HDC dc, HWND control) const
{
    // Goes first because GetTextColor below reads the colour that the device context holds after
    // this call. Only the line about the chips gets the notice colour instead.
    if (m_battery)
        m_battery->OnCtlColor(dc, control);
    return TextOnWhite(dc, control == Item(IDC_CSIC_TEXT) ? kNoticeColor : GetTextColor(dc));
}

} // namespace kelv
