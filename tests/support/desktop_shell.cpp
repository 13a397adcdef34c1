#include "support/desktop_shell.h"

#include "support/library.h"

#include <exdisp.h>
#include <servprov.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <mutex>

namespace rig {
namespace {

using kelv::CString;

constexpr CLSID kShellWindowsClass = {0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};

#define NOT_PLAYED(name, ...)                                                                                          \
    HRESULT STDMETHODCALLTYPE name(__VA_ARGS__) override                                                               \
    {                                                                                                                  \
        return E_NOTIMPL;                                                                                              \
    }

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

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override
    {
        *object = nullptr;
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
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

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
        return QueryInterface(asked, object);
    }

    // The background object's application, and the application's own.
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch** application) override
    {
        *application = nullptr;
        if (!Reach(DesktopShellStep::Application))
            return E_FAIL;
        *application = static_cast<IShellDispatch2*>(this);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE ShellExecute(BSTR file, VARIANT arguments, VARIANT folder, VARIANT verb,
                                           VARIANT show) override
    {
        if (!Reach(DesktopShellStep::ShellExecute))
            return E_FAIL;
        const DesktopOpening opening{.file = file ? CString(file) : CString(),
                                     .arguments = TextOf(arguments),
                                     .folder = TextOf(folder),
                                     .verb = TextOf(verb),
                                     .show = show.vt == VT_I4 ? show.lVal : -1};
        bool opensFiles = false;
        {
            const std::scoped_lock lock(m_mutex);
            m_openings.push_back(opening);
            opensFiles = m_opensFiles;
        }
        if (!opensFiles)
            return S_OK;
        const auto text = [](const CString& value) { return value.IsEmpty() ? nullptr : value.GetString(); };
        const auto opened = reinterpret_cast<INT_PTR>(::ShellExecuteW(nullptr, text(opening.verb), opening.file,
                                                                      text(opening.arguments), text(opening.folder),
                                                                      opening.show < 0 ? SW_SHOWNORMAL : opening.show));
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
    std::mutex m_mutex;
    DesktopShellStep m_failing = DesktopShellStep::None;
    bool m_opensFiles = false;
    std::vector<DesktopOpening> m_openings;
    std::vector<DesktopShellStep> m_steps;
};

#undef NOT_PLAYED

Desktop g_desktop;
decltype(&CoCreateInstance) g_realCreate = nullptr;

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
    if (m_former && m_former != reinterpret_cast<void*>(PlayedCreate))
        g_realCreate = reinterpret_cast<decltype(&CoCreateInstance)>(m_former);
}

PlayedDesktopShell::~PlayedDesktopShell()
{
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

} // namespace rig
