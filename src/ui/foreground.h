#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

// Brings a dialog in front of the other windows even when Windows refuses it
// the foreground; as a last resort it is minimised and restored. False only for
// a null window.
bool MinimizeToShowForeground(HWND window);

// Makes it the foreground window; when Windows refuses that, puts it above the others.
void BringToFront(HWND window);
// The same for a dialog that is not visible yet.
void ShowInFront(HWND window);

// An open promotion dialog has one of these properties, which holds its own handle.
inline constexpr wchar_t kNoticePromotionProperty[] = L"QOSO_PROMODLG_VRU";
inline constexpr wchar_t kOptInPromotionProperty[] = L"QOSO_PROMODLG_WW";

// Brings the printer's promotion dialog to the front, if one is open in any
// process.
void FindPromoDialogWindow(const CString& printerName);

} // namespace kelv
