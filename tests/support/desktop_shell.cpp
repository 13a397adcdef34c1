/*
 * Plays two parts of the desktop shell to a module under test, by patching the module's imports.
 * The first answers CoCreateInstance with one object that stands for the whole chain from the
 * shell's windows to ShellExecute. The second leads from the shell's window through its process
 * and token to the duplicate that a thread takes on, using copies of this process's own token. In
 * both the test can name one step that fails, and what the module asked for is recorded. The
 * records are in process-wide objects that each new play resets, so two plays of the same kind
 * must not overlap.
 */
#include "support/desktop_shell.h"

#include "platform/handles.h"
#include "support/library.h"

#include <exdisp.h>
#include <servprov.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <sddl.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>

namespace rig {
namespace {

using kelv::CString;

constexpr CLSID kShellWindowsClass = {0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};

// Fills in the methods that the interfaces demand but the play has no use for. They leave their
// output arguments untouched.
#define NOT_PLAYED(name, ...)                                                                                          \
    HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override                                                               \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

// An argument left out, one of another type and a null string all give empty text, so the records
// do not tell them apart.
CString TextOf(const VARIANT& value)
{
    return value.vt == VT_BSTR && value.bstrVal ? CString(value.bstrVal) : CString();
}

// Every object of the chain in one: the shell's windows, the desktop's browser, its view, the view's background
// object and the shell's application object. It lives as long as the process, so its count of references is played.
class Desktop final : public IShellWindows,
                      public IServiceProvider,
                      public IShellBrowser,
                      public IShellView,
                      public IShellFolderViewDual,
                      public IShellDispatch2
{
public:
    // Starts a new play with empty records. With None as the failing step every step goes on,
    // since no method reaches None.
    void Play(DesktopShellStep failing, bool opensFiles)
    {
        const std::scoped_lock lock(m_mutex);
        m_failing = failing;
        m_opensFiles = opensFiles;
        m_openings.clear();
        m_steps.clear();
    }

    // Whether the step is to go on.
    bool Reach(DesktopShellStep step)
    {
        // The step is noted before it is judged, so the one that fails is in the record as well.
        const std::scoped_lock lock(m_mutex);
        m_steps.push_back(step);
        return step != m_failing;
    }

    std::vector<DesktopOpening> Openings()
    {
        const std::scoped_lock lock(m_mutex);
        return m_openings;
    }

    std::vector<DesktopShellStep> Steps()
    {
        const std::scoped_lock lock(m_mutex);
        return m_steps;
    }

    // Each interface has its own base within the object, so the cast picks the pointer that the
    // caller's method table must match. The browser and the view are not offered here: a caller
    // gets them only through QueryService and QueryActiveShellView.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override
    {
        *object = nullptr;
        // IUnknown and IDispatch are bases several times over, and COM wants the same IUnknown
        // pointer every time, so both always go through IShellWindows.
        if (asked == __uuidof(IUnknown) || asked == __uuidof(IDispatch) || asked == __uuidof(IShellWindows))
            *object = static_cast<IShellWindows*>(this);
        else if (asked == __uuidof(IServiceProvider))
            *object = static_cast<IServiceProvider*>(this);
        else if (asked == __uuidof(IShellFolderViewDual))
            *object = static_cast<IShellFolderViewDual*>(this);
        else if (asked == __uuidof(IShellDispatch2) || asked == __uuidof(IShellDispatch))
            *object = static_cast<IShellDispatch2*>(this);
        return *object ? S_OK : E_NOINTERFACE;
    }
    // Fixed counts that never reach zero: the one object is a global, and no caller's Release may
    // end it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Only a search for the desktop by its CSIDL, with the dispatch object asked for, succeeds.
    // S_FALSE passes the SUCCEEDED test, so a caller has to look at the null `found` too. The step
    // counts as reached even when the arguments are wrong, because Reach comes first in the
    // condition.
    HRESULT STDMETHODCALLTYPE FindWindowSW(VARIANT* location, VARIANT*, int kind, LONG* window, int options,
                                           IDispatch** found) override
    {
        *found = nullptr;
        // What the shell answers when it has no such window.
        if (!Reach(DesktopShellStep::FindDesktop) || location->vt != VT_I4 || location->lVal != CSIDL_DESKTOP ||
            kind != SWC_DESKTOP || (options & SWFO_NEEDDISPATCH) == 0)
            return S_FALSE;
        *window = 1;
        *found = static_cast<IShellWindows*>(this);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID asked, void** object) override
    {
        constexpr GUID kTopLevelBrowser = {
            0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};
        *object = nullptr;
        // A wrong service or interface gets the same answer as the played failure; the recorded
        // steps show only that the call came.
        if (!Reach(DesktopShellStep::QueryBrowser) || service != kTopLevelBrowser || asked != __uuidof(IShellBrowser))
            return E_NOINTERFACE;
        *object = static_cast<IShellBrowser*>(this);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE QueryActiveShellView(IShellView** view) override
    {
        *view = nullptr;
        if (!Reach(DesktopShellStep::ActiveView))
            return E_FAIL;
        *view = static_cast<IShellView*>(this);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetItemObject(UINT item, REFIID asked, void** object) override
    {
        *object = nullptr;
        if (!Reach(DesktopShellStep::Background) || item != SVGIO_BACKGROUND)
            return E_FAIL;
        // Asked for IDispatch, this gives the IShellWindows side of the object; the caller comes
        // to IShellFolderViewDual by one more QueryInterface.
        return QueryInterface(asked, object);
    }

    // The background object's application, and the application's own.
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch** application) override
    {
        *application = nullptr;
        // Both interfaces declare this method alike, so one override serves both. The result goes
        // out as IDispatch, and the caller has yet to ask it for IShellDispatch2.
        if (!Reach(DesktopShellStep::Application))
            return E_FAIL;
        *application = static_cast<IShellDispatch2*>(this);
        return S_OK;
    }

    // Records what the module wanted opened, and really opens it only when the play was set up to.
    // Otherwise it reports success with nothing started.
    HRESULT STDMETHODCALLTYPE ShellExecute(BSTR file, VARIANT arguments, VARIANT folder, VARIANT verb,
                                           VARIANT show) override
    {
        if (!Reach(DesktopShellStep::ShellExecute))
            return E_FAIL;
        // A `show` that is not a VT_I4 is recorded as -1, and becomes SW_SHOWNORMAL if the file is
        // really opened.
        const DesktopOpening opening{.file = file ? CString(file) : CString(),
                                     .arguments = TextOf(arguments),
                                     .folder = TextOf(folder),
                                     .verb = TextOf(verb),
                                     .show = show.vt == VT_I4 ? show.lVal : -1};
        bool opensFiles = false;
        {
            // The lock covers only the record. The opening below can take long, and must not keep
            // Openings, Steps or a further step waiting.
            const std::scoped_lock lock(m_mutex);
            m_openings.push_back(opening);
            opensFiles = m_opensFiles;
        }
        if (!opensFiles)
            return S_OK;
        // Null, unlike an empty string, is how ShellExecuteW is told that an argument is absent; a
        // null verb means the default one.
        const auto text = [](const CString& value) { return value.IsEmpty() ? nullptr : value.GetString(); };
        const auto opened = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, text(opening.verb), opening.file,
                                                                      text(opening.arguments), text(opening.folder),
                                                                      opening.show < 0 ? SW_SHOWNORMAL : opening.show));
        // ShellExecuteW returns a number in the guise of a handle, and values up to 32 are errors:
        // 2, for a file not found, gives E_FAIL, and 42 gives S_OK.
        constexpr INT_PTR kLastFailure = 32;
        return opened > kLastFailure ? S_OK : E_FAIL;
    }

