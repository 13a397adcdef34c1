#include "platform/module.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "settings/resource_ids.h"
#include "standins/driver/web_links.h"
#include "standins/programs/programs.h"
#include "statuswindow/resource_ids.h"
#include "support/layout.h"
#include "support/window.h"

#include <winver.h>

using namespace rig;

namespace {

constexpr wchar_t kInstaller[] = L"SETUP.EXE";

// The file's numeric product version, which its "ProductVersion" text repeats.
CString FixedVersionOf(const CString& path)
{
    std::vector<BYTE> resource(GetFileVersionInfoSizeW(path, nullptr));
    void* value = nullptr;
    UINT size = 0;
    if (resource.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(resource.size()), resource.data()) ||
        !VerQueryValueW(resource.data(), L"\\", &value, &size) || size < sizeof(VS_FIXEDFILEINFO))
        return L"(none)";
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    return kelv::FormatText(L"%d.%d.%d.%d", HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                            HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS));
}

LONG TopOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    return rect.top;
}

HWND OpenAboutBox(const StatusWindow& window)
{
    const HWND owner = window.Handle();
    EXPECT_NE(GetMenuState(GetSystemMenu(owner, FALSE), IDM_ABOUTBOX, MF_BYCOMMAND), UINT(-1));
    // The low four bits of a system command are the system's own.
    PostMessageW(owner, WM_SYSCOMMAND, IDM_ABOUTBOX + 2, 0);
    return WaitForWindowShowing(L"About Norvo");
}

TEST(AboutBox, OpensFromTheSystemMenuAndShowsTheFilesVersions)
{
    const ReachablePrinter driver;
    driver.SetDriverSetting(L"SAgentType", 0);
    driver.InstallFile(standin::programs::kRecorder, kInstaller);
    driver.SetDriverSetting(L"K_RMAF", std::wstring(L"DRIVERDIR\\") + kInstaller);
    standin::SetMachineText(L"Software\\NORVO\\QBAPIInfo", L"QBAPI4Version", L"4.10");
    StatusWindow window(driver);
    const HWND about = OpenAboutBox(window);
    EXPECT_EQ(TextOf(about, IDC_ABOUT_PRODUCT), L"Ver. 4.00");
    EXPECT_EQ(TextOf(about, IDC_ABOUT_COMMON), L"Ver. 4.0.2.0");
    EXPECT_EQ(TextOf(about, IDC_ABOUT_LIBRARY), L"Ver. " + FixedVersionOf(kelv::ModulePath(LoadKelv())));
    EXPECT_EQ(TextOf(about, IDC_ABOUT_INSTALL), L"Ver. " + FixedVersionOf(driver.PathOf(kInstaller).c_str()));
    EXPECT_EQ(TextOf(about, IDC_ABOUT_INSTALL), L"Ver. 4.0.1.0");
    EXPECT_EQ(TextOf(about, IDC_ABOUT_COMM), L"Ver. 4.10");
    EXPECT_FALSE(IsShown(about, IDC_ABOUT_NOTICE)) << "the module is not the first of its name";
    EXPECT_EQ(TopOf(Control(about, IDOK)), TopOf(GetDlgItem(about, IDC_ABOUT_NOTICE_TITLE))) << "the button moves up";
    EXPECT_FALSE(IsWindowEnabled(window.Handle()));
    Review(about, L"about");

    PostMessageW(Control(about, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(WaitUntil([&] { return !IsWindow(about); }, std::chrono::milliseconds(500))) << "Escape closed it";
    Press(about, IDOK);
    ASSERT_TRUE(WaitUntilClosed(about));
    EXPECT_TRUE(window.Shows(L"Norvo Jet 400"));
    EXPECT_FALSE(window.HasEnded()) << "the box's own loop ends, not the window's";
    window.Close();
}

// The first communication module of the usual name lacks this export.
FARPROC WINAPI WithoutEnvironmentInfo(HMODULE module, const char* name)
{
    const bool isHidden = !IS_INTRESOURCE(name) && std::string_view(name) == "QBGetEnvInfo";
    return isHidden ? nullptr : GetProcAddress(module, name);
}

TEST(AboutBox, WarnsOfTheFirstCommunicationModuleAndClosesByItsCloseBox)
{
    const ReachablePrinter driver;
    driver.SetDriverSetting(L"QBAPI_VERSION", 1);
    standin::SetMachineText(L"Software\\NORVO\\QBAPIInfo", L"QBAPIVersion", L"1.20");
    ASSERT_TRUE(PatchImport(LoadKelv(), "GetProcAddress", reinterpret_cast<void*>(WithoutEnvironmentInfo)));
    StatusWindow window(driver);
    const HWND about = OpenAboutBox(window);
    EXPECT_EQ(TextOf(about, IDC_ABOUT_COMM), L"Ver. 1.20");
    EXPECT_TRUE(IsShown(about, IDC_ABOUT_NOTICE_TITLE));
    EXPECT_TRUE(IsShown(about, IDC_ABOUT_NOTICE));
    Review(about, L"about_first_module");

    Close(about);
    ASSERT_TRUE(WaitUntilClosed(about));
    EXPECT_FALSE(window.HasEnded());
    window.Close();
}

} // namespace
