#include "driverinfo/install_paths.h"

#include "app/installed_printer.h"
#include "common/open_printer.h"
#include "support/rig.h"

namespace kelv {
namespace {

class InstallPaths : public testing::Test
{
protected:
    const standin::DriverPackage driver = standin::InstallDriver();
    const PrinterNames names = rig::NamesOf(driver);
    const CString folder = driver.folder + L"\\";
};

TEST_F(InstallPaths, FolderMustExistAndEndsInOneBackslash)
{
    const OpenedPrinter printer(names.printerName);
    EXPECT_EQ(GetInstallPath(names), folder);
    EXPECT_EQ(GetInstallPath({names.driverName, names.modelId}), folder);
    EXPECT_EQ(GetInstallPath({names.driverName, names.modelId, names.printerName, printer.Get()}), folder);
    EXPECT_EQ(GetInstallPath({names.driverName, {}, names.printerName}), L"");

    driver.SetDriverSetting(L"InstallPath", L"DRIVERDIR\\");
    EXPECT_EQ(GetInstallPath(names), folder);
    driver.SetFile(L"FILE.DAT", "");
    for (const wchar_t* missing : {L"DRIVERDIR\\missing", L"DRIVERDIR\\\\", L"DRIVERDIR\\FILE.DAT"}) {
        driver.SetDriverSetting(L"InstallPath", missing);
        EXPECT_EQ(GetInstallPath(names), L"") << CString(missing);
        EXPECT_EQ(GetKelvServerName(names), L"") << CString(missing);
        EXPECT_EQ(GetPrnDllPath(names), L"kelv.dll") << CString(missing);
    }
}

TEST_F(InstallPaths, NamedFilesHaveTheirFallbacks)
{
    driver.SetDriverSetting(L"Tool", L"DRIVERDIR\\NAMED.EXE");
    EXPECT_EQ(GetInstalledFilePath(L"Tool", L"DEFAULT.EXE", names), L"");
    for (const wchar_t* file : {L"DEFAULT.EXE", L"NAMED.EXE"})
        ASSERT_TRUE(CreateDirectoryW(folder + file, nullptr));
    EXPECT_EQ(GetInstalledFilePath(L"Tool", L"DEFAULT.EXE", names), L"") << "a folder is no file";
    for (const wchar_t* file : {L"DEFAULT.EXE", L"NAMED.EXE"})
        ASSERT_TRUE(RemoveDirectoryW(folder + file));
    for (const wchar_t* file : {L"DEFAULT.EXE", L"NAMED.EXE"}) {
        driver.SetFile(file, "");
        EXPECT_EQ(GetInstalledFilePath(L"Tool", L"DEFAULT.EXE", names), folder + file);
    }

    driver.RemoveDriverSetting(L"KELVSRV_NAME");
    driver.RemoveDriverSetting(L"KELVSRV_QBNAME");
    EXPECT_EQ(GetKelvServerName(names), folder + L"K_R83FL5.EXE");
    EXPECT_EQ(GetKelvQbServerName(names), L"");
    EXPECT_EQ(GetPrnDllPath(names), folder + L"kelv.dll");
    driver.RemoveProfileKey(L"BmpDll");
    EXPECT_EQ(GetBmpDllPath(names), L"");

    EXPECT_EQ(GetProfileValue(names), driver.modelDataFile.c_str());
    driver.SetImageValue(L"Software\\NORVO\\KELV3\\Profile", driver.modelId, L"DRIVERDIR\\UNCHECKED.DAT");
    for (const wchar_t* profile : {L"DRIVERDIR\\MISSING.DAT", L"DRIVERDIR"}) {
        driver.SetDriverSetting(L"Profile", profile);
        EXPECT_EQ(GetProfileValue(names), folder + L"UNCHECKED.DAT") << CString(profile);
    }
}

TEST_F(InstallPaths, InterfaceVersionIsFoundByEitherName)
{
    driver.SetDriverSetting(L"QBAPI_VERSION", 7);
    EXPECT_EQ(GetQbapiVersionByName(names.driverName, {}), 7);
    EXPECT_EQ(GetQbapiVersionByName({}, names.printerName), 7);
    EXPECT_EQ(GetQbapiVersionByHandle(OpenedPrinter(names.printerName).Get(), names.printerName), 7);
    EXPECT_EQ(GetQbapiVersionByName({}, {}), 0);
    driver.RemoveDriverSetting(L"QBAPI_VERSION");
    EXPECT_EQ(GetQbapiVersionByName(names.driverName, names.printerName), 0);
}

} // namespace
} // namespace kelv
