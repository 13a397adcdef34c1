#include "alerts/printer_alerts.h"

#include "alerts/watched_alert_ids.h"
#include "common/trace_log.h"
#include "progress/qoma_interface.h"

namespace kelv {
namespace {

using Record = QO_PRINTER_STATUS;
using Source = WatchedAlert::Source;
using Failures = WatchedAlert::Failures;
using EntryTrace = WatchedAlert::EntryTrace;

constexpr WatchedAlert::Button kContinue{IDOK, IDOK, L"OnContinueBtn"};
constexpr WatchedAlert::Button kResume{IDOK, IDOK, L"OnResumeBtn"};
constexpr WatchedAlert::Button kStop{IDCANCEL, IDCANCEL, L"OnStopBtn"};
constexpr WatchedAlert::Caption kContinueCaption{IDOK, L"IDS_INK_CONTINUE"};
constexpr WatchedAlert::Caption kStopCaption{IDCANCEL, L"IDS_INK_CANCEL"};

constexpr WatchedAlert::FailureTrace kRollPaperShortReplyTrace{
    .borne = L"CRollPaperAlertDlg::Status(Bin)/Registry Not Found Retry %d\n",
    .last = L"CRollPaperAlertDlg::Status(Bin)/Registry Not Found Retry Limit Out%d\n"};

bool HasRollPaperAlert(const Record& record)
{
    return record.rollPaperAlert;
}

} // namespace

CAsfTrayAlertDlg2::CAsfTrayAlertDlg2()
    : WatchedAlertDlg({
          .name = L"CAsfTrayAlertDlg2",
          .templateId = IDD_FEEDER_TRAY_ALERT,
          .message = L"TrayPositionAlert2",
          .messageControl = IDC_FEEDER_TRAY_MESSAGE,
          .captions = {kContinueCaption, kStopCaption},
          .buttons = {kContinue, kStop},
          .deleteReason = kDeleteForTray,
          .failureTrace = {.borne = L"CAsfTrayAlertDlg2::OnResultQBStatus Retry Count = %d\n"},
          .isRaised = [](const Record& record) { return record.feederTrayAlert; },
          .comesForwardLater = true,
          .counter = DetailCounter::RearFeederAlert,
          .subject = L"Asf tray",
          .tracesDestruction = true,
      })
{
}

CCdDvdTrayAlertDlg2::CCdDvdTrayAlertDlg2()
    : WatchedAlertDlg({
          .name = L"CCdDvdTrayAlertDlg2",
          .templateId = IDD_DISC_TRAY_ALERT,
          .message = L"TrayPositionAlert1",
          .messageControl = IDC_DISC_TRAY_MESSAGE,
          .captions = {kContinueCaption, kStopCaption},
          .buttons = {kContinue, kStop},
          .deleteReason = kDeleteForTray,
          .failureTrace = {.borne = L"CCdDvdTrayAlertDlg2::OnResultQBStatus Retry Count = %d\n"},
          .isRaised = [](const Record& record) { return record.discTrayOrRollAlert; },
          .comesForwardLater = true,
          .counter = DetailCounter::DiscTrayAlert,
          .subject = L"CD/DVD tray",
          .tracesDestruction = true,
      })
{
}

CRollPaperAlertDlg2::CRollPaperAlertDlg2()
    : WatchedAlertDlg({
          .name = L"CRollPaperAlertDlg2",
          .templateId = IDD_ROLL_PAPER_ALERT,
          .message = L"RollPaperAlert",
          .messageControl = IDC_ROLL_PAPER_MESSAGE,
          .captions = {kStopCaption},
          .buttons = {kContinue, kStop},
          .deleteReason = kDeleteForRollPaper,
          .failureTrace = {.borne = L"CRollPaperAlertDlg2::OnResultQBStatus Retry Count = %d\n"},
          .isRaised = HasRollPaperAlert,
          .counter = DetailCounter::RollPaperAlert,
          .subject = L"roll paper",
          .tracesDestruction = true,
          .tracesSteps = true,
      })
{
}

CPwAlertDlg::CPwAlertDlg()
    : WatchedAlertDlg({
          .name = L"CPwAlertDlg",
          .templateId = IDD_WIDTH_SENSOR_ALERT,
          .message = L"PwSensorCheckAlert",
          .messageControl = IDC_WIDTH_SENSOR_MESSAGE,
          .captions = {kStopCaption},
          .buttons = {kStop},
          .alsoDisabled = {IDC_WIDTH_SENSOR_STOP},
          .deleteReason = kDeleteForPaperWidthSensor,
          .failures = Failures::FourthWhileHiddenEnds,
          .isRaised = [](const Record& record) { return (record.bodyInfo & Record::kPaperWidthSensorOn) == 0; },
          .entryTrace = EntryTrace::None,
          .periodTrace = PeriodTrace::None,
          .tracesStoredKey = false,
          .announcesReading = false,
          .clearedTrace = nullptr,
          .undecodedTrace = nullptr,
          .parameterError = nullptr,
      })
{
}

CReelWaitDlg::CReelWaitDlg()
    : WatchedAlertDlg({
          .name = L"CReelWaitDlg",
          .templateId = IDD_REEL_ALERT,
          .message = L"ReelAlert",
          .messageControl = IDC_REEL_MESSAGE,
          .captions = {kContinueCaption, kStopCaption},
          .buttons = {kResume, kStop},
          .alsoDisabled = {IDC_REEL_RESUME, IDC_REEL_STOP},
          .deleteReason = kDeleteForReel,
          .source = Source::FirstReply,
          .isRaised = [](const Record& record) { return (record.bodyInfo & Record::kReelAlert) != 0; },
          .entryTrace = EntryTrace::None,
          .periodTrace = PeriodTrace::None,
          .announcesReading = false,
          .clearedTrace = nullptr,
          .undecodedTrace = nullptr,
          .parameterError = nullptr,
      })
{
}

CMediaCheckAlertDlg::CMediaCheckAlertDlg()
    : WatchedAlertDlg({
          .name = L"CMediaCheckAlertDlg",
          .templateId = IDD_MEDIA_CHECK_ALERT,
          .message = L"MediaCheckAlert",
          .messageControl = IDC_MEDIA_CHECK_MESSAGE,
          .captions = {{IDOK, L"IDS_INK_RETRY"}, {IDIGNORE, L"IDS_INK_IGNORE"}, kStopCaption},
          .buttons = {kContinue, {IDC_MEDIA_CHECK_CONTINUE, IDOK, L"OnContinueBtn"}, kStop},
          .deleteReason = kDeleteForMediaCheck,
          .source = Source::FirstReply,
          .isRaised = [](const Record&) { return true; },
          .endsWithoutStatus = true,
          .entryTrace = EntryTrace::None,
          .periodTrace = PeriodTrace::None,
          .announcesReading = false,
          .clearedTrace = nullptr,
          .undecodedTrace = nullptr,
          .parameterError = nullptr,
      })
{
}

CInkSetDlg::CInkSetDlg()
    : WatchedAlertDlg({
          .name = L"CInkSetDlg",
          .templateId = IDD_INK_SET_ALERT,
          .message = L"InkSetErr",
          .messageControl = IDC_INK_SET_MESSAGE,
          .captions = {kStopCaption},
          .buttons = {kContinue,
                      {IDC_INK_SET_RESUME, IDOK, L"OnResumeBtn"},
                      {IDC_INK_SET_STOP, IDCANCEL, L"OnStopBtn"}},
          .alsoDisabled = {IDCANCEL, IDC_INK_SELECT_RESUME, IDC_INK_SELECT_STOP},
          .deleteReason = kDeleteForInkSet,
          .failures = Failures::Ignored,
          .shownAtOnce = true,
          .periodTrace = PeriodTrace::Plain,
      })
{
}

CInkSetDlg2::CInkSetDlg2()
    : WatchedAlertDlg({
          .name = L"CInkSetDlg2",
          .templateId = IDD_INK_SET_ALERT,
          .buttons = {{IDC_INK_SET_RESUME, IDOK, L"OnResumeBtn"}, {IDC_INK_SET_STOP, IDCANCEL, L"OnStopBtn"}},
          .alsoDisabled = {IDC_INK_SELECT_RESUME, IDC_INK_SELECT_STOP},
          .deleteReason = kDeleteForInkSet,
          .failures = Failures::FourthWhileHiddenEnds,
          .failureTrace = {.borne = L"CInkSetDlg2::Registry Not Found Retry %d\n",
                           .last = L"CInkSetDlg2::Registry Not Found Retry Limit Out%d\n"},
          .periodTrace = PeriodTrace::Plain,
          .announcesReading = false,
      })
{
}

void CInkSetDlg2::Judge(const Record& record, const CNestLog& log)
{
    if (m_inkSet == 0 && (record.inkSet == Record::kFirstInkSet || record.inkSet == Record::kSecondInkSet))
        m_inkSet = record.inkSet;
    if (m_inkSet == 0 || record.inkSet != m_inkSet) {
        if (m_inkSet != 0)
            log.Write(L"Change 27h\n");
        log.Write(L"dialog end(IDOK)\n");
        EndDialog(IDOK);
        return;
    }

    log.Write(L"A show of InkSet alert\n");
    if (IsShown())
        return;
    log.Write(L"byInkNum = %d\n", record.inkCodeCount);
    for (int slot = 0; slot < record.inkCodeCount; ++slot)
        log.Write(L"Status.InkCode[%d] = %x\n", slot, record.inks[slot].cartridgeCode);
    EndDialog(IDOK);
}

SingleReadAlertDlg::SingleReadAlertDlg(const WatchedAlert& alert)
    : WatchedAlertDlg(alert), m_stopButton(alert.buttons.front().command)
{
}

void SingleReadAlertDlg::Judge(const Record& record, const CNestLog& log)
{
    WatchedAlertDlg::Judge(record, log);
    if (!HasEnded())
        SetFocus(::GetDlgItem(m_hWnd, m_stopButton));
}

CRollPaperAlertDlg::CRollPaperAlertDlg(UINT templateId)
    : SingleReadAlertDlg({
          .name = L"CRollPaperAlertDlg",
          .templateId = templateId,
          .buttons = {{IDC_ROLL_PAPER_STOP, IDCANCEL, L"OnStopBtn"}},
          .deleteReason = kDeleteForRollPaper,
          .source = Source::SingleRead,
          .failureTrace = {.borne = L"CRollPaperAlertDlg::Status/Registry Not Found Retry %d\n",
                           .last = L"CRollPaperAlertDlg::Status/Registry Not Found Retry Limit Out%d\n",
                           .shortReply = &kRollPaperShortReplyTrace},
          .isRaised = HasRollPaperAlert,
          .endsWithoutStatus = true,
          .counter = DetailCounter::RollPaperAlert,
          .subject = L"Roll paper",
          .entryTrace = EntryTrace::Job,
          .tracesDestruction = true,
          .tracesFlag = true,
          .clearedTrace = L"dialog end\n",
          .undecodedTrace = L"dialog end\n",
      })
{
}

bool CRollPaperAlertDlg::OnInitDialog()
{
    if (m_job.reason == QOM_WAIT_ROLLPAPERPATH)
        return WatchedAlertDlg::OnInitDialog();
    EndDialog(IDOK);
    return false;
}

CPhotoAlertDlg::CPhotoAlertDlg(UINT templateId)
    : SingleReadAlertDlg({
          .name = L"CPhotoAlertDlg",
          .templateId = templateId,
          .buttons = {{IDC_PHOTO_PAPER_STOP, IDCANCEL, L"OnStopBtn"}},
          .deleteReason = kDeleteForAlert,
          .source = Source::SingleRead,
          .failures = Failures::FirstEnds,
          .isRaised = [](const Record& record) { return record.photoPaperAlert; },
          .endsWithoutStatus = true,
          .subject = L"Photo paper",
          .entryTrace = EntryTrace::Job,
          .clearedTrace = L"dialog end\n",
          .undecodedTrace = L"dialog end\n",
      })
{
}

} // namespace kelv
