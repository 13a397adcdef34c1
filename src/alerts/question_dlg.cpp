#include "alerts/question_dlg.h"

#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "progress/progress_meter.h"
#include "ui/picture_ctrl.h"

#include <algorithm>
#include <optional>

namespace kelv {

QuestionDlg::QuestionDlg(const Question& question) : CBaseWaitDlg(question.templateId), m_question(question) {}

int QuestionDlg::DoModal(const WaitingJob& job)
{
    std::optional<CNestLog> log;
    if (m_question.tracesJob) {
        log.emplace(m_question.name);
        log->Write(L"pProgressIF = %#x\n", job.meter);
        log->Write(L"dwJobId = 0x%08X\n", job.jobId);
    }
    return job.meter ? CBaseWaitDlg::DoModal(job) : m_question.endings.noMeter;
}

INT_PTR QuestionDlg::WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CLOSE || !m_question.endings.closed)
        return CBaseWaitDlg::WindowProc(dialog, message, wParam, lParam);
    EndDialog(*m_question.endings.closed);
    return TRUE;
}

bool QuestionDlg::OnInitDialog()
{
    const CString scope = FormatText(L"%s::OnInitDialog", m_question.name);
    const CNestLog log(scope);
    if (m_question.tracesStart)
        log.Write(L"%s::OnInitDialog() \r\n", m_question.name);
    TakeOverNotices();
    if (m_job.meter->GetWaitReason() == 0) {
        EndDialog(m_question.endings.noWait);
        return false;
    }

    if (m_question.titleKey)
        SetWindowTextW(m_hWnd, GetLocalizedString(m_question.titleKey));
    for (const QuestionChoice& choice : m_question.choices) {
        if (choice.textKey)
            SetDlgItemLocalizedText(m_hWnd, choice.textKey, choice.button);
    }
    SetUp(log);
    if (HasEnded())
        return false;
    Present();
    return true;
}

void QuestionDlg::Present()
{
    ShowInFront();
    if (m_question.foreground == Question::Foreground::TwiceOrOnTop && !SetForegroundWindow(m_hWnd))
        SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    if (m_question.foreground != Question::Foreground::Once)
        ComeForwardLater();
}

bool QuestionDlg::OnCommand(int id)
{
    const auto choice = std::ranges::find(m_question.choices, id, &QuestionChoice::button);
    if (choice == m_question.choices.end())
        return false;

    const CString scope =
        choice->handler ? FormatText(L"%s::%s", m_question.name, choice->handler) : CString(m_question.name);
    const CNestLog log(scope);
    for (const QuestionChoice& each : m_question.choices)
        DisableControls({each.button});
    if (choice->deleteReason != 0) {
        m_job.meter->CancelJob(m_job.jobId, choice->deleteReason);
        log.Write(L"After m_pProgressIFTask->CancelJob()\n");
    }
    if (const auto answer = choice->answer)
        EndDialog(*answer);
    if (const auto counter = choice->counter)
        DetailCounters().Increment(*counter);
    return true;
}

void QuestionDlg::OnProgressIFStatus()
{
    EndDialog(m_question.endings.jobStatus);
}

void QuestionDlg::OnProgressIFWait(WPARAM wParam, LPARAM lParam)
{
    if (m_forwardTarget)
        PostMessageW(m_forwardTarget, WM_PROGRESSIF_WAIT, wParam, lParam);
    EndDialog(m_question.endings.newWait);
}

QuestionDlg::Message QuestionDlg::LookUpMessage(const CString& keyword, const CNestLog& log, const wchar_t* failure)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    if (const auto keys = xml ? xml->GetBeforePrintMessageString(keyword) : std::nullopt)
        return {keys->textA, keys->textB};
    log.Write(failure);
    return {};
}

void QuestionDlg::ShowPicture(CPictureCtrl& picture, int controlId, SIZE size, const CString& fileName)
{
    const HWND control = ::GetDlgItem(m_hWnd, controlId);
    if (!control)
        return;
    picture.Subclass(control);
    picture.m_imageSize = size;
    picture.SetFolder(GetApp().GetImageFolder());
    picture.SetImagePath(fileName);
    ::EnableWindow(control, TRUE);
    ::ShowWindow(control, SW_SHOW);
}

bool QuestionDlg::IsTicked(int checkBoxId) const
{
    return IsDlgButtonChecked(m_hWnd, checkBoxId) == BST_CHECKED;
}

bool QuestionDlg::HasText(int controlId) const
{
    return GetWindowTextLengthW(::GetDlgItem(m_hWnd, controlId)) > 0;
}

} // namespace kelv
