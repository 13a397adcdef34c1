#include "platform/access_list.h"
#include "platform/module.h"
#include "platform/sync.h"
#include "scenarios/preferences_dialog.h"
#include "standins/driver/web_links.h"
#include "standins/programs/programs.h"
#include "standins/spooler/spooler.h"

using namespace rig;
using standin::programs::Runs;
using testing::ElementsAre;
namespace spooler = standin::spooler;

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kFirstEntry[] = L"QOLTarget\\P0000000000000000";

CString RunValue(const wchar_t* name)
{
    wchar_t text[2 * MAX_PATH] = {};
    DWORD size = sizeof text;
    return RegGetValueW(HKEY_CURRENT_USER, kRunKey, name, RRF_RT_REG_SZ, nullptr, text, &size) == 0 ? text : L"(none)";
}

void SetRunValue(const wchar_t* name)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, name, REG_SZ, L"other", sizeof L"other");
}

standin::programs::Run AwaitRun(std::size_t number)
{
    if (!WaitUntil([&] { return Runs(kTrayProgram).size() >= number; }))
        AbortCase(L"the tray-icon program was not started");
    return Runs(kTrayProgram).at(number - 1);
}

void MakeThisTheHost(const standin::DriverPackage& driver)
{
    driver.SetDriverSetting(L"DepExe", std::wstring(kelv::ModulePath(nullptr).MakeUpper().View()));
}

class TrayIcon : public testing::Test
{
protected:
    TrayIcon()
    {
        driver.SetProfileKey(L"TrayIconEnable", 1);
        standin::SetOrderingLink(driver, L"INK_OrderURL", L"");
    }

    void InstallProgram() const
    {
        driver.InstallFile(standin::programs::kRecorder, kTrayProgram);
        driver.SetDriverSetting(L"K_RBOL", L"DRIVERDIR\\K_R67ZA9.EXE");
    }

    int Install(const wchar_t* printer, const wchar_t* model = nullptr) const
    {
        return KELV(PrIconInstall)(printer, driver.driverName.c_str(), model);
    }

    const ReachablePrinter driver;
    const CString program = L"\"" + driver.PathOf(kTrayProgram) + L"\"";
    const CString runCommand = program + L" /QOT \"" + kFirstEntry + L"\" /M \"Jet 400\"";
};

TEST_F(TrayIcon, FollowsThePreferences)
{
    SetRunValue(nullptr);
    SetRunValue(driver.Name());
    PreferencesDialog(driver).End(IDOK);
    EXPECT_EQ(RunValue(kFirstEntry), L"(none)") << "there is no program";
    EXPECT_EQ(RunValue(driver.Name()), L"(none)");

    InstallProgram();
    PreferencesDialog(driver).End(IDCANCEL);
    EXPECT_EQ(RunValue(kFirstEntry), L"(none)");

    PreferencesDialog(driver).End(IDOK);
    EXPECT_EQ(RunValue(kFirstEntry), runCommand + L" /EF \"HKCU\"");
    const auto on = AwaitRun(1);
    // Under the real elevation: an elevated host names the file in its private folder by its full path.
    const CString named = kelv::IsProcessElevated() ? on.optionFile : kelv::FileNameOf(on.optionFile);
    EXPECT_EQ(on.commandLine, program + L" /FU \"" + named + L"\"");
    EXPECT_EQ(on.options, L"/P \"Norvo Jet 400\"\n/O \"USB001\"\n/M \"Jet 400\"\n");

    PreferencesDialog dialog(driver);
    Press(dialog, IDC_PREF_TRAY);
    dialog.End(IDOK);
    EXPECT_EQ(RunValue(kFirstEntry), L"(none)");
    EXPECT_EQ(AwaitRun(2).options, on.options + L"/R\n");
    EXPECT_EQ(RunValue(nullptr), L"other");
}

TEST_F(TrayIcon, IsInstalledForTheHostsOwnPrinters)
{
    InstallProgram();
    EXPECT_EQ(Install(driver.Name()), 1);
    MakeThisTheHost(driver);
    EXPECT_EQ(Install(nullptr), 1) << "no model";
    EXPECT_EQ(UserNumber(kTargetKey, L"Setting"), std::nullopt);

    RegSetKeyValueW(HKEY_CURRENT_USER, kTargetKey, L"Name", REG_SZ, L"Gone", sizeof L"Gone");
    EXPECT_EQ(Install(L"norvo jet 400 ,winspool"), 1);
    EXPECT_EQ(UserNumber(kTargetKey, L"Setting"), 0u) << "the key of a printer that is gone is used again";
    EXPECT_EQ(UserNumber(kNotifyKey, L"009"), 1u);
    EXPECT_EQ(RunValue(kFirstEntry), runCommand);
    const auto first = AwaitRun(1);
    EXPECT_EQ(first.commandLine, program + L" /FU \"" + first.optionFile + L"\"");
    EXPECT_EQ(first.options, L"/P13 \"Norvo Jet 400\"\n/M7 \"Jet 400\"\n/I\n");

    spooler::InstallPrinter({.name = L"A\" /R \"", .driver = driver.driverName});
    standin::InstallDriver({.model = standin::Model::LargeFormat});
    SetUserNumber(kTargetKey, L"TrayIconEnable", 0);
    Install(L"", L"Jet 400");
    EXPECT_THAT((std::vector{AwaitRun(2).options, AwaitRun(3).options}),
                testing::UnorderedElementsAre(L"/P13 \"Norvo Jet 400\"\n/M7 \"Jet 400\"\n/R\n/I\n",
                                              L"/P7 \"A\" /R \"\"\n/M7 \"Jet 400\"\n/I\n"));
    EXPECT_EQ(RunValue(L"QOLTarget\\P0000000000000002"), L"(none)");
}

