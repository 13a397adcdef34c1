/*
 * Runs a modal dialog that lists the paper set in the printer's sources and follows changes while
 * it is open. DoModal prepares the status reader, and OnInitDialog registers the window and starts
 * polling. The reader then reports by window messages, on which the dialog fetches the stored
 * reply from the registry, sorts its paper settings and redraws only if they differ from m_shown,
 * the settings last shown. An empty m_shown means that no rows are up. DeleteObj, run by the
 * destructor, ends the thread before it frees what the dialog holds.
 */
#include "modes/paper_info_dlg.h"

#include "app/texts.h"
#include "comm/detail_qb_status.h"
#include "comm/qb_messages.h"
#include "common/open_printer.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "common/window_list.h"
#include "driverinfo/interface_module.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/settings_module.h"
#include "modes/mode_polling.h"
#include "modes/resource_ids.h"
#include "platform/guard.h"
#include "printer/status_values.h"
#include "status/text_formats.h"
#include "ui/foreground.h"

#include <algorithm>
#include <array>
#include <span>

namespace kelv {
namespace {

struct RowControls
{
    int source;
    int media;
    int size;
    int mediaLabel;
    int sizeLabel;
    int frame;
    int picture;
};

// In order from the top: the sorted setting with index 0 fills the first row, and the frame of the
// last shown row must be the lowest control.
constexpr std::array<RowControls, kPaperInfoRows> kRows{{
    {IDC_PINFO_SOURCE1, IDC_PINFO_MEDIA1, IDC_PINFO_SIZE1, IDC_PINFO_MEDIA_LABEL1, IDC_PINFO_SIZE_LABEL1,
     IDC_PINFO_FRAME1, IDC_PINFO_PICTURE1},
    {IDC_PINFO_SOURCE2, IDC_PINFO_MEDIA2, IDC_PINFO_SIZE2, IDC_PINFO_MEDIA_LABEL2, IDC_PINFO_SIZE_LABEL2,
     IDC_PINFO_FRAME2, IDC_PINFO_PICTURE2},
}};

constexpr wchar_t kMissingName[] = L"-";

struct CustomSizeFormat
{
    std::uint8_t unit;
    // Splits a measure into whole units and a rest. With 100, 1105 becomes 11 and 5, where 5 means
    // hundredths, so the format text has to pad the rest to two digits.
    int divisor;
    const wchar_t* measure; // two integers: whole units and the rest
    const wchar_t* pair;    // two texts: width, then length
};

constexpr CustomSizeFormat kCustomSizeFormats[] = {
    {PaperSetting::kTenthsOfMillimetre, 10, L"USERDEFINE_FORMAT_MM", L"USERDEFINE_ADD_FORMAT_MM"},
    {PaperSetting::kHundredthsOfInch, 100, L"USERDEFINE_FORMAT_INCH", L"USERDEFINE_ADD_FORMAT_INCH"},
};

CString OrMissing(const CString& name)
{
    return name.IsEmpty() ? CString(kMissingName) : name;
}

// Only the low byte counts, so 0x0203 sorts as 3.
std::uint8_t SourceOrder(const PaperSetting& setting)
{
    return static_cast<std::uint8_t>(setting.sourceCode & 0xFF);
}

// Unit and dimensions count only for a custom size; for any other size a difference in them is not
// a change.
bool ShowsSame(const PaperSetting& current, const PaperSetting& shown)
{
    if (current.sourceCode != shown.sourceCode || current.mediaCode != shown.mediaCode ||
        current.sizeCode != shown.sizeCode)
        return false;
    return current.sizeCode != PaperSetting::kCustomSize ||
           (current.unit == shown.unit && current.width == shown.width && current.length == shown.length);
}

} // namespace

// Also true when the counts differ. The comparison goes by position, so both lists must be sorted
// the same way.
bool IsPaperInfoChanged(const std::vector<PaperSetting>& current, const std::vector<PaperSetting>& shown)
{
    return !std::ranges::equal(current, shown, ShowsSame);
}

void SortPaperSettings(std::vector<PaperSetting>& settings)
{
    // Stable, so that settings with equal low bytes keep their reported order. Otherwise they
    // might swap places between polls and look changed.
    std::ranges::stable_sort(settings, {}, SourceOrder);
}

CString CustomSizeText(const PaperSetting& setting)
{
    const auto* format = std::ranges::find(kCustomSizeFormats, setting.unit, &CustomSizeFormat::unit);
    if (format == std::end(kCustomSizeFormats))
        return {};
    const CString measure = GetLocalizedString(format->measure);
    const auto text = [&](std::uint16_t value) {
        return FormatFileText(measure, value / format->divisor, value % format->divisor);
    };
    return FormatFileText(GetLocalizedString(format->pair), text(setting.width), text(setting.length));
}

std::optional<StoredStatus> FetchStoredStatus(const CString& printerName, const CString& portName,
                                              std::uint32_t selectedChannel, const CNestLog& log)
{
    const auto path = FindTargetKey(printerName, portName);
    if (!path) {
        log.Write(L"if(0 != GetTargetPrnKey((nNetFlag ?...\n");
        return std::nullopt;
    }
    log.Write(L"CommonReg : %s\n", *path);
    const CRegistry key(HKEY_CURRENT_USER, *path);
    if (!key.IsOpen()) {
        log.Write(L"if (!RegStatus.IsOpen())\n");
        return std::nullopt;
    }
    if (key.GetValueSize(L"Status") == 0) {
        log.Write(L"if (0 >= nBufSize)\n");
        return std::nullopt;
    }
    auto reply = key.QueryBinaryValue(L"Status");
    if (!reply) {
        log.Write(L"if (NULL == lpszBuff)\n");
        return std::nullopt;
    }
    // The channel stored beside the reply comes first; the reader's selected one only stands in
    // when the key names none.
    std::uint32_t channel = key.QueryDWORDValue(L"Channel", QBCH_NONE);
    if (channel == QBCH_NONE)
        channel = selectedChannel;
    if (channel == QBCH_NONE) {
        log.Write(L"if (0 == dwChannel)\n");
        return std::nullopt;
    }
    return StoredStatus{.reply = std::move(*reply), .channel = channel};
}

CPPModeDlg::CPPModeDlg() : CBaseDlg(IDD_PAPER_INFO, nullptr) {}

CPPModeDlg::~CPPModeDlg()
{
    DeleteObj();
}

int CPPModeDlg::DoModal(const CString& printerName)
{
    const CNestLog log(L"CPPModeDlg::DoModal");
    // OnInitDialog works from these members, so they are filled before the dialog opens. The model
    // ID is looked up by the driver name and has to follow it.
    m_printerName = printerName;
    const DriverAndPort driver = GetPrinterDriverAndPort(printerName);
    m_driverName = driver.driver;
    m_portName = driver.port;
    m_modelId = GetModelID(printerName, m_driverName);

    m_pDetStatChannel = std::make_unique<CDetailQbStatus>(NameMode::Printer, printerName);
    m_pDetStatChannel->Initialize(printerName, m_portName, m_modelId, printerName);
    if (!m_pDetStatChannel->IsEnabled())
        return 0;
    return static_cast<int>(DoModal());
}

INT_PTR CPPModeDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    return GuardExport(false, [&] {
        switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog();
        case WM_CLOSE:
            CNestLog(L"CPPModeDlg").Write(L"CPPModeDlg WM_CLOSE\n");
            EndDialog(m_hWnd, IDOK);
            return true;
        case WM_COMMAND:
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
                return false;
            EndDialog(m_hWnd, LOWORD(wParam));
            return true;
        // The result comes as an unsigned wParam; the cast restores negative values, which the
        // handlers test for.
        case WM_RESULT_QBDEVICEID:
            OnResultQBDeviceID(static_cast<int>(wParam));
            return true;
        case WM_RESULT_QBSTATUS:
            OnResultQBStatus(static_cast<int>(wParam));
            return true;
        default:
            return false;
        }
    });
}

