#include "app/installed_printer.h"
#include "app/texts.h"
#include "app/window_scope.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "support/rig.h"

namespace kelv {
namespace {

class WindowScopeTest : public testing::Test
{
protected:
    WindowScopeTest()
    {
        driver.UnpackXml();
        rig::SetPrinter(driver);
    }

    const standin::DriverPackage driver = standin::InstallDriver();
    const CNestLog log{L"test"};
};

// A dialog that the module lacks fails the window before the strings file is chosen.
TEST_F(WindowScopeTest, MissingTemplateFailsBeforeTheStringsFile)
{
    constexpr UINT kNoSuchTemplate = 9999;
    {
        const WindowScope scope(log, WindowNeeds{.dialogTemplate = kNoSuchTemplate});
        EXPECT_EQ(scope.Result(), kWindowFailed);
        EXPECT_EQ(GetLocalizedString(L"IDS_TITLE"), L"");
    }
    const WindowScope scope(log, WindowNeeds{});
    EXPECT_EQ(scope.Result(), kWindowShown);
    EXPECT_NE(GetLocalizedString(L"IDS_TITLE"), L"");
}

// A window that needs only CommonInfo.xml gets it even when the other files do not load.
TEST_F(WindowScopeTest, LoadsOnlyTheXmlDataAsked)
{
    driver.SetXml(L"ErrorInfo.xml", "<broken");
    driver.SetXml(L"InkInfo.xml", "<broken");
    const WindowScope scope(log, WindowNeeds{.xmlLevel = READ_XML_NON_UI});
    EXPECT_TRUE(scope);
    ASSERT_NE(GetApp().XmlData(), nullptr);
    EXPECT_TRUE(GetApp().XmlData()->commonInfo.m_bInitialized);
    EXPECT_FALSE(GetApp().XmlData()->errorInfo.m_bInitialized);
}

// An export that has loaded the data and decided on the image folder itself gets neither again.
TEST_F(WindowScopeTest, LeavesOutWhatTheExportSees)
{
    {
        const WindowScope scope(log, WindowNeeds{.xmlLevel = std::nullopt, .findsImageFolder = false});
        EXPECT_TRUE(scope);
        EXPECT_EQ(GetApp().XmlData(), nullptr);
        EXPECT_EQ(GetApp().GetImageFolder(), L"");
    }
    const WindowScope scope(log, WindowNeeds{});
    EXPECT_NE(GetApp().XmlData(), nullptr);
    EXPECT_EQ(GetApp().GetImageFolder(), CString(driver.utilityFolder.c_str()));
}

} // namespace
} // namespace kelv
