/*
 * Defines the black-ink questions as constant tables and fills their windows with the texts that
 * depend on the printer model. A table names the buttons with their end codes, and the codes for
 * the endings that no button caused; each constructor hands its table to QuestionDlg. The SetUp
 * overrides then look up the message, and may disable a button or end the question at once. The
 * end code is an InkSaveAnswer for two of the questions and a dialog code for the other two, so a
 * caller has to read it by the question it asked.
 */
#include "alerts/ink_questions.h"

#include "alerts/question_ids.h"
#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "progress/progress_meter.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr QuestionChoice Offer(int button, const wchar_t* textKey, InkSaveAnswer answer, DetailCounter counter)
{
    return {.button = button, .textKey = textKey, .answer = static_cast<int>(answer), .counter = counter};
}

// Gives one code to the endings without a button, so that an unanswered question means the same
// however it came to end.
constexpr QuestionEndings AllMeaning(InkSaveAnswer answer)
{
    const int code = static_cast<int>(answer);
    return {.noMeter = code, .noWait = code, .jobStatus = code, .newWait = code, .closed = code};
}

using enum InkSaveAnswer;
using enum DetailCounter;

constexpr QuestionChoice kInkSaveChoices[] = {
    Offer(IDC_INK_SAVE_YES, L"IDS_BKIS_BUTTON_YES", SaveBlack, InkSaveFirstAnswer),
    Offer(IDC_INK_SAVE_NO, L"IDS_BKIS_BUTTON_NO", ContinueAndAskAgain, InkSaveSecondAnswer),
    Offer(IDC_INK_SAVE_NEVER, L"IDS_BKIS_BUTTON_ALWAYSNO", ContinueAndStopAsking, InkSaveThirdAnswer),
};
// An unanswered question gives ContinueAndAskAgain and not ContinueAndStopAsking: only the third
// button may silence later questions.
constexpr Question kInkSave{.name = L"CInkSave",
                            .templateId = IDD_INK_SAVE,
                            .titleKey = L"IDS_TITLE",
                            .choices = kInkSaveChoices,
                            .endings = AllMeaning(ContinueAndAskAgain),
                            .tracesStart = true};

constexpr QuestionChoice kSelectiveChoices[] = {
    Offer(IDC_SELECTIVE_YES, L"IDS_BKIS_BUTTON_YES", CompositeOn, SelectiveInkSaveFirstAnswer),
    Offer(IDC_SELECTIVE_NO, L"IDS_BKIS_BUTTON_NO", CompositeOff, SelectiveInkSaveSecondAnswer),
    Offer(IDC_SELECTIVE_TODAY, L"IDS_BKIS_BUTTON_YES_ONLYTODAY", CompositeOnForToday, SelectiveInkSaveThirdAnswer),
};
constexpr Question kSelective{.name = L"CSelectiveInkSave",
                              .templateId = IDD_SELECTIVE_INK_SAVE,
                              .titleKey = L"IDS_TITLE",
                              .choices = kSelectiveChoices,
                              .endings = AllMeaning(CompositeOff),
                              .tracesStart = true};

// Without a meter, or when closed, the code is IDCANCEL, the same as the Stop button's. The other
// three endings give IDOK_ABORT, so that the caller can tell them from a wish to stop the job.
constexpr QuestionEndings kBlackModeEndings{
    .noMeter = IDCANCEL, .noWait = IDOK_ABORT, .jobStatus = IDOK_ABORT, .newWait = IDOK_ABORT, .closed = IDCANCEL};

constexpr QuestionChoice kStopOnly[] = {{IDC_BLACK_MODE_STOP, L"IDS_BPMSTOP_BTN", IDCANCEL}};
constexpr Question kBlackModeNotice{L"CBkPrintModeDlg", IDD_BLACK_MODE_NOTICE, L"IDS_TITLE", kStopOnly,
                                    kBlackModeEndings};

// The Print button has no text key here because its label depends on the mode; SetUp puts it in.
constexpr QuestionChoice kStopOrPrint[] = {
    {.button = IDC_BLACK_MODE_STOP, .textKey = L"IDS_BPMSTOP_BTN", .answer = IDCANCEL, .counter = BlackModeC2Stop},
    {.button = IDC_BLACK_MODE_PRINT, .textKey = nullptr, .answer = IDOK, .counter = BlackModeC2Print},
};
constexpr Question kBlackModeQuestion{L"CBkPrintModeDlgC2", IDD_BLACK_MODE_QUESTION, L"IDS_TITLE", kStopOrPrint,
                                      kBlackModeEndings};

} // namespace

