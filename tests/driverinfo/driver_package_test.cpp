#include "standins/driver/driver_package.h"

#include "driverinfo/driver_settings.h"
#include "platform/files.h"
#include "platform/module.h"
#include "standins/driver/contents.h"
#include "support/rig.h"

namespace kelv {
namespace {

// InstallDriver passes over a file that was not built, so a misspelt row would otherwise go unnoticed.
TEST(DriverPackage, EveryRowNamesABuiltFile)
{
    for (const auto& file : standin::contents::Files())
        EXPECT_TRUE(FileExists(JoinPath(FolderOf(ModulePath(nullptr)), file.built))) << file.built;
}

TEST(DriverPackage, TwoModelsKeepTheirOwnValues)
{
    const auto desktop = standin::InstallDriver();
    const auto large =
        standin::InstallDriver({.model = standin::Model::LargeFormat, .connection = standin::Connection::Shared});
    desktop.RemoveDriverSetting(L"ModelID");
    desktop.SetXml(L"UTInfo.xml", "<one/>");
    desktop.ReplaceInXml(L"UTInfo.xml", "one", "other");
    large.UnpackXml();

    EXPECT_EQ(ReadDriverRegString(desktop.printerName, desktop.driverKey, L"ModelID"), L"");
    EXPECT_EQ(ReadDriverRegString(large.printerName, large.driverKey, L"ModelID"), L"Studio 9000");
    EXPECT_EQ(ReadDriverIniInt(large.printerName, large.modelId, L"PrinterCategoryLFP"), 1);
    EXPECT_NE(ReadDriverIniInt(desktop.printerName, desktop.modelId, L"PrinterCategoryLFP"), 1);
    EXPECT_EQ(rig::ReadTextFile(desktop.utilityFolder + L"UTInfo.xml"), L"<other/>");
    EXPECT_TRUE(rig::ReadTextFile(large.utilityFolder + L"UTInfo.xml").Contains(L"<UTInfo/>"));
}

} // namespace
} // namespace kelv
