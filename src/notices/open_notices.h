// One notice of each kind is open for a printer at a time. Whoever shows it keeps a named mutex for that long, by
// which the other processes of the logon know.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

namespace kelv {

enum class Notice { Print, Generic, Quality, PaperJam, InkEnd, DcInk, EntryIcon };

// The flags under which each kind is shown. Only the quality notice can have others.
inline constexpr DWORD kGenericNoticeFlags = 1;
inline constexpr DWORD kQualityNoticeFlags = 1;
inline constexpr DWORD kPaperJamNoticeFlags = 1;
inline constexpr DWORD kInkEndNoticeFlags = 8;
inline constexpr DWORD kDcInkNoticeFlags = 4;

// The names of Notice::Print and Notice::EntryIcon have no flags.
[[nodiscard]] CString NoticeMutexName(Notice notice, const CString& printerName, DWORD flags = 0);

// Whether the notice, or the entry-icon question, is open in any process of the logon. False without a printer.
[[nodiscard]] bool MultiPrintNotifyDlgCheck(Notice notice, const CString& printerName, DWORD flags = 0);
[[nodiscard]] bool MultiEntryIconDlgCheck(const CString& printerName);

} // namespace kelv