// True lets the system give the focus to the first control.
bool CPPModeDlg::OnInitDialog()
{
    const CNestLog log(L"CPPModeDlg::OnInitDialog");
    WindowRegistration registration = MultiExecuteCheck(m_printerName, {}, AppSel::PaperSourceMode, m_hWnd);
    // Kept whatever the result, because DeleteObj needs it to take the window off the list.
    m_windowList = std::move(registration.section);
    if (registration.result != ExecuteCheck::First) {
        if (registration.result == ExecuteCheck::AlreadyRunning) {
            if (registration.existing)
                BringToFront(registration.existing);
            log.Write(L"already executed, SetForegroundWindow()\n");
            // The list entry belongs to the window that is already open, so DeleteObj must not
            // remove it.
            m_handedOver = true;
        } else {
            log.Write(L"if (0 == nRetc) error\n");
        }
        EndDialog(m_hWnd, IDCANCEL);
        return true;
    }
    log.Write(L"First exec!\n");

    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_TITLE") + L" : " + m_printerName);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_OK", IDOK);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_PINFO_TITLE", IDC_PINFO_TITLE);
    SetDlgItemLocalizedText(m_hWnd, L"IDS_PINFO_FAIL", IDC_PINFO_FAIL);
    for (const RowControls& row : kRows) {
        SetDlgItemLocalizedText(m_hWnd, L"IDS_PINFO_TYPE", row.mediaLabel);
        SetDlgItemLocalizedText(m_hWnd, L"IDS_PINFO_SIZE", row.sizeLabel);
    }
    ShowDlgStrings(false, 0);
    // ShowDlgStrings(false, 0) has just shown the failure text. Nothing has failed yet, so it is
    // hidden again and the dialog opens with neither rows nor message.
    ShowWindow(GetDlgItem(m_hWnd, IDC_PINFO_FAIL), SW_HIDE);
    BringToFront(m_hWnd);
    FindPromoDialogWindow(m_printerName);

    if (!StartModePolling(*m_pDetStatChannel, StatusConsumer::InkPPMode, m_hWnd)) {
        EndDialog(m_hWnd, IDOK);
        return true;
    }
    m_setupModule = std::make_unique<CDrvSetupModule>(m_driverName, m_modelId, m_printerName, m_portName);
    m_interfaceModule = std::make_unique<CQodi2>(m_driverName, m_modelId, m_printerName, m_portName);
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    return false;
}

