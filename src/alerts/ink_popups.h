// The pop-ups that take the status window's place while the printer has stopped for want of ink.
#pragma once

#include "alerts/job_stop.h"
#include "ui/base_dlg.h"
#include "ui/window_subclass.h"
#include "usage/usage_counters.h"

namespace kelv {

struct InkPopupRequest
{
    StalledJob job;
    CString inkText; // The cartridges concerned, one to a line.
    bool offersStop;
};

// Two texts, and the buttons Replace, Stop and Close; only the last one ends it. DoModal gives IDOK for Close, IDCANCEL
// for the close box, or what DestroyWindow was given. An object serves one DoModal.
class InkPopupDlg : public CBaseDlg
{
public:
    INT_PTR DoModal() override;

    // Ends the pop-up.
    void DestroyWindow(int code);
    // Hides the button.
    void DisableStopBtn();

protected:
    struct Kind
    {
        const wchar_t* name; // In the trace.
        UINT templateId;
        DetailCounter replaceCounter;
        DetailCounter stopCounter;
        DetailCounter closeCounter;
        bool trustsRemoteChannel; // See JobStop.
        bool tracesEndDialog;
    };

    InkPopupDlg(const Kind& kind, const InkPopupRequest& request);

    // Sets the title and the messages.
    virtual void SetTexts() = 0;
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    // The text of that key, with the cartridges in place of "%ink%".
    CString TextWithInks(const CString& key) const;

    InkPopupRequest m_request;

private:
    void OnInitDialog();
    bool OnCommand(int id);
    void OnReplaceBtn();
    void OnStopBtn();
    void OnQbSendRev(int channelHandle, int result);
    void EndDialog(int code);

    Kind m_kind;
    JobStop m_stop;
    WindowTimer m_foregroundTimer{2125};
};

// The pop-up that offers to print in black when a colour is out or, with `oneBlack`, one of two blacks.
class CBkPrintModeDlgApop final : public InkPopupDlg
{
public:
    CBkPrintModeDlgApop(const InkPopupRequest& request, bool oneBlack);

private:
    void SetTexts() override;

    bool m_oneBlack;
};

// The pop-up that says that there is too little ink to fill the print head for the first time.
class CInitialFillDlg final : public InkPopupDlg
{
public:
    explicit CInitialFillDlg(const InkPopupRequest& request);

private:
    void SetTexts() override;
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace kelv
