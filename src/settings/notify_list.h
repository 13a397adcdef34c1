#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

namespace kelv {

// A printer event, and whether it pops up the status window.
struct NotifyItem
{
    int id = 0;
    bool isOn = false;
};

// The list of such events, each with a Yes or No that a click or the space bar flips. The control holds the states.
class CNotifyListCtrl
{
public:
    // A null list stays empty.
    void Initialize(HWND list, HINSTANCE images);
    void AddItem(const CString& text, NotifyItem item);
    void FitColumns() const;

    // In the order of the rows.
    std::vector<NotifyItem> Items() const;
    void SetState(int row, bool isOn) const;

    // Takes a WM_NOTIFY's lParam.
    void OnNotify(LPARAM notification) const;

private:
    void InsertColumns() const;
    NotifyItem ItemAt(int row) const;
    void ToggleItem(int row) const;
    void OnClick(POINT position) const;
    void OnKeyDown(WORD key) const;
    int TextWidth(const CString& text) const;

    HWND m_list = nullptr;
    CString m_no;
    CString m_yes;
    CString m_eventHeading;
    CString m_stateHeading;
    int m_widestRow = 0;
};

} // namespace kelv
