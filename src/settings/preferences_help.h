#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"

#include <windows.h>

#include <htmlhelp.h>

#include <vector>

namespace kelv {

// Topics of the driver's help file.
enum HelpTopic : DWORD {
    kNoTopic = 0,
    kPreferencesTopic = 0x3000,
    kNotificationTopic = 0x3005,
    kTrayIconTopic = 0x3010,
    kSharedMonitoringTopic = 0x3015,
    kOrderPopupTopic = 0x3020,
    kOffersTopic = 0x3025,
    kUsageTopic = 0x3030,
    kSimpleStatusTopic = 0x3035,
    // In the help of models with "MonitorPreference".
    kOtherOrderPopupTopic = 0x3040,
    kOtherUsageTopic = 0x3045,
};

// Laid out as WinHelp and HTML Help expect it.
struct ControlTopic
{
    DWORD control = 0;
    HelpTopic topic = kNoTopic;
};

struct HelpMap
{
    const wchar_t* dialogName = nullptr; // for the trace
    std::vector<ControlTopic> topics{};  // looked up by the library
    std::vector<ControlTopic> popUps{};  // handed to the help viewer
    std::vector<ControlTopic> areas{};   // for clicks that reach no control; a later one wins
};

// The help of a preferences dialog: its Help button, F1 and the question mark, and the menu of a right click.
// A ".chm" file is shown in HTML Help, any other in WinHelp; without a file, none is shown.
class PreferencesHelp : Pinned
{
public:
    PreferencesHelp(HWND dialog, CString file, HelpMap map);
    ~PreferencesHelp();

    void OnHelpButton();
    void OnHelpInfo(const HELPINFO& info) const;
    void OnContextMenu(HWND clicked, POINT position) const;

private:
    HelpTopic TopicOf(HWND control) const;
    HelpTopic TopicAt(POINT position) const;
    bool Covers(int id, POINT position) const;
    bool IsOnButton(POINT position) const;
    bool PopUpHelpMenu() const;
    void SetHelpWindowType() const;
    void ShowTopic(HWND owner, HelpTopic topic) const;
    DWORD_PTR PopUpTable() const { return reinterpret_cast<DWORD_PTR>(m_map.popUps.data()); }

    HWND m_dialog;
    CString m_file;
    HelpMap m_map;
    bool m_isHtml;
    DWORD_PTR m_cookie = 0;
    HH_WINTYPE m_windowType{};
};

struct CursorQuarter
{
    HWND window = nullptr; // under the cursor
    POINT cursor{};
    SIZE size{}; // a quarter of the width and the height of the screen that `window` of the call is on
};

[[nodiscard]] CursorQuarter GetCursorScreenQuarter(HWND window);

// A rectangle of that size with a corner at `corner`: right of it and below, unless the screen ends there.
[[nodiscard]] RECT FitRectToScreen(POINT corner, SIZE size, SIZE screen);

} // namespace kelv
