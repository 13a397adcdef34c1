#include "common/system.h"

#include "common/text_conversion.h"
#include "common/trace_log.h"
#include "platform/encoding.h"

#include <algorithm>

namespace kelv {
namespace {

struct PropertySearch
{
    const wchar_t* property;
    const wchar_t* title;
    HWND result = nullptr;
};

BOOL CALLBACK FindWindowByPropProc(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<PropertySearch*>(parameter);
    const auto candidate = static_cast<HWND>(GetPropW(window, search.property));
    if (!candidate)
        return TRUE;
    if (search.title) {
        wchar_t title[MAX_PATH] = {};
        GetWindowTextW(candidate, title, MAX_PATH);
        if (std::wstring_view(title) != search.title)
            return TRUE;
    }
    search.result = candidate;
    return FALSE;
}

CString WidenTerminated(std::string_view text)
{
    return ToWide(text.substr(0, text.find('\0')), CP_THREAD_ACP);
}

} // namespace

bool IsWindowsVersionAtLeast(DWORD major, DWORD minor)
{
    OSVERSIONINFOEXW version{.dwOSVersionInfoSize = sizeof(version), .dwMajorVersion = major, .dwMinorVersion = minor};
    ULONGLONG conditions = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
    conditions = VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION, conditions);
}

bool IsWindowsXPOrGreater()
{
    return IsWindowsVersionAtLeast(5, 1);
}

bool ExecCommandLine(const CommandLine& command, const StartOptions& options)
{
    return static_cast<bool>(StartProgram(command, options));
}

bool Execute(const CommandLine& command)
{
    const CNestLog log(L"Execute");
    log.Write(L"Execute - %s\n", command.Text());
    if (!ExecCommandLine(command))
        return false;
    log.Write(L"success execute.\n");
    return true;
}

bool IsChmFile(const CString& fileName)
{
    const CString extension = L".chm";
    const int period = fileName.ReverseFind(L'.');
    return period >= 0 && fileName.Mid(period, extension.GetLength()).EqualsNoCase(extension);
}

int CompareResStringsNoCase(std::string_view a, std::string_view b, std::size_t count)
{
    return CString(WidenTerminated(a).View().substr(0, count))
        .CompareNoCase(WidenTerminated(b).View().substr(0, count));
}

int CompareResStringsNoCaseFull(std::string_view a, std::string_view b)
{
    return CompareResStringsNoCase(a, b, std::string_view::npos);
}

int ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style)
{
    if (ContainsRightToLeftText(text) || ContainsRightToLeftText(caption))
        style |= MB_RIGHT | MB_RTLREADING;
    return MessageBoxW(owner, text, caption, style);
}

HWND FindWindowByProp(const wchar_t* property, const wchar_t* title)
{
    PropertySearch search{property, title};
    EnumWindows(FindWindowByPropProc, reinterpret_cast<LPARAM>(&search));
    return search.result;
}

} // namespace kelv
