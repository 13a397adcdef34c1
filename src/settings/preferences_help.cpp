#include "settings/preferences_help.h"

#include "app/texts.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "settings/resource_ids.h"
#include "ui/help.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

constexpr char kTopicWindow[] = "KelvHH_Context";
constexpr int kAddressLimit = 2 * MAX_PATH;

SIZE ScreenSize(HWND window)
{
    const ClientDC dc(window);
    return {GetDeviceCaps(dc.Get(), HORZRES), GetDeviceCaps(dc.Get(), VERTRES)};
}

// A quarter of the screen's width and height, at the cursor.
RECT TopicWindowRect(HWND dialog)
{
    const CursorQuarter quarter = GetCursorScreenQuarter(dialog);
    return FitRectToScreen(quarter.cursor, quarter.size, ScreenSize(dialog));
}

} // namespace

CursorQuarter GetCursorScreenQuarter(HWND window)
{
    CursorQuarter quarter{};
    GetCursorPos(&quarter.cursor);
    quarter.window = WindowFromPoint(quarter.cursor);
    const SIZE screen = ScreenSize(window);
    quarter.size = {screen.cx / 4, screen.cy / 4};
    return quarter;
}

RECT FitRectToScreen(POINT corner, SIZE size, SIZE screen)
{
    const LONG left = corner.x + size.cx > screen.cx ? corner.x - size.cx : corner.x;
    const LONG top = corner.y + size.cy > screen.cy ? corner.y - size.cy : corner.y;
    return {left, top, left + size.cx, top + size.cy};
}

PreferencesHelp::PreferencesHelp(HWND dialog, CString file, HelpMap map)
    : m_dialog(dialog), m_file(std::move(file)), m_map(std::move(map)), m_isHtml(IsChmFile(m_file))
{
    const CNestLog log(L"PreferencesHelp");
    m_map.popUps.emplace_back(); // ends the table
    SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    SetWindowContextHelpId(dialog, kPreferencesTopic);

    CallHtmlHelp(nullptr, {}, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&m_cookie));
    if (!m_isHtml)
        return;
    // HTML Help gives a pointer to a record of its own.
    const HH_WINTYPE* type = nullptr;
    const HWND result = CallHtmlHelp(dialog, m_file, HH_GET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&type));
    log.Write(L"m_hWnd = %#x, GetWinType return value : %#x\n", HandleToULong(dialog), HandleToULong(result));
    if (type && result != INVALID_HANDLE_VALUE)
        m_windowType = *type;
}

PreferencesHelp::~PreferencesHelp()
{
    CallHtmlHelp(nullptr, {}, HH_UNINITIALIZE, m_cookie);
}

void PreferencesHelp::OnHelpButton()
{
    if (m_isHtml) {
        CallHtmlHelp(m_dialog, m_file, HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&m_windowType));
        CallHtmlHelp(m_dialog, FormatText(L"%s::\\HTML\\0X%04X.htm", m_file, kPreferencesTopic), HH_DISPLAY_TOPIC, 0);
    } else if (!m_file.IsEmpty()) {
        WinHelpW(m_dialog, m_file, HELP_CONTEXT, kPreferencesTopic);
    }
    PreferenceCounters().Increment(PreferenceCounter::HelpButton);
}

void PreferencesHelp::OnHelpInfo(const HELPINFO& info) const
{
    const CNestLog log(CString(m_map.dialogName) + L"::OnHelpInfo");
    const auto control = static_cast<HWND>(info.hItemHandle);
    if (m_file.IsEmpty())
        return;
    if (!m_isHtml) {
        WinHelpW(control, m_file, HELP_WM_HELP, PopUpTable());
        return;
    }
    SetHelpWindowType();
    if (const HelpTopic topic = TopicOf(control))
        ShowTopic(control, topic);
    else if (IsOnButton(info.MousePos))
        CallHtmlHelp(control, m_file, HH_TP_HELP_WM_HELP, PopUpTable());
}