void CPPModeDlg::OnResultQBDeviceID(int result)
{
    const CNestLog log(L"CPPModeDlg::OnResultQBDeviceID");
    log.Write(L"Enter CPPModeDlg::OnResultQBDeviceID\n");
    // Negative results and kStatusRead go on, any other is ignored. Of those that go on, only
    // kStatusFailed clears the rows; the rest just lead to the check of the queue.
    if (result >= 0 && result != kStatusRead)
        return;
    if (result == kStatusFailed)
        ShowFailure();
    CheckPrinterQueue();
}

void CPPModeDlg::OnResultQBStatus(int result)
{
    const CNestLog log(L"CPPModeDlg::OnResultQBStatus");
    log.Write(L"Enter CPPModeDlg::OnResultQBStatus\n");
    if (result >= 0 && result != kStatusRead)
        return;
    const QbChannelEntry selected = m_pDetStatChannel->SelectedChannel();
    // The message carries no status, so it is read from the registry. A reply that cannot be
    // interpreted shows the failure text; a missing reply, or an object without a status, leaves
    // the rows as they are.
    const auto stored = FetchStoredStatus(m_printerName, m_portName, selected.number, log);
    if (!stored) {
        // The rows stay as they are.
    } else if (const auto status = m_statusInfo.CreateStatusObject(
                   {.channel = stored->channel, .reply = stored->reply, .network = selected.IsNetwork()});
               !status) {
        ShowFailure();
    } else if (status->HasStatus()) {
        ShowSettings(status->GetStatusRecord().paperSettings);
    }
    CheckPrinterQueue();
}

void CPPModeDlg::ShowFailure()
{
    m_current.clear();
    if (IsPaperInfoChanged(m_current, m_shown))
        UpdatePaperInfoStrings();
    // With m_shown empty, the next settings count as changed and bring the rows back, even if they
    // equal those shown before the failure.
    m_shown.clear();
    ShowDlgStrings(false, 0);
}

void CPPModeDlg::ShowSettings(std::vector<PaperSetting> settings)
{
    if (settings.empty()) {
        ShowFailure();
        return;
    }
    // Sorted before the comparison, so that a new order of the same sources is not taken for a
    // change.
    SortPaperSettings(settings);
    m_current = std::move(settings);
    if (IsPaperInfoChanged(m_current, m_shown)) {
        UpdatePaperInfoStrings();
        ShowDlgStrings(true, static_cast<int>(m_current.size()));
    }
    m_shown = m_current;
}

void CPPModeDlg::UpdatePaperInfoStrings()
{
    const CNestLog log(L"CPPModeDlg::UpdatePaperInfoStrings");
    log.Write(L"Enter CPPModeDlg::UpdatePaperInfoStrings\n");
    for (std::size_t index = 0; index < m_current.size(); ++index) {
        const auto texts = GetPaperInfoString(m_current[index]);
        if (!texts) {
            log.Write(L"GetPaperInfoString() error\n");
            return;
        }
        if (index >= kRows.size())
            continue;
        SetDlgItemTextW(m_hWnd, kRows[index].source, OrMissing(texts->source));
        SetDlgItemTextW(m_hWnd, kRows[index].size, OrMissing(texts->size));
        SetDlgItemTextW(m_hWnd, kRows[index].media, OrMissing(texts->media));
    }
}

