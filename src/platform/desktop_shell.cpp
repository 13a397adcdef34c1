#include "platform/access_list.h"
#include "platform/com.h"
#include "platform/file_trust.h"
#include "platform/programs.h"
#include "platform/thread.h"

#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <vector>

namespace kelv {
namespace {

constexpr CLSID kShellWindowsClass = {0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};
constexpr GUID kTopLevelBrowserService = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};

// What ShellExecuteExW does for SEE_MASK_DOENVSUBST, in this process's environment.
CString Expanded(const CString& text, ULONG mask)
{
    if ((mask & SEE_MASK_DOENVSUBST) == 0 || text.IsEmpty())
        return text;
    std::vector<wchar_t> expanded(MAX_PATH);
    for (;;) {
        const DWORD size = ExpandEnvironmentStringsW(text, expanded.data(), static_cast<DWORD>(expanded.size()));
        if (size == 0)
            return text;
        if (size <= expanded.size())
            return expanded.data();
        expanded.resize(size);
    }
}

// An argument that ShellExecute takes as a variant: none for an empty text, which the shell reads as not given.
class TextArgument : Pinned
{
public:
    explicit TextArgument(const CString& text)
    {
        VariantInit(&m_value);
        if (!text.IsEmpty()) {
            m_value.vt = VT_BSTR;
            m_value.bstrVal = SysAllocString(text);
        }
    }
    ~TextArgument() { VariantClear(&m_value); }
    const VARIANT& Get() const { return m_value; }

private:
    VARIANT m_value;
};

VARIANT NumberArgument(LONG number)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

DocumentOpening Missing(const wchar_t* step, HRESULT answer)
{
    return {.missingShellStep = step, .answer = FAILED(answer) ? answer : E_NOINTERFACE};
}

// The desktop's shell, the user's own, as its dispatch object; a failed step is given in `opening`.
ComPtr<IShellDispatch2> FindDesktopShell(DocumentOpening& opening)
{
    // COM's own lookup of a class ignores the user's registrations in a process above medium integrity, so the class
    // is the machine's, whatever the context.
    ComPtr<IShellWindows> windows;
    HRESULT answer =
        CoCreateInstance(kShellWindowsClass, nullptr, CLSCTX_ALL, __uuidof(IShellWindows), windows.PutVoid());
    if (FAILED(answer) || !windows) {
        opening = Missing(L"CoCreateInstance(CLSID_ShellWindows)", answer);
        return {};
    }
    VARIANT desktop = NumberArgument(CSIDL_DESKTOP);
    VARIANT noRoot;
    VariantInit(&noRoot);
    LONG window = 0;
    ComPtr<IDispatch> found;
    // S_FALSE: no such window.
    answer = windows->FindWindowSW(&desktop, &noRoot, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, found.Put());
    if (answer != S_OK || !found) {
        opening = Missing(L"FindWindowSW(SWC_DESKTOP)", answer);
        return {};
    }
    ComPtr<IServiceProvider> services;
    answer = found->QueryInterface(__uuidof(IServiceProvider), services.PutVoid());
    ComPtr<IShellBrowser> browser;
    if (SUCCEEDED(answer) && services)
        answer = services->QueryService(kTopLevelBrowserService, __uuidof(IShellBrowser), browser.PutVoid());
    if (FAILED(answer) || !browser) {
        opening = Missing(L"QueryService(SID_STopLevelBrowser)", answer);
        return {};
    }
    ComPtr<IShellView> view;
    answer = browser->QueryActiveShellView(view.Put());
    if (FAILED(answer) || !view) {
        opening = Missing(L"QueryActiveShellView", answer);
        return {};
    }
    ComPtr<IDispatch> background;
    answer = view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch), background.PutVoid());
    ComPtr<IShellFolderViewDual> folderView;
    if (SUCCEEDED(answer) && background)
        answer = background->QueryInterface(__uuidof(IShellFolderViewDual), folderView.PutVoid());
    if (FAILED(answer) || !folderView) {
        opening = Missing(L"GetItemObject(SVGIO_BACKGROUND)", answer);
        return {};
    }
    ComPtr<IDispatch> application;
    answer = folderView->get_Application(application.Put());
    ComPtr<IShellDispatch2> shell;
    if (SUCCEEDED(answer) && application)
        answer = application->QueryInterface(__uuidof(IShellDispatch2), shell.PutVoid());
    if (FAILED(answer) || !shell) {
        opening = Missing(L"get_Application(IShellDispatch2)", answer);
        return {};
    }
    return shell;
}

DocumentOpening OpenOnThisThread(const DocumentRequest& request)
{
    DocumentOpening opening;
    const ComPtr<IShellDispatch2> shell = FindDesktopShell(opening);
    if (!shell)
        return opening;
    // What the desktop's shell starts may then come to the front, as a program that this one started would.
    CoAllowSetForegroundWindow(shell.Get(), nullptr);
    const UniqueBstr file(SysAllocString(Expanded(request.file, request.mask)));
    const TextArgument arguments(request.arguments);
    const TextArgument folder(Expanded(request.folder, request.mask));
    const TextArgument verb(request.verb ? CString(request.verb) : CString());
    const HRESULT answer =
        shell->ShellExecute(file.Get(), arguments.Get(), folder.Get(), verb.Get(), NumberArgument(request.show));
    if (FAILED(answer))
        return {.answer = answer};
    return {.isOpened = true};
}