// The keyword is kept as a pointer and has to outlive the dialog, as the string literals passed
// below do.
InkSaveQuestion::InkSaveQuestion(const Question& question, const wchar_t* keyword, int messageId)
    : QuestionDlg(question), m_keyword(keyword), m_messageId(messageId)
{
}

void InkSaveQuestion::SetUp(const CNestLog& log)
{
    SetDlgItemLocalizedText(m_hWnd, LookUpMessage(m_keyword, log).keyA, m_messageId);
    // Reads the texts back from the window, so the button labels must be in place before SetUp
    // runs. A single empty text ends the question with the noWait code: ContinueAndAskAgain for
    // CInkSave, CompositeOff for CSelectiveInkSave.
    const auto hasText = [this](const QuestionChoice& choice) { return HasText(choice.button); };
    if (!HasText(m_messageId) || !std::ranges::all_of(m_question.choices, hasText))
        EndDialog(m_question.endings.noWait);
}

CInkSave::CInkSave() : InkSaveQuestion(kInkSave, L"BkInkSave", IDC_INK_SAVE_MESSAGE) {}

CSelectiveInkSave::CSelectiveInkSave() : InkSaveQuestion(kSelective, L"SelectiveBkInkSave", IDC_SELECTIVE_MESSAGE) {}

CBkPrintModeDlg::CBkPrintModeDlg() : QuestionDlg(kBlackModeNotice) {}

void CBkPrintModeDlg::SetUp(const CNestLog&)
{
    SetDlgItemLocalizedText(m_hWnd, LookUpBlackPrintMessage(BlackPrintMessage::BlackPrintC1).textB,
                            IDC_BLACK_MODE_NOTICE_MESSAGE);
    // Counts the showing of the notice; its one button has no counter in kStopOnly.
    DetailCounters().Increment(BlackModeDialog);
}

CBkPrintModeDlgC2::CBkPrintModeDlgC2(Mode mode, StatusNumber printerStatus)
    : QuestionDlg(kBlackModeQuestion), m_mode(mode), m_printerStatus(printerStatus)
{
}

// Works only while the window exists, as the button is looked up in m_hWnd.
void CBkPrintModeDlgC2::EnablePrintBtn(bool enable)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_BLACK_MODE_PRINT), enable);
}

void CBkPrintModeDlgC2::SetUp(const CNestLog&)
{
    const bool isAlone = m_mode == Mode::BlackAlone;
    SetDlgItemLocalizedText(m_hWnd, isAlone ? L"IDS_ONEBLACKPRINT_BTN" : L"IDS_BPMPRINT_BTN", IDC_BLACK_MODE_PRINT);
    // This is the status given to the constructor. A later change reaches the button only through
    // EnablePrintBtn.
    if (m_printerStatus == StatusNumber::ReplaceColorInk)
        EnablePrintBtn(false);
    const auto kind = isAlone ? BlackPrintMessage::OneBlackC2 : BlackPrintMessage::BlackPrintC2;
    SetDlgItemLocalizedText(m_hWnd, LookUpBlackPrintMessage(kind).textB, IDC_BLACK_MODE_QUESTION_MESSAGE);
}

MessageKeys LookUpBlackPrintMessage(BlackPrintMessage kind)
{
    // The one-black messages take no region. With LoadingLanguage 1, BlackPrintC1 is looked up
    // under kRegionA but OneBlackC2 under an empty region, as both are with any other language.
    const bool isOneBlack = kind == BlackPrintMessage::OneBlackApop || kind == BlackPrintMessage::OneBlackC2;
    const CString region = GetApp().profile.LoadingLanguage == 1 && !isOneBlack ? kRegionA : L"";
    const CLoadDependXml* const xml = GetApp().XmlData();
    // Absent model data and data without this message end alike, with a trace line and empty keys.
    if (const auto keys = xml ? xml->GetBlackPrintMessageString(region, kind) : std::nullopt)
        return *keys;
    CNestLog(L"LookUpBlackPrintMessage").Write(L"OnInitDialog::GetBlackPrintMessageString Err \r\n");
    return {};
}

} // namespace kelv
