#pragma once

#include "alerts/waiting_job.h"
#include "status/status_info.h"
#include "ui/base_dlg.h"
#include "ui/window_subclass.h"

#include <initializer_list>
#include <memory>

namespace kelv {

class CQbStatChannel;

// The base of the alerts that are open while a print job waits. It takes the meter's notices in place of the status
// window, ends when the job moves on, and can have the printer's status read once. An object serves one DoModal.
class CBaseWaitDlg : public CBaseLoopDlg
{
public:
    enum class Reader { None, OneStatus };

    explicit CBaseWaitDlg(UINT templateId, Reader reader = Reader::None);
    ~CBaseWaitDlg() override;

    // The code of the last EndDialog. IDOK, without a window, when there is no meter, name or job, or the reader has no
    // channel.
    virtual int DoModal(const WaitingJob& job);
    using CBaseLoopDlg::DoModal;

    // Hands the meter's notices back and waits for the readers.
    void EndDialog(int code) override;

    HWND m_forwardTarget = nullptr; // Gets a wait notice that arrives while the alert is open.

protected:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    // False when the dialog has ended already. An override calls this first.
    virtual bool OnInitDialog();
    // False for a command that the alert does not have.
    virtual bool OnCommand(int id);
    virtual void OnProgressIFStatus();
    virtual void OnProgressIFWait(WPARAM wParam, LPARAM lParam);
    // The readers' notices. None arrives once the dialog has been ended.
    virtual void OnResultQBDeviceID() {}
    virtual void OnResultQBStChannel();
    virtual void OnResultQBStatus(int result) = 0;
    // Stops the reader. An override stops its own too; it may be called more than once.
    virtual void DeleteObj();

    // Makes this the meter's notice window, until the dialog ends.
    void TakeOverNotices();
    bool HasEnded() const { return m_hasEnded; }
    // Tells m_forwardTarget which pop-up stands in for it now: this dialog's window, or null as it closes.
    void RegisterPopUp(HWND window) const;

    // Gives a control the model's message of that name. Without one, the control keeps the template's text. With a
    // trace scope, the message's keys are traced in it.
    void SetPopUpMsgStr(const CString& keyword, int controlId, const wchar_t* traceScope = nullptr);
    void ShowInFront();
    // Once more in a moment, since the printing program often takes the foreground back.
    void ComeForwardLater();
    void DisableControls(std::initializer_list<int> ids);
    // Has the job deleted, and ends with IDCANCEL.
    void StopJob(std::uint32_t deleteReason);

    WaitingJob m_job;
    CStatusInfo m_statusInfo;
    std::unique_ptr<CQbStatChannel> m_statusReader; // With Reader::OneStatus, until the dialog ends.

private:
    bool OpenReader();
    void OnReaderNotice(UINT message, int result);
    void Release();

    Reader m_reader;
    HWND m_savedNoticeWindow = nullptr;
    WindowTimer m_foregroundTimer{2125};
    bool m_hasEnded = false;
};

} // namespace kelv
