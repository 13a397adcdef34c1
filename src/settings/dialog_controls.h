// What this folder's dialogs do to their controls. A control that the template lacks is skipped.
#pragma once

#include "app/texts.h"

#include <windows.h>

#include <initializer_list>
#include <utility>

namespace kelv {

inline void HideControls(HWND dialog, std::initializer_list<int> ids)
{
    for (const int id : ids)
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
}

inline void EnableControl(HWND dialog, int id, bool enable)
{
    EnableWindow(GetDlgItem(dialog, id), enable);
}

// The window's rectangle in its parent's client coordinates.
inline RECT GetWindowRectInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Each control with the key of its text.
inline void LabelControls(HWND dialog, std::initializer_list<std::pair<int, const wchar_t*>> labels)
{
    for (const auto& [id, key] : labels)
        SetDlgItemLocalizedText(dialog, key, id);
}

} // namespace kelv