    NOT_PLAYED(GetTypeInfoCount, UINT*)
    NOT_PLAYED(GetTypeInfo, UINT, LCID, ITypeInfo**)
    NOT_PLAYED(GetIDsOfNames, REFIID, LPOLESTR*, UINT, LCID, DISPID*)
    NOT_PLAYED(Invoke, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
    NOT_PLAYED(GetWindow, HWND*)
    NOT_PLAYED(ContextSensitiveHelp, WINBOOL)
    NOT_PLAYED(get_Count, LONG*)
    NOT_PLAYED(Item, VARIANT, IDispatch**)
    NOT_PLAYED(_NewEnum, IUnknown**)
    NOT_PLAYED(Register, IDispatch*, LONG, int, LONG*)
    NOT_PLAYED(RegisterPending, LONG, VARIANT*, VARIANT*, int, LONG*)
    NOT_PLAYED(Revoke, LONG)
    NOT_PLAYED(OnNavigate, LONG, VARIANT*)
    NOT_PLAYED(OnActivated, LONG, VARIANT_BOOL)
    NOT_PLAYED(OnCreated, LONG, IUnknown*)
    NOT_PLAYED(ProcessAttachDetach, VARIANT_BOOL)
    NOT_PLAYED(TranslateAccelerator, MSG*)
    NOT_PLAYED(EnableModeless, WINBOOL)
    NOT_PLAYED(UIActivate, UINT)
    NOT_PLAYED(Refresh)
    NOT_PLAYED(CreateViewWindow, IShellView*, LPCFOLDERSETTINGS, IShellBrowser*, RECT*, HWND*)
    NOT_PLAYED(DestroyViewWindow)
    NOT_PLAYED(GetCurrentInfo, LPFOLDERSETTINGS)
    NOT_PLAYED(AddPropertySheetPages, DWORD, LPFNSVADDPROPSHEETPAGE, LPARAM)
    NOT_PLAYED(SaveViewState)
    NOT_PLAYED(SelectItem, PCUITEMID_CHILD, SVSIF)
    NOT_PLAYED(InsertMenusSB, HMENU, LPOLEMENUGROUPWIDTHS)
    NOT_PLAYED(SetMenuSB, HMENU, HOLEMENU, HWND)
    NOT_PLAYED(RemoveMenusSB, HMENU)
    NOT_PLAYED(SetStatusTextSB, LPCWSTR)
    NOT_PLAYED(EnableModelessSB, WINBOOL)
    NOT_PLAYED(TranslateAcceleratorSB, MSG*, WORD)
    NOT_PLAYED(BrowseObject, PCUIDLIST_RELATIVE, UINT)
    NOT_PLAYED(GetViewStateStream, DWORD, IStream**)
    NOT_PLAYED(GetControlWindow, UINT, HWND*)
    NOT_PLAYED(SendControlMsg, UINT, UINT, WPARAM, LPARAM, LRESULT*)
    NOT_PLAYED(OnViewWindowActive, IShellView*)
    NOT_PLAYED(SetToolbarItems, LPTBBUTTONSB, UINT, UINT)
    NOT_PLAYED(get_Parent, IDispatch**)
    NOT_PLAYED(get_Folder, Folder**)
    NOT_PLAYED(SelectedItems, FolderItems**)
    NOT_PLAYED(get_FocusedItem, FolderItem**)
    NOT_PLAYED(SelectItem, VARIANT*, int)
    NOT_PLAYED(PopupItemMenu, FolderItem*, VARIANT, VARIANT, BSTR*)
    NOT_PLAYED(get_Script, IDispatch**)
    NOT_PLAYED(get_ViewOptions, LONG*)
    NOT_PLAYED(NameSpace, VARIANT, Folder**)
    NOT_PLAYED(BrowseForFolder, LONG, BSTR, LONG, VARIANT, Folder**)
    NOT_PLAYED(Windows, IDispatch**)
    NOT_PLAYED(Open, VARIANT)
    NOT_PLAYED(Explore, VARIANT)
    NOT_PLAYED(MinimizeAll)
    NOT_PLAYED(UndoMinimizeALL)
    NOT_PLAYED(FileRun)
    NOT_PLAYED(CascadeWindows)
    NOT_PLAYED(TileVertically)
    NOT_PLAYED(TileHorizontally)
    NOT_PLAYED(ShutdownWindows)
    NOT_PLAYED(Suspend)
    NOT_PLAYED(EjectPC)
    NOT_PLAYED(SetTime)
    NOT_PLAYED(TrayProperties)
    NOT_PLAYED(Help)
    NOT_PLAYED(FindFiles)
    NOT_PLAYED(FindComputer)
    NOT_PLAYED(RefreshMenu)
    NOT_PLAYED(ControlPanelItem, BSTR)
    NOT_PLAYED(IsRestricted, BSTR, BSTR, LONG*)
    NOT_PLAYED(FindPrinter, BSTR, BSTR, BSTR)
    NOT_PLAYED(GetSystemInformation, BSTR, VARIANT*)
    NOT_PLAYED(ServiceStart, BSTR, VARIANT, VARIANT*)
    NOT_PLAYED(ServiceStop, BSTR, VARIANT, VARIANT*)
    NOT_PLAYED(IsServiceRunning, BSTR, VARIANT*)
    NOT_PLAYED(CanStartStopService, BSTR, VARIANT*)
    NOT_PLAYED(ShowBrowserBar, BSTR, VARIANT, VARIANT*)

private:
    // Guards all the fields below, since the module may call from a thread other than the test's.
    std::mutex m_mutex;
    DesktopShellStep m_failing = DesktopShellStep::None;
    bool m_opensFiles = false;
    std::vector<DesktopOpening> m_openings;
    std::vector<DesktopShellStep> m_steps;
};

#undef NOT_PLAYED

Desktop g_desktop;
// The function that the module's import held before it was patched; PlayedCreate passes every
// other class on to it.
decltype(&CoCreateInstance) g_realCreate = nullptr;

// Only the class of the shell's windows is played. A failure at this step looks as if that class
// were not registered.
HRESULT WINAPI PlayedCreate(REFCLSID kind, IUnknown* outer, DWORD context, REFIID asked, void** object)
{
    if (kind != kShellWindowsClass)
        return g_realCreate(kind, outer, context, asked, object);
    *object = nullptr;
    if (!g_desktop.Reach(DesktopShellStep::CreateShellWindows))
        return REGDB_E_CLASSNOTREG;
    return g_desktop.QueryInterface(asked, object);
}

} // namespace

PlayedDesktopShell::PlayedDesktopShell(HMODULE module, DesktopShellStep failing, bool opensFiles)
    : m_module(module), m_former(PatchImport(module, "CoCreateInstance", reinterpret_cast<void*>(PlayedCreate)))
{
    g_desktop.Play(failing, opensFiles);
    // If the import was PlayedCreate already, the stored function is kept; taking the replacement
    // for the real one would make it call itself without end.
    if (m_former && m_former != reinterpret_cast<void*>(PlayedCreate))
        g_realCreate = reinterpret_cast<decltype(&CoCreateInstance)>(m_former);
}

PlayedDesktopShell::~PlayedDesktopShell()
{
    // A null m_former means that the import was not patched, and there is nothing to put back.
    // Interface pointers that the module still holds stay valid, as g_desktop outlives this
    // object.
    if (m_former)
        PatchImport(m_module, "CoCreateInstance", m_former);
}

std::vector<DesktopOpening> PlayedDesktopShell::Openings()
{
    return g_desktop.Openings();
}

std::vector<DesktopShellStep> PlayedDesktopShell::StepsReached()
{
    return g_desktop.Steps();
}

namespace {

// No real window or process has these.
const HWND kShellWindow = reinterpret_cast<HWND>(std::uintptr_t{0x5E1E0});
constexpr DWORD kShellProcess = 0x7FFFFFFC;
constexpr DWORD kShellThread = 0x7FFFFFF8;
// A user of a domain that this computer does not know.
constexpr wchar_t kOtherUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";

// What the module's imports held before the play, filled in by Patch. The played functions hand on
// to these whatever does not concern the shell.
struct ShellCalls
{
    decltype(&GetShellWindow) shellWindow = nullptr;
    decltype(&GetWindowThreadProcessId) windowThread = nullptr;
    decltype(&OpenProcess) openProcess = nullptr;
    decltype(&OpenProcessToken) openProcessToken = nullptr;
    decltype(&GetTokenInformation) tokenInformation = nullptr;
    decltype(&DuplicateTokenEx) duplicate = nullptr;
    decltype(&SetThreadToken) setThreadToken = nullptr;
};

// The mutex guards the lists and the counter. The other fields are also read without it, so a play
// should begin and end while no thread of the module is making these calls.
struct ShellPlay
{
    std::mutex mutex;
    bool isActive = false;
    ShellToken played;
    ShellCalls real;
    std::vector<HANDLE> processes;     // Opened as the shell's, and not yet asked for their token.
    std::vector<std::uint64_t> tokens; // The shell's token and its duplicates, by their identifiers.
    // A subset of `tokens`: just those that the module made itself with DuplicateTokenEx.
    std::vector<std::uint64_t> duplicates;
    // The level and type of each duplicate asked for, including requests that were made to fail.
    std::vector<std::pair<SECURITY_IMPERSONATION_LEVEL, TOKEN_TYPE>> asked;
    int lookups = 0;
};

ShellPlay g_shell;

// Tokens are told apart by their own identifier: handles' values are used again once closed.
std::optional<std::uint64_t> TokenIdOf(HANDLE token)
{
    // Until a first play has patched the module there is no stored function, and the direct one
    // serves.
    const auto ask = g_shell.real.tokenInformation ? g_shell.real.tokenInformation : &GetTokenInformation;
    TOKEN_STATISTICS statistics{};
    DWORD size = 0;
    // The query needs TOKEN_QUERY on the handle. That is why the played functions add this right
    // to each token they make: without it the token could not be recognised again.
    if (!token || !ask(token, TokenStatistics, &statistics, sizeof statistics, &size))
        return std::nullopt;
    // The two halves become one number: a high part of 1 and a low part of 5 give 0x100000005.
    return std::uint64_t{statistics.TokenId.LowPart} |
           std::uint64_t(static_cast<std::uint32_t>(statistics.TokenId.HighPart)) << 32;
}

// Takes a pointer to the member, not the list itself, so that the list is first touched under the
// lock. Outside an active play, or for a token that cannot be queried, the answer is false.
bool IsAmong(HANDLE token, const std::vector<std::uint64_t> ShellPlay::* list)
{
    if (!g_shell.isActive)
        return false;
    // Asked before locking, as the identifier does not depend on the shared state.
    const auto id = TokenIdOf(token);
    const std::scoped_lock lock(g_shell.mutex);
    return id && std::ranges::find(g_shell.*list, *id) != (g_shell.*list).end();
}

// Whether the step is the one to fail. If so, it also sets the last error, so the caller need only
// return its failure value.
bool Fails(ShellTokenStep step, DWORD error = ERROR_ACCESS_DENIED)
{
    if (g_shell.played.failing != step)
        return false;
    SetLastError(error);
    return true;
}

void NoteToken(HANDLE token, bool isDuplicate)
{
    const auto id = TokenIdOf(token);
    const std::scoped_lock lock(g_shell.mutex);
    if (!id)
        return;
    g_shell.tokens.push_back(*id);
    if (isDuplicate)
        g_shell.duplicates.push_back(*id);
}

HWND WINAPI PlayedShellWindow()
{
    const std::scoped_lock lock(g_shell.mutex);
    // Counted before the failure is decided, so Lookups includes the calls that found no shell
    // window.
    ++g_shell.lookups;
    return g_shell.played.failing == ShellTokenStep::ShellWindow ? nullptr : kShellWindow;
}

DWORD WINAPI PlayedWindowThread(HWND window, DWORD* process)
{
    if (window != kShellWindow)
        return g_shell.real.windowThread(window, process);
    // The real function takes a null pointer here too, from callers that want only the thread.
    if (process)
        *process = kShellProcess;
    return kShellThread;
}

HANDLE WINAPI PlayedOpenProcess(DWORD access, BOOL inherits, DWORD number)
{
    if (number != kShellProcess)
        return g_shell.real.openProcess(access, inherits, number);
    if (Fails(ShellTokenStep::OpenProcess))
        return nullptr;
    // The shell's process is played by this one, opened with the rights that the module asked for.
    // The handle is a real one, which the module can close as usual; its value is noted so that
    // the request for the token can be told from others.
    const HANDLE process = g_shell.real.openProcess(access, inherits, GetCurrentProcessId());
    const std::scoped_lock lock(g_shell.mutex);
    if (process)
        g_shell.processes.push_back(process);
    return process;
}

BOOL WINAPI PlayedOpenProcessToken(HANDLE process, DWORD access, HANDLE* token)
{
    {
        const std::scoped_lock lock(g_shell.mutex);
        const auto found = std::ranges::find(g_shell.processes, process);
        if (found == g_shell.processes.end())
            return g_shell.real.openProcessToken(process, access, token);
        // Each noted handle serves one request. Once closed, its value may be given to another
        // process's handle, which must not then be taken for the shell's.
        g_shell.processes.erase(found);
    }
    if (Fails(ShellTokenStep::OpenProcessToken))
        return FALSE;
    // The module gets a duplicate and not this process's token itself. A duplicate has an
    // identifier of its own, so handles to the process's real token are never mistaken for the
    // shell's.
    HANDLE own = nullptr;
    if (!g_shell.real.openProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &own))
        return FALSE;
    const BOOL made =
        g_shell.real.duplicate(own, access | TOKEN_QUERY, nullptr, SecurityImpersonation, TokenPrimary, token);
    // The duplicate does not depend on the handle that it was made from.
    CloseHandle(own);
    if (made)
        NoteToken(*token, false);
    return made;
}

BOOL WINAPI PlayedTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* data, DWORD size, DWORD* needed)
{
    // Only the elevation, and the user when another one is played, are made up. Every other
    // question about the shell's token gets the true answer, which is that of this process's
    // token.
    const bool isPlayed = kind == TokenElevation || (kind == TokenUser && g_shell.played.isOtherUser);
    if (!isPlayed || !IsAmong(token, &ShellPlay::tokens))
        return g_shell.real.tokenInformation(token, kind, data, size, needed);
    if (kind == TokenElevation) {
        // The size is reported on failure as well, for callers that ask first with no buffer and
        // then again with one that is large enough.
        if (needed)
            *needed = sizeof(TOKEN_ELEVATION);
        if (!data || size < sizeof(TOKEN_ELEVATION)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        static_cast<TOKEN_ELEVATION*>(data)->TokenIsElevated = g_shell.played.isElevated ? 1 : 0;
        return TRUE;
    }
    PSID other = nullptr;
    if (!ConvertStringSidToSidW(kOtherUser, &other))
        return FALSE;
    // ConvertStringSidToSidW allocates with LocalAlloc; this owner frees the SID on each way out
    // below.
    const kelv::UniqueLocal<> otherOwner(other);
    const DWORD length = GetLengthSid(other);
    // The SID follows the structure in the same buffer. In a 64-bit process that is 16 bytes and,
    // with five sub-authorities, 8 + 5 * 4 = 28 more, so 44.
    if (needed)
        *needed = sizeof(TOKEN_USER) + length;
    if (!data || size < sizeof(TOKEN_USER) + length) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* user = static_cast<TOKEN_USER*>(data);
    // The pointer leads into the caller's own buffer, as with the real function: the SID lasts as
    // long as the buffer and is not freed by itself.
    user->User = {.Sid = reinterpret_cast<BYTE*>(data) + sizeof(TOKEN_USER), .Attributes = 0};
    return CopySid(length, user->User.Sid, other);
}

BOOL WINAPI PlayedDuplicate(HANDLE existing, DWORD access, SECURITY_ATTRIBUTES* attributes,
                            SECURITY_IMPERSONATION_LEVEL level, TOKEN_TYPE type, HANDLE* made)
{
    if (!IsAmong(existing, &ShellPlay::tokens))
        return g_shell.real.duplicate(existing, access, attributes, level, type, made);
    {
        // Noted before the failure is decided, so that a test can see what was asked for even when
        // no duplicate is made.
        const std::scoped_lock lock(g_shell.mutex);
        g_shell.asked.emplace_back(level, type);
    }
    if (Fails(ShellTokenStep::Duplicate))
        return FALSE;
    const BOOL isMade = g_shell.real.duplicate(existing, access | TOKEN_QUERY, attributes, level, type, made);
    // The duplicate joins both lists, so a duplicate of a duplicate is recognised as the shell's
    // too.
    if (isMade)
        NoteToken(*made, true);
    return isMade;
}

BOOL WINAPI PlayedSetThreadToken(HANDLE* thread, HANDLE token)
{
    // A null token ends impersonation and is always passed on, so the module can go back to itself
    // even in a play where Impersonate fails. Tokens that are not the shell's are passed on as
    // well.
    if (token && IsAmong(token, &ShellPlay::tokens) &&
        Fails(ShellTokenStep::Impersonate, ERROR_BAD_IMPERSONATION_LEVEL))
        return FALSE;
    return g_shell.real.setThreadToken(thread, token);
}

// Patches one import and notes what it held, for the destructor to put back. False means that the
// module has no such import.
template <typename Function>
bool Patch(HMODULE module, const char* name, Function played, Function& real,
           std::vector<std::pair<const char*, void*>>& patches)
{
    void* const former = PatchImport(module, name, reinterpret_cast<void*>(played));
    if (!former)
        return false;
    patches.emplace_back(name, former);
    // As with PlayedCreate, a replacement found in the import is not stored as the real function.
    if (former != reinterpret_cast<void*>(played))
        real = reinterpret_cast<Function>(former);
    return true;
}

} // namespace

