// The questions about how a waiting job is to use black ink.
#pragma once

#include "alerts/question_dlg.h"
#include "modeldata/error_info.h"
#include "status/status_numbers.h"

namespace kelv {

// Its end code is an InkSaveAnswer. Whatever ends it unanswered counts as "no", and so does a text that is missing.
class InkSaveQuestion : public QuestionDlg
{
protected:
    InkSaveQuestion(const Question& question, const wchar_t* keyword, int messageId);

private:
    void SetUp(const CNestLog& log) override;

    const wchar_t* m_keyword;
    int m_messageId;
};

// Asks whether to mix black from the colours: yes, no, or always no.
class CInkSave final : public InkSaveQuestion
{
public:
    CInkSave();
};

// The same with: yes, no, or yes for the rest of the day.
class CSelectiveInkSave final : public InkSaveQuestion
{
public:
    CSelectiveInkSave();
};

// Says that the job cannot be printed in colour. IDCANCEL: the caller is to stop it; IDOK_ABORT: the wait is over.
class CBkPrintModeDlg final : public QuestionDlg
{
public:
    CBkPrintModeDlg();

private:
    void SetUp(const CNestLog& log) override;
};

// The same with a button that prints the job in black, which gives IDOK.
class CBkPrintModeDlgC2 final : public QuestionDlg
{
public:
    enum class Mode { BlackPrint, BlackAlone };

    CBkPrintModeDlgC2(Mode mode, StatusNumber printerStatus);

    void EnablePrintBtn(bool enable);

private:
    void SetUp(const CNestLog& log) override;

    Mode m_mode;
    StatusNumber m_printerStatus;
};

// The keys of a message about printing in black, in the wording of the model's region; empty when it has none.
MessageKeys LookUpBlackPrintMessage(BlackPrintMessage kind);

} // namespace kelv
