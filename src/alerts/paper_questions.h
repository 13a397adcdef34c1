// The notices about a waiting job's paper. Each ends with IDOK to go on, or has the job deleted and ends with IDCANCEL.
#pragma once

#include "alerts/question_dlg.h"
#include "ui/picture_ctrl.h"

namespace kelv {

// Asks the user to move the paper-gap lever; the job's wait reason says which way.
class CPGapDlg final : public QuestionDlg
{
public:
    CPGapDlg();

private:
    void SetUp(const CNestLog& log) override;

    CPictureCtrl m_picture;
};

// Says that the print head may scrape the paper. However it ends, it stores a ticked "do not show again".
class CScrapeDlg final : public QuestionDlg
{
public:
    CScrapeDlg();

    void EndDialog(int code) override;

private:
    void SetUp(const CNestLog& log) override;
};

// Shows how to load postcards. However it ends, it stores a ticked "do not show again".
class CPostcardPrintAlert final : public QuestionDlg
{
public:
    enum class Side { Message = 1, Address = 2 };

    explicit CPostcardPrintAlert(Side side);

    void EndDialog(int code) override;

private:
    void SetUp(const CNestLog& log) override;
    void ShowCard(CPictureCtrl& picture, int controlId, const CString& fileName);

    Side m_nAlertType;
    CPictureCtrl m_firstPicture;
    CPictureCtrl m_secondPicture;
};

} // namespace kelv
