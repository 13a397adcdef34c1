#include "notices/ink_info_dlg.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "app/texts.h"
#include "comm/qb_cmd_channel.h"
#include "common/trace_log.h"
#include "notices/resource_ids.h"
#include "platform/guard.h"
#include "ui/foreground.h"
#include "ui/resources.h"
#include "usage/usage_counters.h"

#include <algorithm>

namespace kelv {
namespace {

struct Column
{
    int offset;
    const wchar_t* title;
    CString CartridgeRow::* text;
};

constexpr Column kColumns[] = {
    {CARTRIDGE_COLUMN_DATE, L"IDS_PRODUCTION_DATE_TITLE", &CartridgeRow::productionDate},
    {CARTRIDGE_COLUMN_CODE, L"IDS_IC_TYPE_TITLE", &CartridgeRow::icType},
    {CARTRIDGE_COLUMN_INK, L"IDS_INK_TYPE_TITLE", &CartridgeRow::inkType},
    {CARTRIDGE_COLUMN_MAKER, L"IDS_MAKER_TITLE", &CartridgeRow::maker},
};

constexpr int kTitleRows[] = {IDC_CARTRIDGE_TITLES, IDC_CARTRIDGE_TITLES_2, IDC_CARTRIDGE_TITLES_3};

bool IsOfTable(int id)
{
    const auto isInRow = [id](int row) { return id >= row && id < row + CARTRIDGE_COLUMN_COUNT; };
    for (int slot = 0; slot < CInkInfoDlg::kMaxRows; ++slot) {
        if (id == IDC_CARTRIDGE_ICON(slot) || isInRow(CartridgeRowId(slot)))
            return true;
    }
    return std::ranges::any_of(kTitleRows, isInRow);
}

} // namespace

CInkInfoDlg::CInkInfoDlg() : CBaseDlg(IDD_CARTRIDGE_INFO, nullptr) {}

CInkInfoDlg::~CInkInfoDlg() = default;

INT_PTR CInkInfoDlg::DoModal(const CString& printerName, const InkCodes& inkCodes, FlagField logo)
{
    m_strPrinterName = printerName;
    m_logo = logo;
    m_rowCount = std::clamp(GetInkNum(), 0, kMaxRows);
    m_awaited = Awaited::Nothing;
    m_iBlock = 0;
    m_csIAInfo = {};
    m_presence = Presence::Shown;
    {
        const std::scoped_lock lock(m_inkCodesLock);
        m_inkCodes = inkCodes;
    }

    m_bInDoModal = true;
    const ScopeExit end([this] {
        m_presence = Presence::Ending;
        CloseCommandChannel();
        m_hInkIcon = {};
        m_bInDoModal = false;
    });
    return DoModal();
}

void CInkInfoDlg::Post(UINT message, WPARAM wParam) const
{
    if (const HWND window = m_openWindow)
        PostMessageW(window, message, wParam, 0);
}

void CInkInfoDlg::ShowAgain()
{
    Presence closed = Presence::Closed;
    m_presence.compare_exchange_strong(closed, Presence::Shown);
    Post(WM_SHOW_AGAIN);
}

void CInkInfoDlg::Close() const
{
    Post(WM_CLOSE);
}

void CInkInfoDlg::SetInkIcon(const InkCodes& inkCodes)
{
    const std::scoped_lock lock(m_inkCodesLock);
    if (!m_bInDoModal || inkCodes.empty() || !m_inkCodes.empty())
        return;
    m_inkCodes = inkCodes;
    Post(WM_INK_CODES_GIVEN);
}

INT_PTR CInkInfoDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC)
        return GuardExport(false, [&] { return OnMessage(message, wParam, lParam); });
    return HasWhiteBackground(reinterpret_cast<HWND>(lParam)) ? reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH))
                                                              : FALSE;
}

bool CInkInfoDlg::HasWhiteBackground(HWND window) const
{
    return GetDlgItem(m_hWnd, IDC_CARTRIDGE_TITLES + CARTRIDGE_COLUMN_MAKER) &&
           (window == m_hWnd || IsOfTable(GetDlgCtrlID(window)));
}