void PreferencesHelp::OnContextMenu(HWND clicked, POINT position) const
{
    const CNestLog log(CString(m_map.dialogName) + L"::OnContextMenu");
    log.Write(L"hWnd=%d, m_hWnd=%d, x = %d, y = %d\n", HandleToULong(clicked), HandleToULong(m_dialog), position.x,
              position.y);
    if (m_file.IsEmpty())
        return;
    if (!m_isHtml) {
        WinHelpW(clicked, m_file, HELP_CONTEXTMENU, PopUpTable());
        return;
    }
    const HelpTopic own = TopicOf(clicked);
    if (const HelpTopic topic = own ? own : TopicAt(position)) {
        if (PopUpHelpMenu()) {
            SetHelpWindowType();
            ShowTopic(clicked, topic);
        }
    } else if (IsOnButton(position) && PopUpHelpMenu()) {
        CallHtmlHelp(clicked, m_file, HH_TP_HELP_CONTEXTMENU, PopUpTable());
    }
}

HelpTopic PreferencesHelp::TopicOf(HWND control) const
{
    for (const auto& [id, topic] : m_map.topics) {
        if (control && GetDlgItem(m_dialog, static_cast<int>(id)) == control)
            return topic;
    }
    return kNoTopic;
}

HelpTopic PreferencesHelp::TopicAt(POINT position) const
{
    HelpTopic found = kNoTopic;
    for (const auto& [id, topic] : m_map.areas) {
        if (Covers(static_cast<int>(id), position))
            found = topic;
    }
    return found;
}

// Unlike PtInRect, with all four edges.
bool PreferencesHelp::Covers(int id, POINT position) const
{
    const HWND control = GetDlgItem(m_dialog, id);
    RECT rect{};
    return IsWindowVisible(control) && GetWindowRect(control, &rect) && position.x >= rect.left &&
           position.x <= rect.right && position.y >= rect.top && position.y <= rect.bottom;
}

bool PreferencesHelp::IsOnButton(POINT position) const
{
    return Covers(IDOK, position) || Covers(IDCANCEL, position) || Covers(IDHELP, position);
}

bool PreferencesHelp::PopUpHelpMenu() const
{
    const CNestLog log(L"CKelvEnvDlg::PopUpHelpMenu");
    int command = 0;
    if (const Unique<HMENU, DestroyMenu> menu{CreatePopupMenu()}) {
        AppendMenuW(menu.Get(), MF_STRING, IDM_PREF_HELP, GetLocalizedString(L"IDS_ENVHELPMENU"));
        POINT cursor{};
        GetCursorPos(&cursor);
        command = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_dialog, nullptr);
        log.Write(L"bTrack = %d\n", command);
    }
    log.Write(L"Exit CKelvEnvDlg::PopUpHelpMenu\n");
    PreferenceCounters().Increment(PreferenceCounter::ContextHelp);
    return command == IDM_PREF_HELP;
}

void PreferencesHelp::SetHelpWindowType() const
{
    constexpr BYTE kUnused = 0xFF;
    // Without fUniCodeStrings the record's texts are narrow, whatever the type of its members.
    const HH_WINTYPE type{
        .cbStruct = sizeof(HH_WINTYPE),
        .pszType = reinterpret_cast<const wchar_t*>(kTopicWindow),
        .fsValidMembers = HHWIN_PARAM_EXSTYLES | HHWIN_PARAM_RECT | HHWIN_PARAM_SHOWSTATE | HHWIN_PARAM_TB_FLAGS |
                          HHWIN_PARAM_TABPOS | HHWIN_PARAM_TABORDER,
        .pszCaption = m_windowType.fUniCodeStrings ? nullptr : m_windowType.pszCaption,
        .dwExStyles = WS_EX_TOOLWINDOW,
        .rcWindowPos = TopicWindowRect(m_dialog),
        .nShowState = SW_RESTORE,
        .hwndCaller = m_dialog,
        .tabOrder = {0,       1,  2,  3,  4,  kUnused, kUnused, kUnused, kUnused, kUnused,
                     kUnused, 11, 12, 13, 14, 15,      16,      17,      18,      19},
    };
    CallHtmlHelp(m_dialog, m_file, HH_SET_WIN_TYPE, reinterpret_cast<DWORD_PTR>(&type));
}

void PreferencesHelp::ShowTopic(HWND owner, HelpTopic topic) const
{
    const CString address = FormatText(L"%s::HTML\\0X%04X.htm>%s", m_file, topic, kTopicWindow);
    if (address.GetLength() < kAddressLimit)
        CallHtmlHelp(owner, address, HH_DISPLAY_TOPIC, 0);
}

} // namespace kelv
