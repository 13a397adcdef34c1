#include "driver_files.h"

#include "common/trace_log.h"
#include "modeldata/xml_node.h"
#include "platform/com.h"

#include <chrono>
#include <thread>

namespace kelv {
namespace {

using namespace rig;

std::string ModelOfYear(int year)
{
    return Element("UtilityBaseParam", Element("CommonInfo", Element("ModelYear", std::to_string(year))));
}

const std::string kInks = "<InkInfo><Inks RID='03'><ICLogo>NORVO</ICLogo></Inks></InkInfo>";

TEST(LoadDependXml, EachLevelReadsOnlyTheFilesThatItAdds)
{
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    WriteDriverXml(L"InkInfo.xml", kInks);
    WriteDriverXml(L"ErrorInfo.xml", "<ErrorInfo/>");
    CLoadDependXml data(kXmlDriver);

    EXPECT_FALSE(data.Initialize(XmlInitLevel{3}));
    EXPECT_TRUE(data.Initialize(READ_XML_NON_UI));
    EXPECT_FALSE(data.inkInfo.m_bInitialized);

    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(21));
    EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));
    EXPECT_FALSE(data.errorInfo.m_bInitialized);
    EXPECT_TRUE(data.Initialize(READ_XML_NON_UI));
    EXPECT_TRUE(data.Initialize(READ_XML_UI_DISP));
    EXPECT_TRUE(data.Initialize(READ_XML_UI_DISP));

    EXPECT_TRUE(data.errorInfo.m_bInitialized);
    EXPECT_EQ(data.commonInfo.ModelYear, 20);
    EXPECT_EQ(data.inkInfo.clInkInfo.size(), 1U);
}

TEST(LoadDependXml, EachFileComesFromTheFirstFolderWhereItLoads)
{
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(21), XmlFolder::Temp);
    WriteDriverXml(L"InkInfo.xml", kInks, XmlFolder::Temp);

    for (const char* broken : {"", "<InkInfo><Inks RID='1'><ICLo", "<InkInfo><Inks></InkInfo></Inks>"}) {
        SCOPED_TRACE(broken);
        WriteDriverXml(L"InkInfo.xml", broken);
        CLoadDependXml data(kXmlDriver);
        EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));
        EXPECT_EQ(data.commonInfo.ModelYear, 20);
        ASSERT_EQ(data.inkInfo.clInkInfo.size(), 1U);
        EXPECT_EQ(data.inkInfo.clInkInfo[0].RID, L"03");
    }
}

TEST(LoadDependXml, AMissingFileSpoilsItsLevelForGood)
{
    EnableTraceLog();
    ReadTraceSwitch();
    WriteDriverXml(L"ErrorInfo.xml", "<ErrorInfo/>");
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    CLoadDependXml data(kXmlDriver);

    EXPECT_FALSE(data.Initialize(READ_XML_UI_DISP));
    WriteDriverXml(L"InkInfo.xml", kInks);
    EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));

    EXPECT_TRUE(data.errorInfo.m_bInitialized);
    EXPECT_FALSE(data.inkInfo.m_bInitialized);
    EXPECT_FALSE(data.commonInfo.m_bInitialized);
    EXPECT_THAT(TraceLogText(), testing::AllOf(HasText(L"cDependUTMInfo::LoadInfoFile() Error 2nd"),
                                               HasText(L"Initialize() Already READ_XML_UI_DISP Initialized")));
}

TEST(LoadDependXml, AFileWithoutItsTopElementDoesNotKeepTheOthersFromBeingRead)
{
    WriteDriverXml(L"CommonInfo.xml", "<Other/>");
    WriteDriverXml(L"InkInfo.xml", "<Wrapped>" + kInks + "<InkInfo/></Wrapped>");
    EXPECT_FALSE(CLoadDependXml(kXmlDriver).Initialize(READ_XML_NON_UI));

    CLoadDependXml data(kXmlDriver);
    EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));
    EXPECT_TRUE(data.commonInfo.m_bInitialized);
    EXPECT_EQ(data.GetHeadResolution(), 360.0);
    EXPECT_EQ(data.inkInfo.clInkInfo.size(), 1U);
}

TEST(LoadDependXml, WithoutADriverNameNothingIsRead)
{
    const CString nameless = SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\UT";
    CreateFolders(nameless);
    ASSERT_TRUE(CopyFileW(WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20)), nameless + L"\\CommonInfo.xml", FALSE));
    EXPECT_FALSE(CLoadDependXml(L"").Initialize(READ_XML_NON_UI));
}

TEST(LoadDependXml, ConcurrentCallersAllSeeTheDataAndKeepTheirApartments)
{
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    WriteDriverXml(L"InkInfo.xml", kInks);
    CLoadDependXml data(kXmlDriver);

    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&] {
            ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
            EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));
            EXPECT_EQ(data.inkInfo.clInkInfo.size(), 1U);
            EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        });
    }
    for (std::thread& caller : callers)
        caller.join();
}

// This bites only on Windows: Wine's parser leaves the entity out whatever it is told.
TEST(XmlDocument, DoesNotReadExternalEntities)
{
    CString secret = WriteDriverXml(L"secret.txt", "1234");
    secret.Replace(L'\\', L'/');
    secret.Replace(L" ", L"%20");
    const CString path = WriteDriverXml(L"CommonInfo.xml", "<!DOCTYPE a [<!ENTITY x SYSTEM 'file:///" +
                                                               ToNarrow(secret, CP_UTF8) + "'>]><a>&x;</a>");

    const ComApartment apartment;
    auto document = XmlDocument::Create();
    ASSERT_TRUE(document);
    // Refusing the file is as good as leaving the entity empty.
    const CString text = document->LoadInfoFile(path) ? document->Root()->Text() : CString();
    EXPECT_EQ(text, L"");
}

TEST(LoadDependXml, TimeGrowsInStepWithTheRows)
{
    const auto fastestLoad = [](int count) {
        std::string rows;
        for (int i = 0; i < count; ++i)
            rows += "<Row><iSlotNum>1</iSlotNum></Row>";
        const auto sections = Element("DisplayCondition", Element("Win", Element("m_InkCartTable", rows)));
        auto fastest = std::chrono::steady_clock::duration::max();
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(LoadedXml(sections).data.GetSpecTable76C().size(), static_cast<std::size_t>(count));
            fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
        }
        return fastest.count();
    };
    // Sixteen times the rows would take 256 times as long if the walk were quadratic.
    EXPECT_LT(fastestLoad(32000), 80 * fastestLoad(2000));
}

} // namespace
} // namespace kelv
