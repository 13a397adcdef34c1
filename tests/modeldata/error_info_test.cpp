#include "driver_files.h"
#include "modeldata/load_depend_xml.h"
#include "modeldata/option_choice.h"
#include "modeldata/status_keywords.h"
#include "modeldata/xml_node.h"
#include "platform/com.h"
#include "support/library.h"
#include "support/rig.h"

#include <chrono>

namespace kelv {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::Optional;

ErrorInfo Read(const std::string& sections)
{
    const CString path = rig::ScratchPath(L"ErrorInfo.xml");
    EXPECT_TRUE(WriteFileBytes(path, ToBytes("<Root><ErrorInfo>" + sections + "</ErrorInfo></Root>")));
    const ComApartment com;
    auto document = XmlDocument::Create();
    ErrorInfo info;
    info.m_bInitialized = document.value().LoadInfoFile(path);
    SetErrorInfoToMember(*document, info);
    return info;
}

// "keyword: option option; ..."
template <typename Entry>
CString Outline(const std::vector<Entry>& entries, CString Entry::* key)
{
    CString text;
    for (const Entry& entry : entries) {
        text += entry.*key + L":";
        for (const auto& option : entry.clOption)
            text += L" " + option.csName;
        text += L";";
    }
    return text;
}

TEST(ErrorInfoFile, ReadsAnOption)
{
    const ErrorInfo info = Read(R"(<Error><E ErrorCode="1a"><Only m1="1" m5="5" n2="2" RID="03" Condition="C">
        <TextAKey>first</TextAKey><TextAKey>second</TextAKey><TextBKey_A>b</TextBKey_A><TextBKey>b</TextBKey><TextBKey/>
        <MaintenanceBoxKey>Left</MaintenanceBoxKey><MBIDKey>Right</MBIDKey>
        <b1/><b2><Title>How</Title><HowtoType>3x</HowtoType></b2><b1><Action>IDS_STOP</Action></b1><b5><x/></b5>
        <Win><StatusNo>PAPERJAM</StatusNo><SimpleStatus>PAPERJAM</SimpleStatus><MonitorNum>MBLOW</MonitorNum>
          <Image>R</Image><iTroubleUtility>70000</iTroubleUtility><b1/><b3><x>IDS_CLOSE</x><y>Close</y></b3></Win>
        </Only></E></Error>
        <Warning><W WarningCode="10,11"><O m1="1" m3="3" RID="03"><Win><Image>Q</Image></Win></O></W></Warning>)");

    EXPECT_EQ(info.clError.at(0).byErrorCode, 0x1A);
    const auto& option = info.clError[0].clOption.at(0);
    EXPECT_THAT(std::tie(option.csM1, option.csM5, option.csN2, option.csRID, option.csCondition),
                FieldsAre(L"1", L"5", L"2", L"03", L"C"));
    EXPECT_THAT(std::tie(option.csTextAKey, option.csTextBKey_A, option.csTextBKey, option.csMaintenanceBoxKey),
                FieldsAre(L"second", L"b", L"", L"Right"));
    EXPECT_THAT(option.clButtonAction,
                ElementsAre(FieldsAre(L"b2", L"How", ButtonId::None, 3), FieldsAre(L"b1", L"", ButtonId::Stop, 0)));
    EXPECT_THAT(
        std::tie(option.wStatusNo, option.dwSimpleStatus, option.dwMonitorNum, option.dwImage, option.iTroubleUtility),
        FieldsAre(StatusNumber{6}, SimpleStatus{5}, NotifyItem{19}, StatusImage{512}, 4464));
    EXPECT_THAT(option.buttons[1], FieldsAre(ButtonId::Close, L"Close"));

    const auto& warning = info.clWarning.at(0).clOption.at(0);
    EXPECT_THAT(std::tie(warning.csM1, warning.csM3, warning.csRID, warning.dwImage),
                FieldsAre(L"", L"3", L"", StatusImage::None));
}

TEST(ErrorInfoFile, PlatformGroups)
{
    const ErrorInfo info = Read(R"(
        <Status><S StatusCode="01"><Mac/><Win><a/><b/></Win><Win><c/></Win></S><S StatusCode="02"><Mac><a/></Mac></S></Status>
        <Other><Mac><M><a/></M></Mac><Win><K><a/></K><Mac><b/></Mac></Win><Empty/><L><c/></L></Other>
        <Status><S StatusCode="03"><Mac/><a/><Win><b/></Win></S></Status>
        <PopUp><P><Win><a/></Win><Mac/></P></PopUp>)");
    EXPECT_EQ(Outline(info.clStatus, &cOneStatus::csStatusCode), L"01: a b;03: Mac a Win;");
    EXPECT_EQ(Outline(info.clOther, &cOneOther::csKeyword), L"K: a;Mac: b;L: c;");
    EXPECT_EQ(Outline(info.clPopup, &cOnePopup::csKeyword), L"P: Win Mac;");
}

TEST(ErrorInfoFile, AMalformedEntryEndsOnlyItsOwnList)
{
    const ErrorInfo info = Read(R"(
        <Status><S StatusCode="01"><a/></S><S><a/></S><S StatusCode="02"><a/></S></Status>
        <Status><S StatusCode="03"><a/></S></Status>
        <Warning><W WarningCode="10"><a/><b><Win><b3><x/></b3></Win></b></W><W WarningCode="11"><a/></W></Warning>
        <Error><E ErrorCode="XX"><a/></E><E ErrorCode="1G"><a/></E><E ErrorCode="7"><a/></E>text</Error>
        <PopUp><P><a/></P></PopUp>)");
    EXPECT_EQ(Outline(info.clStatus, &cOneStatus::csStatusCode), L"01: a;");
    EXPECT_TRUE(info.clWarning.empty());
    EXPECT_THAT(info.clError,
                ElementsAre(FieldsAre(0xFF, testing::_), FieldsAre(0x10, testing::_), FieldsAre(0, testing::_)));
    EXPECT_EQ(info.clPopup.size(), 1u);
}

// ErrorInfo.xml comes with the other two files, and only the level that adds it reads it.
std::unique_ptr<CLoadDependXml> LoadedErrorInfo()
{
    rig::WriteDriverXml(L"CommonInfo.xml", "<UtilityBaseParam/>");
    rig::WriteDriverXml(L"InkInfo.xml", "<InkInfo/>");
    auto data = std::make_unique<CLoadDependXml>(rig::kXmlDriver);
    EXPECT_TRUE(data->Initialize(READ_XML_UI_DISP));
    return data;
}

TEST(ErrorInfoFile, ABrokenFileInTheFirstFolderGivesWayToTheSecond)
{
    // The user's temporary folder serves a process that is not elevated: an elevated one trusts none of it.
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    rig::WriteDriverXml(L"ErrorInfo.xml", "<ErrorInfo><Status><S StatusCode='04'><a/></S></Status></ErrorInfo>",
                        rig::XmlFolder::Temp);
    for (const char* broken : {"", "<ErrorInfo><Status><S StatusCode='01'><a",
                               "<ErrorInfo><Status></ErrorInfo></Status>", "<ErrorInfo/><ErrorInfo/>"}) {
        SCOPED_TRACE(broken);
        rig::WriteDriverXml(L"ErrorInfo.xml", broken);
        const auto data = LoadedErrorInfo();
        const ErrorInfo& info = data->errorInfo;
        EXPECT_TRUE(info.m_bInitialized);
        EXPECT_EQ(Outline(info.clStatus, &cOneStatus::csStatusCode), L"04: a;");
    }
}

TEST(ErrorInfoFile, WellFormedButMisplacedContentIsPassedOver)
{
    const struct
    {
        const char* file;
        const wchar_t* statuses;
        std::size_t others;
    } cases[] = {
        {"<Errors><Status><S StatusCode='01'><a/></S></Status></Errors>", L"", 0},
        {"<Root><Status><S StatusCode='01'><a/></S></Status><Deep><ErrorInfo><Status><S StatusCode='02'><b/></S>"
         "</Status></ErrorInfo></Deep><ErrorInfo><Other><Lost><c/></Lost></Other></ErrorInfo></Root>",
         L"02: b;", 0},
        {"<ErrorInfo><S StatusCode='01'><a/></S><Other><Status><S "
         "StatusCode='03'><d/></S></Status></Other></ErrorInfo>",
         L"", 1},
        {"<ErrorInfo><Status><Error ErrorCode='05'><a/></Error></Status><Other><Lost><c/></Lost></Other></ErrorInfo>",
         L"", 1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.file);
        rig::WriteDriverXml(L"ErrorInfo.xml", each.file);
        const auto data = LoadedErrorInfo();
        const ErrorInfo& info = data->errorInfo;
        EXPECT_TRUE(info.m_bInitialized);
        EXPECT_EQ(Outline(info.clStatus, &cOneStatus::csStatusCode), each.statuses);
        EXPECT_EQ(info.clOther.size(), each.others);
        EXPECT_TRUE(info.clError.empty());
    }
}

TEST(ErrorInfoFile, LoadingAndLookupsGrowInStepWithTheEntries)
{
    const auto sectionsOf = [](int count) {
        std::string popUps;
        std::string others;
        for (int i = 0; i < count; ++i) {
            popUps += "<InvalidIC><Default><TextAKey>A</TextAKey></Default></InvalidIC>";
            others += "<Lost><a><Win><StatusNo>SEARCHING</StatusNo></Win></a></Lost>";
        }
        return "<PopUp>" + popUps + "</PopUp><Other>" + others + "</Other>";
    };
    const auto loadAndLook = [](const std::string& sections, std::size_t count) {
        const auto start = std::chrono::steady_clock::now();
        CLoadDependXml xml(L"Driver");
        xml.inkInfo.m_bInitialized = true;
        xml.errorInfo = Read(sections);
        EXPECT_EQ(xml.GetXmlEachListSize(L"PopUp"), count);
        EXPECT_EQ(xml.GetInvalidICAlertMessageString(L"Default")->textA, L"A");
        EXPECT_EQ(FindOptionByStatusNo(xml.errorInfo, StatusNumber::Ready, {}).wStatusNo, StatusNumber::None);
        const std::size_t otherCount = xml.GetXmlEachListSize(L"Other").value_or(0);
        EXPECT_EQ(otherCount, count);
        for (std::size_t i = 0; i < otherCount; ++i)
            EXPECT_TRUE(xml.GetTargetOhterList(i));
        return std::chrono::steady_clock::now() - start;
    };
    constexpr std::size_t kFewer = 500;
    constexpr std::size_t kMore = 8000;
    const std::string fewer = sectionsOf(kFewer);
    const std::string more = sectionsOf(kMore);
    // The fastest of three rounds each, which alternate, so that a change in the machine's load meets both alike. The
    // ratio is kept on a loaded machine: every round of the larger file alone would have to be slowed five-fold to fail
    // a linear walk, and a quadratic one misses the bound by over three times.
    auto fastest = std::pair(std::chrono::steady_clock::duration::max(), std::chrono::steady_clock::duration::max());
    for (int run = 0; run < 3; ++run) {
        fastest.first = std::min(fastest.first, loadAndLook(fewer, kFewer));
        fastest.second = std::min(fastest.second, loadAndLook(more, kMore));
    }
    // Sixteen times the entries would take 256 times as long if a walk were quadratic.
    EXPECT_LT(fastest.second, 80 * fastest.first);
}

TEST(StatusKeywords, AreExactAndDifferByTable)
{
    EXPECT_EQ(ConvertStatusNo(L"PATERCUTFAILED "), StatusNumber{55});
    EXPECT_EQ(ConvertStatusNo(L"PATERCUTFAILED"), StatusNumber::None);
    EXPECT_EQ(ConvertStatusNo(L"MAX"), StatusNumber::None);
    EXPECT_EQ(ConvertStatusNo(L"CHANGINGBK"), StatusNumber{140});
    EXPECT_EQ(ConvertMonitorNum(L"CHANGINGBK"), NotifyItem{502});
    EXPECT_EQ(ConvertSimpleStatus(L"COMMUNICATIONERROR2"), SimpleStatus{17});
    EXPECT_EQ(ConvertSimpleStatus(L"COMMUNICATION_ERROR2"), SimpleStatus::None);
}

std::string Keys(const std::string& option, const std::string& stem, const std::string& attributes = "")
{
    return "<" + option + " " + attributes + "><TextAKey>" + stem + "A</TextAKey><TextBKey>" + stem + "B</TextBKey></" +
           option + ">";
}

TEST(ErrorInfoLookups, ListsNeedTheirFiles)
{
    CLoadDependXml xml(L"Driver");
    xml.errorInfo = Read("<Other><Lost><a><Win><StatusNo>SEARCHING</StatusNo></Win></a></Lost></Other>");
    EXPECT_FALSE(xml.GetXmlEachListSize(L"Other"));
    EXPECT_FALSE(xml.GetBeforePrintMessageString(L"Any"));

    xml.inkInfo.m_bInitialized = true;
    EXPECT_EQ(xml.GetXmlEachListSize(L"Other"), 1u);
    EXPECT_FALSE(xml.GetXmlEachListSize(L"Popup"));
    EXPECT_TRUE(xml.GetTargetOhterList(0));
    EXPECT_FALSE(xml.GetTargetOhterList(1));
    EXPECT_EQ(xml.ConvertOtherKeywordToStatusNo(L"Lost"), StatusNumber::Searching);
    EXPECT_EQ(xml.ConvertOtherKeywordToStatusNo(L"lost"), StatusNumber::None);

    xml.errorInfo.m_bInitialized = false;
    EXPECT_FALSE(xml.GetXmlEachListSize(L"Other"));
    EXPECT_EQ(xml.GetXmlEachListSize(L"InkInfo"), 0u);
}

TEST(ErrorInfoLookups, PopUpMessages)
{
    CLoadDependXml xml(L"Driver");
    xml.inkInfo.m_bInitialized = true;
    xml.errorInfo = Read("<PopUp><InvalidIC>" + Keys("Default", "old") + "</InvalidIC><InvalidIC>" + Keys("W", "w") +
                         Keys("Default", "new") + "</InvalidIC><NoneGenuineIC>" + Keys("E", "ink") +
                         "</NoneGenuineIC><NoneGenuineMB>" + Keys("E", "box") +
                         "</NoneGenuineMB><BlackPrintC1><a>"
                         "<TextAKey>a</TextAKey><TextBKey_A>b</TextBKey_A><PrinterButtonKey>ok</PrinterButtonKey>"
                         "</a></BlackPrintC1></PopUp><Error><E ErrorCode='05'>" +
                         Keys("a", "own", "m3='66' RID='12,13'") + Keys("b", "any", "m3='66' RID='XX'") +
                         Keys("c", "out", "m3='00' RID='12'") + "</E></Error><Other><NonGenuineAlert>" +
                         Keys("a", "one", "RID='01'") + Keys("b", "two", "RID='02,03'") + "</NonGenuineAlert></Other>");
    const auto keys = [](const wchar_t* a, const wchar_t* b, const wchar_t* button = L"") {
        return Optional(FieldsAre(CString(a), CString(b), CString(button)));
    };

    EXPECT_THAT(xml.GetInvalidICAlertMessageString(L"Default"), keys(L"newA", L"newB"));
    EXPECT_THAT(xml.GetNonGenuineAlertMessageString(L"E"), keys(L"inkA", L"inkB"));
    EXPECT_THAT(xml.GetNonGenuineMBAlertMessageString(L"E"), keys(L"boxA", L"boxB"));
    EXPECT_THAT(xml.GetNonGenuineMBAlertMessageString(L"W"), keys(L"", L""));
    EXPECT_THAT(xml.GetBeforePrintMessageString(L"InvalidIC"), keys(L"oldA", L"oldB"));
    EXPECT_EQ(xml.GetJobClogSolveMessageString(L"InvalidIC"), CString(L"oldB"));
    EXPECT_THAT(xml.GetBeforePrintMessageStringByCondition(L"W", L"InvalidIC"), keys(L"wA", L"wB"));
    EXPECT_FALSE(xml.GetBeforePrintMessageStringByCondition(L"X", L"InvalidIC"));
    EXPECT_THAT(xml.GetBlackPrintMessageString(L"", BlackPrintMessage::BlackPrintC1), keys(L"a", L"", L"ok"));
    EXPECT_THAT(xml.GetBlackPrintMessageString(L"A", BlackPrintMessage::BlackPrintC1), keys(L"", L"b", L"ok"));
    EXPECT_THAT(xml.GetInitialFillMessageString(L"12"), keys(L"ownA", L"ownB"));
    EXPECT_THAT(xml.GetInitialFillMessageString(L""), keys(L"anyA", L"anyB"));
    EXPECT_EQ(xml.GetNonGenuineMessageString(L"03"), CString(L"twoA"));
    EXPECT_FALSE(xml.GetNonGenuineMessageString(L""));
}

} // namespace
} // namespace kelv