// The process of the desktop shell of this thread's desktop, held open; null where there is none. The shell window is
// the one that the session's shell registered, and asking for it sends no message, so a shell that hangs stalls
// nothing here; the token that is taken from the process is judged on its own in any case.
UniqueHandle OpenShellProcess()
{
    const HWND shell = GetShellWindow();
    DWORD number = 0;
    if (!shell || GetWindowThreadProcessId(shell, &number) == 0 || number == 0)
        return {};
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, number));
    // A process that is held keeps its number, so a window that still has that number shows that the process opened
    // is the shell's, not one that took the number of a shell that had just ended.
    DWORD owner = 0;
    if (!process || GetWindowThreadProcessId(shell, &owner) == 0 || owner != number)
        return {};
    return process;
}

bool IsTheProcessUsers(HANDLE token)
{
    alignas(TOKEN_USER) BYTE answer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    DWORD size = 0;
    const PSID own = ProcessUser();
    return own && GetTokenInformation(token, TokenUser, answer, sizeof answer, &size) &&
           EqualSid(reinterpret_cast<const TOKEN_USER*>(answer)->User.Sid, own);
}

// A token whose elevation cannot be read counts as elevated.
bool MayBeElevated(HANDLE token)
{
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return !GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) ||
           elevation.TokenIsElevated != 0;
}

} // namespace

DocumentOpening OpenThroughDesktopShell(const DocumentRequest& request)
{
    // The caller's thread keeps its apartment, or its lack of one: the shell is asked from a thread of its own.
    DocumentOpening opening{.missingShellStep = L"CoInitializeEx", .answer = E_FAIL};
    {
        const Thread worker([&] {
            const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
            if (FAILED(initialized)) {
                opening.answer = initialized;
                return;
            }
            opening = OpenOnThisThread(request);
            CoUninitialize();
        });
        if (!worker.Get())
            opening.missingShellStep = L"a thread of its own";
    }
    if (!opening.isOpened)
        SetLastError(opening.missingShellStep ? ERROR_NOT_SUPPORTED : HRESULT_CODE(opening.answer));
    return opening;
}

DocumentOpening OpenDocument(const DocumentRequest& request)
{
    if (IsProcessElevated())
        return OpenThroughDesktopShell(request);
    SHELLEXECUTEINFOW shell{};
    shell.cbSize = sizeof shell;
    shell.fMask = request.mask;
    shell.hwnd = request.owner;
    shell.lpVerb = request.verb;
    shell.lpFile = request.file;
    shell.lpParameters = request.arguments.IsEmpty() ? nullptr : request.arguments.GetString();
    shell.lpDirectory = request.folder.IsEmpty() ? nullptr : request.folder.GetString();
    shell.nShow = request.show;
    return {.isOpened = ShellExecuteExW(&shell) != FALSE};
}

// The shell's own token is taken, not the elevated token's linked one: without the SeTcbPrivilege, TokenLinkedToken
// gives a token of identification level, with which the thread could say who the user is but open nothing.
ActingAsUser::ActingAsUser()
{
    if (!IsProcessElevated())
        return;
    const UniqueHandle process = OpenShellProcess();
    UniqueHandle token;
    if (!process)
        m_refusal = L"there is no desktop shell to take the user's token from";
    else if (!OpenProcessToken(process.Get(), TOKEN_QUERY | TOKEN_DUPLICATE, token.Put()))
        m_refusal = L"the desktop shell's token cannot be opened";
    else if (!IsTheProcessUsers(token.Get()))
        m_refusal = L"the desktop shell runs as another user";
    else if (MayBeElevated(token.Get()))
        m_refusal = L"the desktop shell's token is elevated";
    else if (!Impersonate(token.Get()))
        m_refusal = L"the desktop shell's token cannot be impersonated";
}

ActingAsUser::~ActingAsUser()
{
    if (m_impersonates && (!m_formerToken || !SetThreadToken(nullptr, m_formerToken.Get())))
        RevertToSelf();
}

bool ActingAsUser::Impersonate(HANDLE shellToken)
{
    // At SecurityImpersonation the thread acts as the user on this computer; a lower level would let it open nothing.
    UniqueHandle user;
    if (!DuplicateTokenEx(shellToken, TOKEN_IMPERSONATE | TOKEN_QUERY, nullptr, SecurityImpersonation,
                          TokenImpersonation, user.Put()))
        return false;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_IMPERSONATE, TRUE, m_formerToken.Put()) &&
        GetLastError() != ERROR_NO_TOKEN)
        return false;
    m_impersonates = SetThreadToken(nullptr, user.Get()) != FALSE;
    return m_impersonates;
}

} // namespace kelv
