// Which help files the windows of the built DLL hand to HTML Help and WinHelp.
#include "driverinfo/vif_file.h"
#include "scenarios/preferences_dialog.h"
#include "scenarios/status_window.h"
#include "standins/print_monitor/print_monitor.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "statuswindow/resource_ids.h"
#include "support/library.h"
#include "support/window.h"

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

using kelv::CString;
namespace print_monitor = standin::print_monitor;

std::mutex g_lock;
std::vector<CString> g_helpFiles;

void Note(const wchar_t* file)
{
    // HTML Help's start and end name no file.
    if (!file)
        return;
    const std::scoped_lock held(g_lock);
    g_helpFiles.emplace_back(file);
}

std::vector<CString> TakeHelpFiles()
{
    const std::scoped_lock held(g_lock);
    return std::exchange(g_helpFiles, {});
}

HWND WINAPI NoteHtmlHelp(HWND, const wchar_t* file, UINT, DWORD_PTR)
{
    Note(file);
    return nullptr;
}

BOOL WINAPI NoteWinHelp(HWND, const wchar_t* file, UINT, ULONG_PTR)
{
    Note(file);
    return TRUE;
}

FARPROC WINAPI FindNotedHtmlHelp(HMODULE module, const char* name)
{
    const bool isHtmlHelp = !IS_INTRESOURCE(name) && std::string_view(name) == "HtmlHelpW";
    return isHtmlHelp ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(NoteHtmlHelp)) : GetProcAddress(module, name);
}

void Click(HWND window, int id)
{
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(rig::Control(window, id)));
}

// Asks for help without the driver's install path, played elevated and not: only the latter hands the bare name to a
// viewer, and the former says so in the trace log.
void ExpectTheBareNameOnlyUnelevated(const standin::DriverPackage& driver, const wchar_t* file,
                                     const std::function<void()>& askForHelp)
{
    for (const bool isElevated : {true, false}) {
        SCOPED_TRACE(isElevated ? "elevated" : "not elevated");
        rig::PlayedElevation::Set(isElevated);
        driver.RemoveDriverSetting(L"InstallPath");
        askForHelp();
        driver.SetDriverSetting(L"InstallPath", driver.folder);
        if (isElevated)
            EXPECT_THAT(TakeHelpFiles(), testing::IsEmpty());
        else
            EXPECT_THAT(TakeHelpFiles(),
                        testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(rig::HasText(file))));
    }
    EXPECT_THAT(rig::TraceLogText(),
                rig::HasText(kelv::FormatText(
                    L"Without the driver's install path an elevated host opens no help file [%s]\n", file)));
}

// HTML Help looks a bare name up for itself, in the host's current folder among others, and shows the file inside the
// host's process, which in an elevated host runs with the administrators' rights. The preferences' help file is
// chosen as the dialog opens, the More button's at each click.
TEST(HelpFiles, WithoutTheDriversInstallPathAnElevatedHostOpensNoHelpByItsBareName)
{
    rig::EnableTraceLog();
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"English", L"HelpFile", L"guide.chm");
    driver.SetProfileKey(L"English", L"VifHelpFile", L"TipsHelp");
    driver.SetVifKey(kelv::kVifCommonSection, L"TipsHelp", L"tips.chm");
    const HMODULE kelv = rig::LoadKelv();
    const rig::ScopedImportPatch htmlHelp(kelv, "GetProcAddress", reinterpret_cast<void*>(FindNotedHtmlHelp));
    const rig::ScopedImportPatch winHelp(kelv, "WinHelpW", reinterpret_cast<void*>(NoteWinHelp));
    const rig::PlayedElevation played(kelv, true);
    ASSERT_TRUE(htmlHelp.Former() && winHelp.Former() && played.IsPlayed());

    {
        SCOPED_TRACE("the preferences' Help button");
        // Without the install path the dialog finds its strings file by its bare name too, in the current folder.
        const CString current = rig::ScratchPath(L"current");
        const CString strings = driver.stringsFile.c_str();
        ASSERT_TRUE(CreateDirectoryW(current, nullptr) &&
                    CopyFileW(strings, current + L"\\" + kelv::FileNameOf(strings), TRUE) &&
                    SetCurrentDirectoryW(current));
        ExpectTheBareNameOnlyUnelevated(driver, L"guide.chm", [&] {
            const rig::PreferencesDialog dialog(driver);
            ASSERT_TRUE(rig::WaitUntil([&] { return IsWindowVisible(dialog); }));
            Click(dialog, IDHELP);
        });
    }

    SCOPED_TRACE("the status window's More button");
    standin::printer::SetStatus(SampleStatus(driver.model, standin::printer::Condition::Printing).Binary());
    const auto job = print_monitor::StartJob(driver.printerName, {.sheets = 4, .secondsPerSheet = 45});
    const rig::StatusWindow window(driver, {.jobId = job.jobId, .spoolerId = job.spoolerId});
    ASSERT_TRUE(window.Shows(L"Quarterly report.pdf"));
    rig::Press(window.Handle(), IDC_TIP_BTN);
    ASSERT_TRUE(rig::WaitUntil([&] { return rig::IsShown(window.Handle(), IDC_MORE_BTN); }));
    ExpectTheBareNameOnlyUnelevated(driver, L"tips.chm", [&] { Click(window.Handle(), IDC_MORE_BTN); });
}

} // namespace
