#include "support/downloaded_installer.h"

#include "common/trace_log.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/programs.h"

#include <shellapi.h>
#include <softpub.h>
#include <wintrust.h>

#include <algorithm>

namespace kelv {
namespace {

CString EscapeForQuotes(const CString& name)
{
    const CString quoted = QuoteArgument(name);
    return quoted.Mid(1, quoted.GetLength() - 2);
}

// Where a file really is, whatever links, short names or ".." it was opened through.
CString RealPath(const UniqueHandle& file)
{
    const CString path = ReadSizedText(
        [&](wchar_t* buffer, DWORD size) { return GetFinalPathNameByHandleW(file.Get(), buffer, size, 0); });
    const CString local = L"\\\\?\\";
    const CString remote = local + L"UNC";
    if (path.StartsWith(remote + L'\\'))
        return L"\\" + path.Mid(remote.GetLength());
    return path.StartsWith(local) ? path.Mid(local.GetLength()) : path;
}

bool LiesInside(const CString& realPath, const CString& folder)
{
    const UniqueHandle opened(CreateFileW(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    CString start = opened ? RealPath(opened) : CString();
    return !start.IsEmpty() && realPath.StartsWith(start.TrimRight(L"\\") + L'\\');
}

// 0 when the file's Authenticode signature is intact and leads to a trusted root.
LONG VerifySignature(const UniqueHandle& file, const CString& path)
{
    WINTRUST_FILE_INFO subject{
        .cbStruct = sizeof subject, .pcwszFilePath = path, .hFile = file.Get(), .pgKnownSubject = nullptr};
    WINTRUST_DATA request{};
    request.cbStruct = sizeof request;
    request.dwUIChoice = WTD_UI_NONE;
    request.dwUnionChoice = WTD_CHOICE_FILE;
    request.pFile = &subject;
    GUID policy = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    return WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &policy, &request);
}

} // namespace

CString ExpandInstallerParameters(const CString& pattern, const PrinterNames& names)
{
    const struct Placeholder
    {
        CString text;
        const CString& name;
    } placeholders[] = {{L"%DRV%", names.driverName}, {L"%QUE%", names.printerName}, {L"%MDL%", names.modelId}};

    CString parameters;
    for (std::wstring_view rest = pattern.View(); !rest.empty();) {
        const Placeholder* const found = std::ranges::find_if(
            placeholders, [&](const Placeholder& placeholder) { return rest.starts_with(placeholder.text.View()); });
        if (found == std::end(placeholders)) {
            parameters += rest.front() == L'\'' ? L'"' : rest.front();
            rest.remove_prefix(1);
        } else {
            parameters += EscapeForQuotes(found->name);
            rest.remove_prefix(found->text.GetLength());
        }
    }
    return parameters;
}

bool RunDownloadedInstaller(HWND owner, const CString& installer, const CString& parameters, const CString& folder)
{
    const CNestLog log(L"RunDownloadedInstaller");
    // While this is open, nobody can change or replace the file that was checked.
    const UniqueHandle file(IsFullPath(installer) ? CreateFileW(installer, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                                  : nullptr);
    const CString path = file ? RealPath(file) : CString();
    if (!LiesInside(path, folder)) {
        log.Write(L"[%s] is no file of the download folder\n", installer);
        return false;
    }
    if (const LONG verdict = VerifySignature(file, path); verdict != 0) {
        log.Write(L"The signature of [%s] is not trusted: 0x%08X\n", path, verdict);
        return false;
    }

    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    request.hwnd = owner;
    request.lpVerb = L"open";
    request.lpFile = path;
    request.lpParameters = parameters;
    request.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&request)) {
        log.Write(L"GetLastError: %d\n", GetLastError());
        return false;
    }
    if (const UniqueHandle process(request.hProcess); process)
        WaitForSingleObject(process.Get(), INFINITE);
    return true;
}

} // namespace kelv
