#pragma once

#include "statuswindow/panes/pane_controls.h"
#include "statuswindow/panes/view_base.h"
#include "ui/window_subclass.h"

#include <vector>

namespace kelv {

// The keys of a tip's text and of its help topic's number.
struct TipItem
{
    CString textKey;
    CString helpKey;
};

// Bits for CTipView::UpdateConditionTips.
enum TipCondition : unsigned { kTipInkLow = 0x1, kTipNonGenuine = 0x2, kTipNonGenuine2 = 0x4 };

// The bottom band of the progress types: their buttons, and a tip that changes every 15 seconds.
class CTipView : public CViewBase
{
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr int kTicksPerTip = 5;

    bool Initialize(HWND dialog, HINSTANCE resources) override;
    void Terminate() override;
    bool EnableWindow(bool enable) override;
    bool ShowWindow(bool show) override;
    SIZE GetViewSize() const override;
    void SetViewPos(int x, int y) override;
    void SetViewStatus(const CPrinterStatus&, const CProgressInfo&) override {}
    void DrawItem(UINT controlId, const DRAWITEMSTRUCT& item) override;

    bool IsTipShown() const { return m_tipShown; }
    void SetTipShown(bool shown);
    // Whether the ink tank pane is shown. It takes effect at the next layout.
    void InformInktankState(bool shown) { m_bInformedInktankState = shown; }

    void ChangeNextTip();
    CString GetTipString() const;
    // The current tip's help topic; 0 without a tip.
    int GetCurrentTipNumber() const;
    // Adds the tips of the conditions that hold, and removes those of the others.
    void UpdateConditionTips(unsigned conditions);

    // Decimal, or hexadecimal after "0x"; 0 for what is neither.
    static int ParseHelpNumber(const CString& text);

private:
    void LoadTips();
    TipItem CurrentTip() const;
    void ShowCurrentTip();
    bool HasOwnButtonRow() const;
    LRESULT TipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    PaneButton m_queue;
    PaneButton m_switch;
    PaneButton m_more;
    UniqueIcon m_icon;
    std::vector<TipItem> m_tips;
    int m_iNowIndex = -1;
    int m_countdown = kTicksPerTip;
    unsigned m_conditionsWithTips = 0;
    unsigned m_conditions = 0;
    int m_isWinEditTop = 0; // the height of the buttons above the tip
    int m_buttonLift = 0;   // how far the buttons stand above their place in the band
    bool m_tipShown = false;
    bool m_bInformedInktankState = false;
    WindowTimer m_timer{kTimerId};
    WindowSubclass m_subclass;
};

} // namespace kelv
