#pragma once

#include "platform/sync.h"
#include "platform/thread.h"
#include "status/status_record.h"
#include "support/content_loader.h"
#include "support/inquiry_dlg.h"
#include "ui/base_dlg.h"

#include <atomic>

namespace kelv {

// What help is wanted for.
struct Problem
{
    QO_PRINTER_STATUS status{};
    StatusNumber statusNo = StatusNumber::None;
    CString region{};
    CString modelProfile{};
};

// Finds the best help for a status of the process's printer and opens it: the support-content program, a video, the
// support page or the manual. The object is the dialog that asks the user to wait while a worker searches. It serves
// one run.
class CProblemSolve final : public CBaseDlg
{
public:
    explicit CProblemSolve(HWND owner);
    ~CProblemSolve() override;

    // Without this only the manual is offered.
    void Initialize(Problem problem);

    using CBaseDlg::DoModal;
    // With the flag, the support page that the model's profile names comes before any other.
    void DoModal(bool useModelSupportUrl);

private:
    // What the wait ends with: the lParam of the command PS_CMD_END.
    static constexpr WORD PS_CMD_END = 2024;
    enum WaitResult : int {
        PS_RESULT_SUPPORTPAGE = 2025,
        PS_RESULT_VIDEO = 2026,
        PS_RESULT_MANUAL = 2027,
        PS_RESULT_MNS = 2028, // The support-content program has taken over.
    };

    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitDialog();
    void OfferPromotion(const CString& printerName) const;
    void OfferHelp(InquireMode best, bool useModelSupportUrl) const;

    // The worker.
    void CallProblemSolveThread();
    WaitResult WendraMainLogic();
    bool StartSupportProgram() const;
    bool ProvideContent();
    bool IsLatestXml();
    bool IsExistYoutubeContent();

    // Empty unless the content names a web page.
    CString ContentLink(InquireMode kind) const;
    void ExecBrowser(InquireMode choice, bool useModelSupportUrl) const;

    Problem m_problem;
    bool m_bInitialize = false;
    // The worker's, until it has ended the dialog.
    CLoadContentXml m_content;
    Event m_timeUp;
    Event m_stop;
    std::atomic<bool> m_isProvidingContent = false;
    Thread m_worker;
};

} // namespace kelv
