#include "notices/open_notices.h"

#include "platform/format.h"
#include "platform/sync.h"

namespace kelv {
namespace {

CString NamePrefix(Notice notice, DWORD flags)
{
    switch (notice) {
    case Notice::Print:
        return L"PRINT_NOTIFY_DLG_MUOBJNAME_";
    case Notice::Generic:
        return FormatText(L"PRINT_NOTIFY_GENERIC_DLG_MUOBJNAME_F=%08lx_", flags);
    case Notice::Quality:
        return FormatText(L"PRINT_QUALITY_NOTIFY_DLG_MUOBJNAME_F=%08lx_", flags);
    case Notice::PaperJam:
        return FormatText(L"PRINT_PAPERJAM_NOTIFY_DLG_MUOBJNAME_F=%08lx_", flags);
    case Notice::InkEnd:
        return FormatText(L"PRINT_INKEND_NOTIFY_DLG_MUOBJNAME_F=%08lx_", flags);
    case Notice::DcInk:
        return FormatText(L"PRINT_DCINK_NOTIFY_DLG_MUOBJNAME_F=%08lx_", flags);
    case Notice::EntryIcon:
        return L"ENTRY_ICON_DLG_MUOBJNAME_";
    }
    return {};
}

} // namespace

CString NoticeMutexName(Notice notice, const CString& printerName, DWORD flags)
{
    CString name = NamePrefix(notice, flags) + printerName;
    name.Replace(L'\\', L','); // A shared printer has backslashes, which an object's name may not.
    return name;
}

bool MultiPrintNotifyDlgCheck(Notice notice, const CString& printerName, DWORD flags)
{
    // Only a mutex that the notices themselves could have made counts: one that this user may only wait for does not.
    return !printerName.IsEmpty() && NamedMutexExists(NoticeMutexName(notice, printerName, flags), MUTEX_ALL_ACCESS);
}

bool MultiEntryIconDlgCheck(const CString& printerName)
{
    return MultiPrintNotifyDlgCheck(Notice::EntryIcon, printerName);
}

} // namespace kelv
