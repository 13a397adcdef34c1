#pragma once

#include "statuswindow/panes/battery_ctrl.h"
#include "statuswindow/panes/ink_meter_bank.h"
#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/redraw_guard.h"
#include "statuswindow/panes/view_base.h"

#include <memory>
#include <optional>
#include <vector>

namespace kelv {

class CQbCmdChnl;
enum class LogoVerdict;

// The ink pane: a meter, an ink name and a cartridge code for each slot, the button and the line of text about the
// cartridges' chips, and the battery of a printer that has just one. "Csic" is the chip on a cartridge.
// The model's XML data must be loaded.
class CInkTankView : public CViewBase
{
public:
    // Registers the meters' window class, so make the pane before the dialog.
    CInkTankView();
    ~CInkTankView() override;

    bool Initialize(HWND dialog, HINSTANCE resources) override;
    void Terminate() override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    SIZE GetViewSize() const override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus& status, const CProgressInfo& progress) override;
    void DrawItem(UINT controlId, const DRAWITEMSTRUCT& item) override;

    // For KELV_DLGTYPE_ZMODE, and for good: the band begins at a marker of its own, and the printer may ask for a text
    // in place of the meters.
    void MarkSuppliesOnly();
    // Shows the cartridge codes that the printer has sent, as in "IA:00;N401,N402;".
    void ChangeDispTcode(const CString& reply);
    // The brush for WM_CTLCOLORSTATIC, whichever the control.
    HBRUSH CtlColorStatic(HDC dc, HWND control) const;

    // What writing the line about the chips gave. Nothing reads these but the tests.
    static constexpr int kLineEmptied = -1;  // It had a text, and has none now.
    static constexpr int kLineWasEmpty = -2; // It had none, and has none.
    // 1 when a text was written, 0 when none was or the line kept the one it had; without a status 0. The older rule
    // gives its own results.
    int SetInkNonGenuineStr(const CPrinterStatus* status);
    // For a cartridge of no other maker, or where the model's wording leaves it to this rule: 1 when the line got a
    // text, 0 when it kept the one it had, or one of the kLine results when it was emptied.
    int GenuineStrLegacyLogic(LogoVerdict verdict, const CString& rid);
    // Whether the line holds a text about the chips or another maker's cartridges.
    bool IsDetailCsicGrp() const { return m_bDetailCsicGrp; }

    // The tables that tie the slots to the meters, without their end rows.
    static std::span<const InkConditionIDRow> GetpInkConditionIDTable();
    static std::span<const InkReportIDRow> GetpInkErrReportIDTable();
    static std::span<const InkReportIDRow> GetpInkErr2ReportIDTable();
    static std::span<const InkReportIDRow> GetpInkWrnReportIDTable();
    static std::span<const InkConditionIDRow> GetpInkConditionIDTable_packed();
    static std::span<const InkReportIDRow> GetpInkErrReportIDTable_packed();
    static std::span<const InkReportIDRow> GetpInkErr2ReportIDTable_packed();
    static std::span<const InkReportIDRow> GetpInkWrnReportIDTable_packed();
    static std::span<const InkConditionIDRow> GetpInkConditionIDTable_Type5();
    static std::span<const InkReportIDRow> GetpInkErrReportIDTable_Type5();
    static std::span<const InkReportIDRow> GetpInkErrReportIDTable_Type5_2();
    static std::span<const InkReportIDRow> GetpInkWrnReportIDTable_Type5();

private:
    struct InkState
    {
        std::array<std::uint8_t, kMaxInkSlots> levels{};
        std::uint64_t errors = 0;
        std::uint64_t warnings = 0;

        bool operator==(const InkState&) const = default;
    };

    // ink_tank_tables.cpp
    static InkMeterTables TablesOf(int viewType);

    // ink_tank_view.cpp
    bool IsDetailView() const { return m_nViewType == KELV_VIEWTYPE_DETAIL; }
    int TitleId() const;
    void SetCaptions() const;
    void InitializeBattery();
    void MeasureBands();
    void EnableBatteryCaptions(bool enable) const;
    void ShowBattery(bool show);

    // ink_tank_status.cpp
    void OpenChannel();
    void SetViewStatusNotAquired(const CPrinterStatus& status);
    bool SetViewInkRemainValueControl(const CPrinterStatus& status);
    void SetViewInkRemain(const QO_PRINTER_STATUS& record);
    void FollowCartridges(const QO_PRINTER_STATUS& record);
    void FollowMeterSwitch(const QO_PRINTER_STATUS& record);
    void ShowNoLevels(const CPrinterStatus& status);
    void SetInkName() const;

    // ink_tank_chips.cpp
    static bool ChipsTellLevels();
    void SetViewCsicInfo(const CPrinterStatus& status);
    bool FillCsicText(const CString& text) const;
    void ShowWindowCsicRemainTxt(bool show) const;
    void UpdateChipButton(const CPrinterStatus& status, bool hasLevels);
    void ShowChipControl(int id, bool show) const;

    HINSTANCE m_classModule;
    std::optional<InkMeterBank> m_meters; // from Initialize on
    std::unique_ptr<CQbCmdChnl> m_channel;
    PaneButton m_csicInfoButton;
    std::optional<CBatteryCtrl> m_battery;

    InkCodes m_inkCodes{};
    std::vector<CString> m_highlightCodes; // by slot
    RedrawGuard<InkState> m_redraw;
    bool m_metersShown = false;
    bool m_chipButtonOffered = false;
    bool m_bDetailCsicGrp = false;

    bool m_suppliesOnly = false;
    int m_detailHeight = 0;
    int m_suppliesOnlyOffset = 0; // from the band's usual top to its top in that type
};

} // namespace kelv
