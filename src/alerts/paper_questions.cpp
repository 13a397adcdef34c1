#include "alerts/paper_questions.h"

#include "alerts/question_ids.h"
#include "app/application.h"
#include "app/texts.h"
#include "printer/suppressed_messages.h"
#include "progress/qoma_interface.h"
#include "ui/gdi.h"

namespace kelv {
namespace {

constexpr QuestionChoice kLeverChoices[] = {
    {.button = IDC_LEVER_RESUME, .answer = IDOK, .handler = L"OnResumeBtn"},
    {.button = IDC_LEVER_STOP, .answer = IDCANCEL, .deleteReason = kDeleteForPaperGap, .handler = L"OnStopBtn"},
};
constexpr Question kLever{.name = L"CPGapDlg",
                          .templateId = IDD_LEVER_ALERT,
                          .titleKey = nullptr,
                          .choices = kLeverChoices,
                          .foreground = Question::Foreground::Once,
                          .tracesJob = true};

constexpr QuestionChoice kScrapeChoices[] = {
    {.button = IDC_SCRAPE_RESUME, .textKey = L"BTN_PC_030", .answer = IDOK, .handler = L"OnResumeBtn"},
    {.button = IDC_SCRAPE_STOP,
     .textKey = L"BTN_PC_014",
     .answer = IDCANCEL,
     .deleteReason = kDeleteForScrape,
     .handler = L"OnStopBtn"},
};
constexpr Question kScrape{.name = L"CScrapeDlg",
                           .templateId = IDD_SCRAPE_NOTICE,
                           .titleKey = L"IDS_TITLE",
                           .choices = kScrapeChoices,
                           .tracesJob = true};

constexpr QuestionChoice kPostcardChoices[] = {
    {IDC_POSTCARD_PRINT, L"IDS_POSTCARD_PRINT", IDOK},
    {IDC_POSTCARD_STOP, L"BTN_PC_004", IDCANCEL, kDeleteForAlert},
};
constexpr Question kPostcard{.name = L"CPostcardPrintAlert",
                             .templateId = IDD_POSTCARD_ALERT,
                             .titleKey = L"IDS_TITLE",
                             .choices = kPostcardChoices,
                             .foreground = Question::Foreground::TwiceOrOnTop};

struct PostcardSide
{
    const wchar_t* keyword;
    const wchar_t* firstPicture;
    const wchar_t* secondPicture;
};
constexpr PostcardSide kMessageSide{L"PostCard", L"PostcardAlert1.png", L"PostcardAlert2.png"};
constexpr PostcardSide kAddressSide{L"PostCardAddress", L"PostcardAlertAddress1.png", L"PostcardAlertAddress2.png"};

} // namespace

CPGapDlg::CPGapDlg() : QuestionDlg(kLever) {}

void CPGapDlg::SetUp(const CNestLog&)
{
    constexpr SIZE kPictureSize{111, 88};
    constexpr int kMaxMessageLength = 510;

    const bool isOtherPosition = m_job.reason == QOM_WAIT_PGLEVER2;
    if (isOtherPosition) {
        const CString message = LoadResModuleString(IDS_LEVER_OTHER_POSITION);
        SetDlgItemTextW(m_hWnd, IDC_LEVER_MESSAGE, message.GetLength() <= kMaxMessageLength ? message : CString());
    }
    ShowPicture(m_picture, IDC_LEVER_PICTURE, kPictureSize, isOtherPosition ? L"PGAlert_2.png" : L"PGAlert_1.png");
}

CScrapeDlg::CScrapeDlg() : QuestionDlg(kScrape) {}

void CScrapeDlg::SetUp(const CNestLog& log)
{
    constexpr int kEuropeanLanguage = 4;
    const bool isEuropean = GetApp().profile.Language == kEuropeanLanguage;
    const Message message = LookUpMessage(isEuropean ? L"ScrapeReduction_EURO" : L"ScrapeReduction", log);
    SetDlgItemLocalizedText(m_hWnd, message.keyB, IDC_SCRAPE_MESSAGE);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_SCRAPE_NOAGAIN", IDC_SCRAPE_NOT_AGAIN);
}

void CScrapeDlg::EndDialog(int code)
{
    // The driver's key may not exist yet, and the user's choice is not to be dropped for that.
    if (IsTicked(IDC_SCRAPE_NOT_AGAIN))
        SuppressMessage(GetApp().baseInfo.driverName, SuppressibleMessage::PaperScrape);
    QuestionDlg::EndDialog(code);
}

CPostcardPrintAlert::CPostcardPrintAlert(Side side) : QuestionDlg(kPostcard), m_nAlertType(side) {}

void CPostcardPrintAlert::SetUp(const CNestLog& log)
{
    const PostcardSide& side = m_nAlertType == Side::Address ? kAddressSide : kMessageSide;
    const Message message = LookUpMessage(side.keyword, log);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_POSTCARD_TITLE", IDC_POSTCARD_TITLE);
    SetDlgItemLocalizedText(m_hWnd, message.keyA, IDC_POSTCARD_MESSAGE);
    SetDlgItemLocalizedText(m_hWnd, message.keyB, IDC_POSTCARD_MESSAGE2);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_POSTCARD_WARNING", IDC_POSTCARD_WARNING);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_SCRAPE_NOAGAIN", IDC_POSTCARD_NOT_AGAIN);
    if (!HasText(IDC_POSTCARD_PRINT))
        SetDlgItemLocalizedText(m_hWnd, L"BTN_PC_010", IDC_POSTCARD_PRINT);

    ShowCard(m_firstPicture, IDC_POSTCARD_PICTURE, side.firstPicture);
    if (::GetDlgItem(m_hWnd, IDC_POSTCARD_MESSAGE2))
        ShowCard(m_secondPicture, IDC_POSTCARD_PICTURE2, side.secondPicture);
}

// Where large fonts have made the control a tenth wider than the picture, the picture grows with it.
void CPostcardPrintAlert::ShowCard(CPictureCtrl& picture, int controlId, const CString& fileName)
{
    constexpr SIZE kPictureSize{200, 150};
    constexpr int kStretchFromWidth = kPictureSize.cx * 11 / 10;

    if (RECT room{}; ::GetWindowRect(::GetDlgItem(m_hWnd, controlId), &room) && Width(room) >= kStretchFromWidth)
        picture.m_stretchSize = {Width(room), Height(room)};
    ShowPicture(picture, controlId, kPictureSize, fileName);
}

void CPostcardPrintAlert::EndDialog(int code)
{
    if (IsTicked(IDC_POSTCARD_NOT_AGAIN)) {
        const CNestLog log(L"CPostcardPrintAlert::EndDialog");
        SuppressMessage(GetApp().baseInfo.driverName, SuppressibleMessage::Postcard, SuppressionKey::OpenElseNew, &log);
    }
    QuestionDlg::EndDialog(code);
}

} // namespace kelv
