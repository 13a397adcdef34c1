#include "alerts/panel_mismatch_dlg.h"

#include "alerts/watched_alert_ids.h"
#include "app/application.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "progress/progress_meter.h"
#include "status/chip_status_check.h"

namespace kelv {
namespace {

constexpr wchar_t kSettingPlaceholder[] = L"%PrinterDriverSetting%";
constexpr std::uint8_t MEDIAINFO_VERSION2 = 2;

bool MonitorReportsMismatch()
{
    return GetApp().profile.PanelMismatchVer == 2;
}

JobPaper PaperOf(const ProgressJobInfo& job)
{
    CQodi2* const driver = GetApp().DriverInterface();
    if (!driver)
        return {};
    const auto source = driver->GetPaperSourceIDOfDriver(job.stProperty.iPaperSource);
    return {.source = source,
            .media = driver->GetPaperSpeciesIDOfDriver(job.stProperty.iMediaType),
            .size = driver->GetPaperSizeIDOfDriver(job.stProperty.iPaperSize),
            .extent = job.paperExtent,
            .isAutoRoll = source && IsAutoRollPaperPath(*source, GetApp().profile.AutoRollPaperPath),
            .dimensionsOf = [driver](std::uint8_t sizeCode) -> std::optional<PaperDimensions> {
                PaperDimensions size;
                return driver->GetPaperSizeValue(sizeCode, size) == 0 ? std::optional(size) : std::nullopt;
            }};
}

// Empty when the model has none.
CString MessageOf(MismatchKind kind)
{
    constexpr const wchar_t* kConditions[] = {L"MISMATCHSOURCE", L"EXISTSTACKER", L"NOPAPER", L"MISMATCHOTHERSETTINGS"};
    const CLoadDependXml* const xml = GetApp().XmlData();
    if (!xml)
        return {};
    const auto keys =
        xml->GetBeforePrintMessageStringByCondition(kConditions[static_cast<int>(kind) - 1], L"PaperMismatchAlert");
    return keys && !keys->textA.IsEmpty() ? GetLocalizedString(keys->textA) : CString();
}

CString DifferingSettings(PaperMatch match, const ProgressJobInfo& job)
{
    if (!match.media)
        return match.size ? job.szMediaType : job.szMediaType + L", " + job.szPaperSize;
    return match.size ? CString() : job.szPaperSize;
}

PaperMatch ReportedMatch(const MismatchInfo& mismatch)
{
    return {.media = (mismatch.wMismatchFlag & kMismatchMediaType) == 0,
            .size = (mismatch.wMismatchFlag & kMismatchPaperSize) == 0};
}

} // namespace

MismatchKind IsNessesaryPanelMismatchAlert(const CProgressMeter& meter)
{
    const CNestLog log(L"CDetail::IsNessesaryPanelMismatchAlert");
    CsicStatusCheck check;
    if (check.CheckPrnStatus(GetApp().baseInfo.printerName) != chip_check::kDone || !check.Status())
        return MismatchKind::None;
    const QO_PRINTER_STATUS& record = check.Status()->GetStatusRecord();
    if (record.mediaInfo.version < MEDIAINFO_VERSION2)
        return MismatchKind::None;
    log.Write(L"MEDIAINFO_VERSION2 <= stMediaInfoForV2.version\r\n");
    const auto job = meter.GetJobStatusOfFlaggedJob();
    if (!job)
        return MismatchKind::None;

    if (MonitorReportsMismatch())
        return KindOfReportedMismatch(record, meter.GetStoredMismatchInfo());
    return FindMismatch(record, PaperOf(*job), MismatchKind::Source, [](MismatchKind kind) {
        const CNestLog test(L"CDetail::IsNessesaryPanelMismatchAlertSub");
        test.Write(L"uAlertFlag =%d\r\n", kind);
    });
}

CPanelMismatchDlg::CPanelMismatchDlg(MismatchKind first)
    : WatchedAlertDlg({
          .name = L"CPanelMismatchDlg",
          .templateId = IDD_PANEL_MISMATCH_ALERT,
          .captions = {{IDOK, L"IDS_INK_CONTINUE"}, {IDCANCEL, L"IDS_INK_CANCEL"}, {IDIGNORE, L"IDS_INK_IGNORE"}},
          .buttons = {{IDOK, IDOK}, {IDIGNORE, IDIGNORE}, {IDCANCEL, IDCANCEL, L"OnStopBtn"}},
          .deleteReason = kDeleteForPanelMismatch,
          .failures = WatchedAlert::Failures::FourthWhileHiddenEnds,
          .endsWithoutStatus = true,
          .entryTrace = WatchedAlert::EntryTrace::None,
          .needsModelId = true,
          .periodTrace = PeriodTrace::None,
          .tracesStoredKey = false,
          .announcesReading = false,
          .parameterError = L"Parameter Error",
      }),
      m_first(first)
{
}

bool CPanelMismatchDlg::OnInitDialog()
{
    if (m_job.reason == QOM_WAIT_PANELMISMATCH)
        return WatchedAlertDlg::OnInitDialog();
    EndDialog(IDOK);
    return false;
}

void CPanelMismatchDlg::EndDialog(int code)
{
    const CNestLog log(L"CPanelMismatchDlg::EndDialog");
    WatchedAlertDlg::EndDialog(code);
}

void CPanelMismatchDlg::Judge(const QO_PRINTER_STATUS& record, const CNestLog&)
{
    if (record.mediaInfo.version < MEDIAINFO_VERSION2 || !SetDlgStr(record)) {
        EndDialog(IDOK);
        return;
    }
    if (const CString& printerName = GetApp().baseInfo.printerName; !printerName.IsEmpty())
        SetWindowTextW(m_hWnd, printerName.GetString());
    ShowInFront();
}

bool CPanelMismatchDlg::SetDlgStr(const QO_PRINTER_STATUS& record)
{
    const auto job = m_job.meter->GetJobStatusOfFlaggedJob();
    if (!job)
        return false;

    MismatchKind kind = m_first;
    while (kind != MismatchKind::None && !SetDlgStrSub(kind, record, *job))
        kind = KindAfter(kind);
    m_next = kind == MismatchKind::Stacker ? MismatchKind::NoPaper : MismatchKind::None;
    return kind != MismatchKind::None;
}

bool CPanelMismatchDlg::SetDlgStrSub(MismatchKind kind, const QO_PRINTER_STATUS& record, const ProgressJobInfo& job)
{
    // What the monitor has reported is not looked into again; it never reports the stacker.
    const bool isReported = MonitorReportsMismatch() && kind != MismatchKind::Stacker;
    const JobPaper paper = isReported ? JobPaper() : PaperOf(job);
    if (!isReported && !IsNessesaryPanelMismatchAlertSub(record, paper, kind))
        return false;

    CString text = MessageOf(kind);
    const bool mustNameSetting = kind == MismatchKind::NoPaper || kind == MismatchKind::OtherSettings;
    if (mustNameSetting && !text.Contains(kSettingPlaceholder))
        return false;
    if (kind == MismatchKind::OtherSettings) {
        const PaperMatch match = isReported ? ReportedMatch(m_job.meter->GetStoredMismatchInfo())
                                            : IsDisplayMismatchPaperSettingSub(record, paper);
        text.Replace(kSettingPlaceholder, DifferingSettings(match, job));
    } else if (kind != MismatchKind::Stacker) {
        text.Replace(kSettingPlaceholder, job.szPaperSource);
    }

    if (text.IsEmpty() || !::GetDlgItem(m_hWnd, IDC_PANEL_MISMATCH_MESSAGE))
        return false;
    SetDlgItemTextW(m_hWnd, IDC_PANEL_MISMATCH_MESSAGE, text.GetString());
    SetButtons(kind);
    return true;
}

void CPanelMismatchDlg::SetButtons(MismatchKind kind)
{
    const bool canIgnore = kind == MismatchKind::OtherSettings;
    SetDlgItemLocalizedText(m_hWnd, canIgnore ? L"IDS_INK_RETRY" : L"IDS_INK_CONTINUE", IDOK);
    for (const int button : {IDOK, IDCANCEL, IDIGNORE})
        ::ShowWindow(::GetDlgItem(m_hWnd, button), button != IDIGNORE || canIgnore ? SW_SHOW : SW_HIDE);
}

} // namespace kelv