TEST_F(TrayIcon, AnInstallationWaitsItsTurnAndWritesNoRunValueWithoutAProgram)
{
    MakeThisTheHost(driver);
    LoadKelv();
    std::optional<kelv::InstanceMarker> other(std::in_place, L"KELV3 StartCallingIcon /I");
    Background call([&] { return Install(driver.Name()); });
    EXPECT_FALSE(WaitUntil([] { return UserNumber(kTargetKey, L"Setting").has_value(); }, std::chrono::seconds(1)));
    other.reset();
    EXPECT_EQ(call.Join(), 1);
    EXPECT_EQ(UserNumber(kTargetKey, L"TrayIconEnable"), 1u);
    EXPECT_EQ(RunValue(kFirstEntry), L"(none)");
}

std::vector<DWORD> StoredLevels()
{
    std::vector<DWORD> levels;
    for (const spooler::Request& request : spooler::Requests()) {
        if (request.call == spooler::Call::WritePrinter)
            levels.push_back(request.level);
    }
    return levels;
}

TEST(DocumentSettings, AreStoredAtTheFirstLevelThatIsAllowed)
{
    const ReachablePrinter driver;
    const auto edit = [&](std::optional<short> copies) {
        spooler::AnswerPropertiesDialog(copies);
        EXPECT_EQ(KELV(PrDocumentProperties)(driver.Name()), 1);
    };
    edit(3);
    EXPECT_EQ(spooler::CallCount(spooler::Call::Properties), 0u) << "another program's printer";
    MakeThisTheHost(driver);
    edit(std::nullopt);
    EXPECT_THAT(StoredLevels(), ElementsAre());
    EXPECT_EQ(spooler::CallCount(spooler::Call::Properties), 3u) << "size, the driver's settings, the dialog";
    edit(3);
    auto printer = *spooler::FindPrinter(driver.printerName);
    EXPECT_EQ(printer.copies, 3);
    EXPECT_THAT(StoredLevels(), ElementsAre(2)) << "the printer's own, written back with its security descriptor";

    printer.mayAdminister = false;
    spooler::InstallPrinter(printer);
    spooler::Fail(spooler::Call::WritePrinter, {.level = 8});
    edit(4);
    EXPECT_THAT(StoredLevels(), ElementsAre(2, 8, 9));
    EXPECT_EQ(spooler::CallCount(spooler::Call::Properties), 7u) << "the printer's own settings need no fetching";
    EXPECT_EQ(spooler::OpenHandleCount(), 0u);
}

bool IsDialogOpenFor(const std::wstring& printer)
{
    const auto requests = spooler::Requests();
    return std::ranges::any_of(requests, [&](const spooler::Request& request) {
        return request.call == spooler::Call::Properties && request.printer == printer;
    });
}

TEST(DocumentSettings, OpenOnceForASharedPrinterToo)
{
    const auto driver = standin::InstallDriver({.connection = standin::Connection::Shared});
    MakeThisTheHost(driver);
    const auto edit = [&] { return KELV(PrDocumentProperties)(driver.printerName.c_str()); };
    spooler::HoldPropertiesDialog(true);
    Background first(edit);
    EXPECT_TRUE(WaitUntil([&] { return IsDialogOpenFor(driver.printerName); }));
    EXPECT_EQ(Background(edit).Join(), 0);
    spooler::InstallPrinter({.name = L"Other", .driver = driver.driverName});
    Background other([] { return KELV(PrDocumentProperties)(L"Other"); });
    EXPECT_TRUE(WaitUntil([] { return IsDialogOpenFor(L"Other"); })) << "another printer has its own dialog";
    spooler::HoldPropertiesDialog(false);
    EXPECT_EQ(first.Join(), 1);
    EXPECT_EQ(other.Join(), 1);
    EXPECT_EQ(edit(), 1);
}

} // namespace