std::optional<PaperInfoTexts> CPPModeDlg::GetPaperInfoString(const PaperSetting& setting) const
{
    const CNestLog log(L"CPPModeDlg::GetPaperInfoString");
    log.Write(L"Enter CPPModeDlg::GetPaperInfoString\n");
    if (!m_interfaceModule || !m_setupModule) {
        log.Write(L"Assumption check error\n");
        return std::nullopt;
    }
    // The interface module's names come first. Each one it leaves empty is asked of the setup
    // module on its own, so a row can mix names from both.
    PaperInfoTexts texts{
        .source = m_interfaceModule->GetPaperPathString(setting.sourceCode),
        .size = m_interfaceModule->GetPaperSizeString(setting.sizeCode),
        .media = m_interfaceModule->GetMediaString(setting.mediaCode),
    };
    if (texts.source.IsEmpty())
        texts.source = m_setupModule->GetPaperSourceString(setting.sourceCode);
    if (texts.size.IsEmpty())
        texts.size = m_setupModule->GetPaperSizeString(setting.sizeCode);
    // Appended only after the fallback. Added earlier, the dimensions would make the text
    // non-empty and keep the setup module's name out.
    if (setting.sizeCode == PaperSetting::kCustomSize)
        texts.size += CustomSizeText(setting);
    if (texts.media.IsEmpty())
        texts.media = m_setupModule->GetMediaString(setting.mediaCode);
    return texts;
}

// A count beyond what the printer can have changes no row.
void CPPModeDlg::ShowDlgStrings(bool show, int rowCount) const
{
    const CNestLog log(L"CPPModeDlg::ShowDlgStrings");
    log.Write(L"Enter CPPModeDlg::ShowDlgStrings\n");
    ShowWindow(GetDlgItem(m_hWnd, IDC_PINFO_FAIL), show ? SW_HIDE : SW_SHOW);
    if (show && (rowCount < 1 || SUPPORT_PAPER_SORCE_MAX < rowCount)) {
        log.Write(L"if ((nPaperSourceNum < 0) || (SUPPORT_PAPER_SORCE_MAX < nPaperSourceNum) ) error\n");
        return;
    }
    for (std::size_t index = 0; index < kRows.size(); ++index) {
        const RowControls& row = kRows[index];
        const int state = show && static_cast<int>(index) < rowCount ? SW_SHOW : SW_HIDE;
        for (const int control :
             {row.source, row.media, row.size, row.mediaLabel, row.sizeLabel, row.frame, row.picture})
            ShowWindow(GetDlgItem(m_hWnd, control), state);
    }
    // Capped, so that a count above the number of rows does not index past the table. With no row
    // shown, the failure text is the lowest control.
    const int rows = show ? std::min(rowCount, static_cast<int>(kRows.size())) : 0;
    FitToShownControls(rows > 0 ? kRows[static_cast<std::size_t>(rows - 1)].frame : IDC_PINFO_FAIL);
}

void CPPModeDlg::FitToShownControls(int lowest) const
{
    const auto placeOf = [this](int id) {
        RECT place{};
        GetWindowRect(GetDlgItem(m_hWnd, id), &place);
        // GetWindowRect gives screen coordinates, but child windows are placed in client
        // coordinates. The 2 covers both corners of the rectangle.
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        return place;
    };
    RECT margin{0, 0, 0, 7};
    MapDialogRect(m_hWnd, &margin);
    const RECT above = placeOf(lowest);
    const RECT button = placeOf(IDOK);
    // Positive moves the button down, negative up. With the lowest control ending at 200, a margin
    // of 11 and the button at 180, it moves down by 31.
    const int shift = above.bottom + margin.bottom - button.top;
    if (shift == 0)
        return;
    SetWindowPos(GetDlgItem(m_hWnd, IDOK), nullptr, button.left, button.top + shift, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    // The window changes by the same amount as the button moved, so the space below the button
    // stays the same.
    SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A queue that can no longer be opened is taken as deleted. The handlers call this after each
// result they act on, so polling closes the dialog by itself.
void CPPModeDlg::CheckPrinterQueue()
{
    if (OpenedPrinter(m_printerName))
        return;
    CNestLog(L"CPPModeDlg::CheckPrinterQueue").Write(L"Printer queue is deleted! so finish (EndDialog(IDOK))\n");
    EndDialog(m_hWnd, IDOK);
}

void CPPModeDlg::DeleteObj()
{
    CNestLog(L"CPPModeDlg::DeleteObj").Write(L"CPPModeDlg::DeleteObj\n");
    if (m_pDetStatChannel) {
        // The thread has to end before the channel is closed and the reader freed.
        m_pDetStatChannel->EndStatusThread();
        m_pDetStatChannel->CancelAndCloseChannel();
        m_pDetStatChannel.reset();
    }
    // Needs the window list still open, so it comes before the reset.
    if (!m_handedOver && m_windowList)
        RemoveWindowFromMapFile(m_windowList.Get(), m_printerName, {}, AppSel::PaperSourceMode);
    m_windowList.Reset();
    m_setupModule.reset();
    m_interfaceModule.reset();
}

} // namespace kelv
