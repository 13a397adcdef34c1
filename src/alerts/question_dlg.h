#pragma once

#include "alerts/base_wait_dlg.h"
#include "common/trace_log.h"
#include "usage/usage_counters.h"

#include <optional>
#include <span>

namespace kelv {

class CPictureCtrl;

// A button of a question, and what it does.
struct QuestionChoice
{
    int button;
    const wchar_t* textKey;         // Null: the template's text stays.
    std::optional<int> answer;      // Nothing: the dialog stays open until the meter reports.
    std::uint32_t deleteReason = 0; // Not 0: the job is deleted.
    std::optional<DetailCounter> counter{};
    const wchar_t* handler = nullptr; // Not null: the click is traced in a scope of this name after the dialog's.
};

// The end codes of a question that the user has not answered.
struct QuestionEndings
{
    int noMeter = IDOK;
    int noWait = IDOK; // The wait was over before the dialog opened.
    int jobStatus = IDCANCEL;
    int newWait = IDOK;
    std::optional<int> closed{}; // Nothing: it cannot be closed.
};

struct Question
{
    enum class Foreground {
        Once,
        Twice,        // See ComeForwardLater.
        TwiceOrOnTop, // Refused the foreground, it stays above all other windows.
    };

    const wchar_t* name; // In the trace.
    UINT templateId;
    const wchar_t* titleKey; // Null: the template's title stays.
    std::span<const QuestionChoice> choices;
    QuestionEndings endings{};
    Foreground foreground = Foreground::Twice;
    bool tracesJob = false;   // DoModal traces the meter and the job.
    bool tracesStart = false; // OnInitDialog traces that it runs.
};

// An alert that does not look at the printer: it ends on an answer, or when the job moves on. A derived class names its
// Question, which must outlive it, and fills in the message and the pictures.
class QuestionDlg : public CBaseWaitDlg
{
public:
    int DoModal(const WaitingJob& job) override;
    using CBaseWaitDlg::DoModal;

protected:
    explicit QuestionDlg(const Question& question);

    // Runs when the title and the buttons have their texts, before the dialog is shown, in the scope of OnInitDialog.
    // It may end the dialog.
    virtual void SetUp(const CNestLog& log) = 0;

    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnInitDialog() override;
    void OnProgressIFWait(WPARAM wParam, LPARAM lParam) override;

    struct Message
    {
        CString keyA;
        CString keyB;
    };
    // The model's pop-up entry of that name; empty keys, and `failure` in the trace, when it has none.
    static Message
    LookUpMessage(const CString& keyword, const CNestLog& log,
                  const wchar_t* failure = L"JudgeRtlRightReading::GetBeforePrintMessageString Err \r\n");
    // Shows a file of the image folder, which has that size.
    void ShowPicture(CPictureCtrl& picture, int controlId, SIZE size, const CString& fileName);
    bool IsTicked(int checkBoxId) const;
    bool HasText(int controlId) const;

    const Question& m_question;

private:
    bool OnCommand(int id) override;
    void OnProgressIFStatus() override;
    void OnResultQBStChannel() override {}
    void OnResultQBStatus(int) override {}
    void Present();
};

} // namespace kelv