PlayedShellToken::PlayedShellToken(HMODULE module, ShellToken played) : m_module(module)
{
    {
        // The records are cleared before any import is patched, so the first played call already
        // meets the new play.
        const std::scoped_lock lock(g_shell.mutex);
        g_shell.played = played;
        g_shell.processes.clear();
        g_shell.tokens.clear();
        g_shell.duplicates.clear();
        g_shell.asked.clear();
        g_shell.lookups = 0;
    }
    ShellCalls& real = g_shell.real;
    // The chain stops at the first import that is missing. Those patched by then are in m_patches,
    // so the destructor still puts them back, and m_isPlayed stays false.
    m_isPlayed = Patch(module, "GetTokenInformation", &PlayedTokenInformation, real.tokenInformation, m_patches) &&
                 Patch(module, "GetShellWindow", &PlayedShellWindow, real.shellWindow, m_patches) &&
                 Patch(module, "GetWindowThreadProcessId", &PlayedWindowThread, real.windowThread, m_patches) &&
                 Patch(module, "OpenProcess", &PlayedOpenProcess, real.openProcess, m_patches) &&
                 Patch(module, "OpenProcessToken", &PlayedOpenProcessToken, real.openProcessToken, m_patches) &&
                 Patch(module, "DuplicateTokenEx", &PlayedDuplicate, real.duplicate, m_patches) &&
                 Patch(module, "SetThreadToken", &PlayedSetThreadToken, real.setThreadToken, m_patches);
    // Set last: until all the imports are in place, IsAmong takes no token for the shell's.
    g_shell.isActive = m_isPlayed;
}