bool CInkInfoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        return true;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return false;
        [[fallthrough]];
    case WM_CLOSE:
        OnClose();
        return true;
    case WM_WINDOWPOSCHANGING:
        // The modal loop shows and activates the dialog when its queue first runs dry, which may come after a close.
        if (auto& position = *reinterpret_cast<WINDOWPOS*>(lParam); IsClosed() && (position.flags & SWP_SHOWWINDOW))
            position.flags = (position.flags & ~SWP_SHOWWINDOW) | SWP_NOACTIVATE | SWP_NOZORDER;
        return false;
    case WM_SHOW_AGAIN:
        OnShowAgain();
        return true;
    case WM_INK_CODES_GIVEN:
        ShowInkIcons();
        return true;
    case WM_CHANNEL_OPENED:
        OnChannelOpened(static_cast<Opening>(wParam));
        return true;
    case WM_CMDCHNL_REPLY:
        OnQbSendRev(static_cast<int>(wParam), static_cast<int>(lParam));
        return true;
    case WM_DESTROY:
        m_openWindow = nullptr;
        return false;
    default:
        return false;
    }
}

void CInkInfoDlg::OnInitDialog()
{
    const CNestLog log(L"CInkInfoDlg::OnInitDialog");
    m_openWindow = m_hWnd;
    SetWindowTextW(m_hWnd, GetLocalizedString(L"IDS_CSIC_INFO"));
    SetDlgItemLocalizedText(m_hWnd, L"IDS_OK", IDCANCEL);
    for (const Column& column : kColumns) {
        for (const int titles : kTitleRows)
            SetDlgItemLocalizedText(m_hWnd, column.title, titles + column.offset);
        for (int slot = 0; slot < m_rowCount; ++slot) {
            const HWND cell = GetDlgItem(m_hWnd, CartridgeRowId(slot) + column.offset);
            SetWindowTextW(cell, L"");
            ShowWindow(cell, SW_SHOW);
        }
    }
    ShowInkIcons();
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    StartReading();
    DetailCounters().Increment(DetailCounter::CartridgeInformation);
}

void CInkInfoDlg::OnShowAgain()
{
    // A close posted before the press may have been taken only after the status window's thread found nothing to
    // withdraw: the press still comes after it.
    Presence closed = Presence::Closed;
    m_presence.compare_exchange_strong(closed, Presence::Shown);
    if (!IsClosed())
        ShowInFront(m_hWnd);
}

void CInkInfoDlg::OnClose()
{
    Presence shown = Presence::Shown;
    m_presence.compare_exchange_strong(shown, Presence::Closed);
    ShowWindow(m_hWnd, SW_HIDE);
    EndIfClosed();
}

void CInkInfoDlg::EndIfClosed()
{
    Presence closed = Presence::Closed;
    if (m_awaited == Awaited::Nothing && m_presence.compare_exchange_strong(closed, Presence::Ending))
        EndDialog(m_hWnd, IDCANCEL);
}

void CInkInfoDlg::DispData(int slot, const CartridgeRow& row)
{
    for (const Column& column : kColumns)
        SetDlgItemTextW(m_hWnd, CartridgeRowId(slot) + column.offset, row.*column.text);
    if (row.hasUnknownInk)
        ShowIcon(slot, L"Unknown.ico");
}

void CInkInfoDlg::ShowInkIcons()
{
    const std::scoped_lock lock(m_inkCodesLock);
    for (int slot = 0; slot < m_rowCount && slot < std::ssize(m_inkCodes); ++slot) {
        // The codes may come after the chip has shown its ink to be unknown.
        if (const wchar_t* const file = InkIconFile(m_inkCodes[slot]); file && !m_hInkIcon[slot])
            ShowIcon(slot, file);
    }
}

void CInkInfoDlg::ShowIcon(int slot, const wchar_t* file)
{
    UniqueIcon icon =
        LoadIconFile(GetApp().GetImageFolder() + file, {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)});
    if (!icon)
        return;
    SendDlgItemMessageW(m_hWnd, IDC_CARTRIDGE_ICON(slot), STM_SETICON, reinterpret_cast<WPARAM>(icon.Get()), 0);
    m_hInkIcon[slot] = std::move(icon);
}

} // namespace kelv
