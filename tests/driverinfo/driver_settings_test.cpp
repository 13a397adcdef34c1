#include "driverinfo/driver_settings.h"

#include "common/registry.h"
#include "driverinfo/audf_path_finder.h"
#include "driverinfo/driver_file_locator.h"
#include "driverinfo/printer_handle_holder.h"
#include "driverinfo/vif_file.h"
#include "standins/driver/contents.h"
#include "standins/driver/driver_package.h"
#include "standins/spooler/spooler.h"

#include "support/rig.h"

namespace kelv {
namespace {

namespace spooler = standin::spooler;
using namespace std::string_literals;

class DriverSettings : public testing::Test
{
protected:
    void SetVifNameInRegistry(std::wstring_view unterminated)
    {
        CRegistry(HKEY_LOCAL_MACHINE, L"SOFTWARE\\NORVO\\Printer\\" + driverName, CRegistry::Mode::Create)
            .SetBinaryValue(L"VIFNAME", {reinterpret_cast<const BYTE*>(unterminated.data()), unterminated.size() * 2});
    }

    const standin::DriverPackage driver = standin::InstallDriver();
    const CString printer = driver.printerName.c_str();
    const CString driverName = driver.driverName.c_str();
    const CString vifFile = driver.vifFile.c_str();
    const CString key = KelvDriverKey(driverName);
};

TEST_F(DriverSettings, EveryReaderSeesAnEditAtOnce)
{
    const CPrinterHandleHolder open(printer);
    for (const int number : {5, 6}) {
        const std::wstring file = std::to_wstring(number) + L".dll";
        driver.SetDriverSetting(L"Number", number);
        driver.SetDriverSetting(L"Path", L"DRIVERDIR\\" + file);
        driver.SetProfileKey(L"Key", number);

        for (const int read : {ReadDriverRegInt(printer, key, L"Number"), ReadDriverRegInt2(driverName, key, L"Number"),
                               ReadDriverRegIntForPrinter(open.Get(), printer, key, L"Number"),
                               ReadDriverRegIntFromVif(vifFile, GetDriverKeyPath(printer), L"Number"),
                               ReadDriverIniInt(printer, driver.modelId.c_str(), L"Key")})
            EXPECT_EQ(read, number);
        for (const CString& read :
             {ReadDriverRegString(printer, key, L"Path"), ReadDriverRegString2(driverName, key, L"Path"),
              ReadDriverRegStringForPrinter(open.Get(), printer, key, L"Path"),
              ReadDriverRegStringFromVif(vifFile, key, L"Path")})
            EXPECT_EQ(read.GetString(), driver.PathOf(file));
    }
    EXPECT_EQ(spooler::OpenHandleCount(), 1u);
}

TEST_F(DriverSettings, WhatCannotBeFoundGivesTheDefault)
{
    driver.SetDriverSetting(L"Number", 5);
    ASSERT_TRUE(CRegistry(HKEY_LOCAL_MACHINE, key, CRegistry::Mode::Create).SetDWORDValue(L"OnlyInRegistry", 5));
    driver.SetProfileKey(L"Long", std::wstring(200, L'x'));

    EXPECT_EQ(ReadDriverRegInt(printer, key, L""), kNoDriverValue);
    EXPECT_EQ(spooler::CallCount(spooler::Call::Open), 0u);
    EXPECT_EQ(ReadDriverRegInt(printer, key, L"OnlyInRegistry"), kNoDriverValue);
    EXPECT_EQ(ReadDriverRegInt(L"Unknown", key, L"Number"), kNoDriverValue);
    EXPECT_EQ(ReadDriverRegInt2(L"NORVO JET 400 SERIES", key, L"Number"), kNoDriverValue);
    EXPECT_EQ(ReadDriverRegIntForPrinter(nullptr, printer, key, L"Number"), kNoDriverValue);
    EXPECT_EQ(ReadDriverIniInt(printer, driver.modelId.c_str(), L"Missing"), kNoDriverValue);
    EXPECT_EQ(ReadDriverIniString(printer, driver.modelId.c_str(), L"Long").GetLength(), 127);
    EXPECT_TRUE(GetDriverMenuKeyPath(L"Unknown").IsEmpty());

    EXPECT_TRUE(CanLoadDriverRegistry(printer));
    spooler::Fail(spooler::Call::ReadDriver, {.after = 1});
    EXPECT_FALSE(CanLoadDriverRegistry(printer));
    EXPECT_EQ(spooler::OpenHandleCount(), 0u);
}

TEST_F(DriverSettings, TheModelDataFileHasTwoKeysAndLiesInTheDriverDirectory)
{
    spooler::InstallDriver({driver.driverName, L"C:\\Elsewhere\\main.dll", driver.vifFile});
    driver.SetVifKey(kVifUserModeSection, L"SADatI", L"second.dat");
    EXPECT_STREQ(CDriverFileLocator::GetSADatPath(printer).GetString(), L"C:\\Elsewhere\\K_MODELS.DAT");

    driver.SetVifKey(kVifCommonSection, L"SADat", L"");
    EXPECT_STREQ(CDriverFileLocator::GetSADatPathForDriver(driverName).GetString(), L"C:\\Elsewhere\\second.dat");
    EXPECT_STREQ(CDriverFileLocator::GetSADatPathFromVif(driver.PathOf(L"K_DRIVER.vif").c_str()).GetString(),
                 L"second.dat");

    spooler::InstallDriver({driver.driverName, L"main.dll", driver.vifFile});
    EXPECT_STREQ(CDriverFileLocator::GetSADatPath(printer).GetString(), L"main.dll\\second.dat");

    driver.RemoveVifKey(kVifUserModeSection, L"SADatI");
    EXPECT_TRUE(CDriverFileLocator::GetSADatPath(printer).IsEmpty());
}

TEST_F(DriverSettings, AGarbledOrTruncatedVifFileGivesTheDefaults)
{
    for (const std::string& file : {"\xFF\xFE\0[Common\x80"
                                    "DrvInfo]\nSADat=\x81"s,
                                    "[CommonDrvInfo]\r\nSADat=K_MOD"s}) {
        driver.SetFile(standin::contents::kVifFile, file);
        EXPECT_EQ(ReadDriverRegString(printer, key, L"ModelID"), L"");
        EXPECT_EQ(ReadDriverRegInt2(driverName, key, L"QBAPI_VERSION"), kNoDriverValue);
        EXPECT_EQ(ReadDriverIniInt(printer, driver.modelId.c_str(), L"ITEMNUM"), kNoDriverValue);
        EXPECT_EQ(CAudfPathFinder<wchar_t>::ForPrinter(printer).GetString(), driver.PathOf(L"K_VHRYB5.DLL"));
    }
}

TEST_F(DriverSettings, OnlyAVifFileOnADriveIsTakenAsItIs)
{
    EXPECT_STREQ(GetVifFileName(driverName, L"C:\\D\\a.vif").GetString(), L"C:\\D\\a.vif");
    for (const wchar_t* file : {L"C:\\D\\a.gpd", L"\\\\server\\D\\a.VIF", L"C:a.VIF", L"C:\\D\\a.PPD", L""})
        EXPECT_STREQ(GetVifFileName(driverName, file).GetString(), L"") << file;
}

TEST_F(DriverSettings, APpdFileLeadsToTheVifFileBesideIt)
{
    const std::wstring ppd = driver.PathOf(L"driver.ppd");
    spooler::InstallDriver({driver.driverName, driver.PathOf(L"main.dll"), ppd});
    spooler::InstallPrinter({.name = driver.driverName, .driver = driver.driverName, .mayAdminister = false});
    spooler::SetDataText(driver.driverName, L"VIFName", L"data.vif");
    EXPECT_EQ(GetVifFileNameForAudf(driverName, ppd.c_str()).GetString(), driver.PathOf(L"data.vif"));
    EXPECT_TRUE(GetVifFileName(driverName, ppd.c_str()).IsEmpty()) << "it asks for full access";

    SetVifNameInRegistry(L"K_DRIVER.VIF");
    EXPECT_EQ(ReadDriverRegString(printer, key, L"ModelID").GetString(), driver.modelId);

    const std::wstring fillsTheBuffer(256, L'x');
    SetVifNameInRegistry(fillsTheBuffer);
    EXPECT_EQ(GetVifFileName(driverName, L"C:\\a.ppd").GetString(), L"C:\\" + fillsTheBuffer);
    EXPECT_EQ(spooler::OpenHandleCount(), 0u);
}

} // namespace
} // namespace kelv