PlayedShellToken::~PlayedShellToken()
{
    // Switched off before the imports are put back, so a played function called in the meantime
    // treats every token as an ordinary one.
    g_shell.isActive = false;
    for (auto patch = m_patches.rbegin(); patch != m_patches.rend(); ++patch)
        PatchImport(m_module, patch->first, patch->second);
}

// True only for a token that the module duplicated from the shell's. A thread with no token of its
// own gives false.
bool PlayedShellToken::ActsAsShellsUser()
{
    HANDLE token = nullptr;
    // TRUE has the access checked against the process and not the impersonated user, who might not
    // be allowed to open the token.
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token))
        return false;
    const kelv::UniqueHandle owner(token);
    return IsAmong(token, &ShellPlay::duplicates);
}

// Tells of any token on the calling thread, whether the shell's or not; together with
// ActsAsShellsUser it shows whether impersonation has ended.
bool PlayedShellToken::HasThreadToken()
{
    HANDLE token = nullptr;
    const kelv::UniqueHandle owner(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token) ? token : nullptr);
    return static_cast<bool>(owner);
}

bool PlayedShellToken::IsShells(HANDLE token)
{
    // The token from the played process and its duplicates both count, but only while the play is
    // active.
    return IsAmong(token, &ShellPlay::tokens);
}

int PlayedShellToken::Lookups()
{
    const std::scoped_lock lock(g_shell.mutex);
    return g_shell.lookups;
}

std::vector<std::pair<SECURITY_IMPERSONATION_LEVEL, TOKEN_TYPE>> PlayedShellToken::Duplicates()
{
    const std::scoped_lock lock(g_shell.mutex);
    return g_shell.asked;
}

} // namespace rig
