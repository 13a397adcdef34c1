#include "driver_files.h"
#include "fake_node.h"
#include "modeldata/common_info.h"
#include "modeldata/info_readers.h"
#include "modeldata/ink_info.h"

#include <algorithm>
#include <tuple>

namespace kelv {
namespace {

using namespace rig;
using testing::ElementsAre;
using testing::FieldsAre;

std::string Win(const std::string& content)
{
    return Element("DisplayCondition", Element("Win", content));
}

TEST(CommonInfo, ReadsValuesInDocumentOrderAndPassesOverUnknownNames)
{
    const LoadedXml xml(R"(
        <KELV><TextBoxStrKey>FIRST</TextBoxStrKey><NonGenuineStrKey>PLAIN</NonGenuineStrKey></KELV>
        <!-- between sections -->
        <CommonInfo>
          <HeadResolution>720dpi</HeadResolution><ModelYear>99999999999</ModelYear><FlatUI/>
          <printnotify>1</printnotify><ReelAlert>1</ReelAlert>
          <PanelMismatchAlert>1</PanelMismatchAlert>
          <Win><!-- a note --><PanelMismatchAlert>2</PanelMismatchAlert></Win>
          <InkDispSpec><Version>2</Version><MultiSKU>1</MultiSKU></InkDispSpec>
        </CommonInfo>
        <KELV>
          <TextBoxStrKey>SECOND</TextBoxStrKey>
          <PaperSettingInfo><Version>3</Version><CustumPaperTextWithPctKey>OWN</CustumPaperTextWithPctKey></PaperSettingInfo>
          <BatteryInfo><BatteryThreshold><Threshold>20</Threshold><Threshold>300</Threshold></BatteryThreshold></BatteryInfo>
          <BatteryInfo><BatteryNum>2</BatteryNum><BatteryThreshold><Threshold>10</Threshold></BatteryThreshold></BatteryInfo>
        </KELV>)");

    EXPECT_TRUE(xml.readToEnd);
    EXPECT_EQ(xml.data.GetHeadResolution(), 720.0);
    EXPECT_EQ(xml.data.commonInfo.ModelYear, INT_MAX);
    EXPECT_EQ(xml.data.commonInfo.PrintNotify, 0);
    EXPECT_EQ(xml.data.commonInfo.ReelAlert, 0);
    EXPECT_EQ(xml.data.commonInfo.PanelMismatchAlert, 2);
    EXPECT_EQ(xml.data.GetInkDispSpecVersion(), 2);
    EXPECT_EQ(xml.data.GetPSVersion(), 3);
    EXPECT_EQ(xml.data.GetPSCustomPaperTextKey(), L"OWN");
    EXPECT_EQ(xml.data.GetTextBoxStrKey(), L"SECOND");
    EXPECT_EQ(xml.data.GetNonGenuineStrKey(L"W"), L"PLAIN");
    EXPECT_EQ(xml.data.GetNonGenuineStrKey(L"A"), L"");
    EXPECT_EQ(xml.data.GetBatteryNum(), 2);
    EXPECT_THAT(xml.data.GetBatteryThreshold(), ElementsAre(20, 44, 10));
}

TEST(CommonInfo, AnElementWithoutAnyTextKeepsItsValueAndAnEmptyTextIsOne)
{
    FakeTree tree;
    const auto section = [&](const wchar_t* name,
                             std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values) {
        FakeNode& node = tree.Add(name);
        for (const auto& [element, text] : values)
            tree.Add(element, text ? std::optional<std::wstring>(text) : std::nullopt, &node);
        node.AddRef();
        return XmlNode(&node);
    };
    const XmlNodeList sections{section(L"CommonInfo", {{L"HeadResolution", L"600"},
                                                       {L"HeadResolution", nullptr},
                                                       {L"FlatUI", L"3"},
                                                       {L"FlatUI", L""},
                                                       {L"KELVInkRemainGrpBoxTitle", L"TITLE"},
                                                       {L"KELVInkRemainGrpBoxTitle", nullptr}}),
                               section(L"KELV", {{L"TextBoxStrKey", L"KEY"}, {L"TextBoxStrKey", L""}})};
    // Below "KELV": thresholds and paper settings, whose rules differ.
    FakeNode& kelv = tree.Add(L"KELV");
    FakeNode& thresholds = tree.Add(L"BatteryThreshold", std::nullopt, &tree.Add(L"BatteryInfo", std::nullopt, &kelv));
    tree.Add(L"Threshold", std::nullopt, &thresholds);
    tree.Add(L"Threshold", L"20", &thresholds);
    FakeNode& paper = tree.Add(L"PaperSettingInfo", std::nullopt, &kelv);
    for (const auto& [element, text] : {std::pair<const wchar_t*, const wchar_t*>{L"Version", L"2"},
                                        {L"Version", nullptr},
                                        {L"GrpBoxTitle", L"PAPER"},
                                        {L"GrpBoxTitle", nullptr}})
        tree.Add(element, text ? std::optional<std::wstring>(text) : std::nullopt, &paper);
    kelv.AddRef();
    FakeNode& condition = tree.Add(L"DisplayCondition");
    FakeNode& win = tree.Add(L"Win", std::nullopt, &condition);
    for (const auto& [element, text] : {std::pair<const wchar_t*, const wchar_t*>{L"PRINTER_ID", L"5"},
                                        {L"PRINTER_ID", nullptr},
                                        {L"RC_ALLCOLOR", L"1F"},
                                        {L"RC_ALLCOLOR", nullptr}})
        tree.Add(element, text ? std::optional<std::wstring>(text) : std::nullopt, &win);
    condition.AddRef();

    cCommonInfo info;
    EXPECT_TRUE(SetCommonInfoToMember(sections, info));
    EXPECT_TRUE(SetCommonInfoToMember({XmlNode(&kelv), XmlNode(&condition)}, info));
    EXPECT_EQ(info.HeadResolution, 600);
    EXPECT_EQ(info.KELVInkRemainGrpBoxTitle, L"TITLE");
    EXPECT_EQ(info.FlatUI, 0);
    EXPECT_EQ(info.TextBoxStrKey, L"");
    EXPECT_THAT(info.clBatteryThreshold, ElementsAre(20)) << "no threshold without a text";
    EXPECT_EQ(info.PSVersion, 2);
    EXPECT_EQ(info.PSGrpBoxTitleKey, L"") << "a paper-setting key is emptied";
    EXPECT_EQ(info.PRINTER_ID, 5);
    EXPECT_EQ(info.RC_ALLCOLOR, 0) << "a bit mask reads an absent text as an empty one";

    cDependUTMInfo inks;
    EXPECT_TRUE(SetInkInfoToMember({section(L"Set", {{L"ICLogo", L"NORVO"}, {L"ICLogo", nullptr}})}, inks));
    ASSERT_EQ(inks.clInkInfo.size(), 1U);
    EXPECT_EQ(inks.clInkInfo[0].ICLogo, L"NORVO");
}

TEST(CommonInfo, AnEmptyTableOrPaperGroupEndsTheReading)
{
    for (const std::string& fault :
         {Win("<m_InkCartTable/>"), Win("<CsicCheck/>"), Element("KELV", "<PaperSettingInfo/>")}) {
        SCOPED_TRACE(fault);
        const LoadedXml xml(Win("<PRINTER_ID>1</PRINTER_ID>") + fault + Win("<PRINTER_ID>2</PRINTER_ID>"));
        EXPECT_FALSE(xml.readToEnd);
        EXPECT_EQ(xml.data.commonInfo.PRINTER_ID, 1);
    }
}

TEST(CommonInfo, ConvertsConstantsAndRows)
{
    const LoadedXml xml(Win(R"(
        <PRINTER_ID>70000</PRINTER_ID><RC_ALLCOLOR>FFFFFFFF</RC_ALLCOLOR><RC_ALLMB>-1</RC_ALLMB>
        <PRINTER_MODEL>LFPA3</PRINTER_MODEL><CompileSW><m_INK_SELECT>2</m_INK_SELECT></CompileSW>
        <m_InkCartTable><R><iSlotNum>9</iSlotNum></R></m_InkCartTable>
        <m_InkCartTable>
          <R><uiNameID>0123456789012345678901234567890123456789</uiNameID><VifID>DEF_CARDRIDGENUM_LLK</VifID>
             <wCartCode>1a</wCartCode><iSlotNum>2</iSlotNum></R>
          <!-- a row too -->
          <R><VifID>misspelt</VifID><wCartCode>XX</wCartCode></R>
        </m_InkCartTable>
        <m_InkStatusInfo><R><dwCartCode>0F</dwCartCode><cColor>ABCD</cColor></R><R><cColor>NULL</cColor></R></m_InkStatusInfo>
        <m_MonitorSettingInfo>
          <R><uiStringID>IDS_PR_INKFEW</uiStringID><iItemNum>INKLOW</iItemNum></R>
          <R><uiStringID>012345678901234567890123456789012</uiStringID></R>
        </m_MonitorSettingInfo>
        <CsicCheck><R><RCode>1A</RCode><Block>10</Block><CommandNo>3</CommandNo></R></CsicCheck>)"));

    const cCommonInfo& info = xml.data.commonInfo;
    EXPECT_EQ(info.PRINTER_ID, 4464);
    EXPECT_EQ(info.RC_ALLCOLOR, 0x7FFFFFFFU);
    EXPECT_EQ(info.RC_ALLMB, 0xFFFFFFFFU);
    EXPECT_EQ(info.PRINTER_MODEL, PrinterCategory::LfpA3);
    EXPECT_EQ(xml.data.GetSpecSwitchBlock().m_INK_SELECT, 2);
    EXPECT_THAT(info.m_InkCartTable, ElementsAre(FieldsAre(L"0123456789012345678901234567890", 14, 26, 2),
                                                 FieldsAre(L"", 0, 0, 0), FieldsAre(L"", 21, 255, 0)));
    EXPECT_THAT(info.m_InkStatusInfo, ElementsAre(FieldsAre(15, L"ABC"), FieldsAre(0, L"")));
    EXPECT_THAT(info.m_MonitorSettingInfo, ElementsAre(FieldsAre(1003, L"IDS_PR_INKFEW", 9), FieldsAre(0, L"", 0)));
    EXPECT_THAT(info.CsicCheck, ElementsAre(FieldsAre(26, 10, 3)));
}

TEST(CommonInfo, TablesEndWithTheirEndRowOrTheirLastRow)
{
    const LoadedXml xml(Win(R"(
        <MAX_INKCARTNUM>4</MAX_INKCARTNUM>
        <m_CartColorCode><R/><R/></m_CartColorCode>
        <m_InkCartTable><R/><R><iSlotNum>-1</iSlotNum></R><R/></m_InkCartTable>
        <m_InkCsicCartTable><R/><R/><R/></m_InkCsicCartTable>
        <m_tNotifyCd><R/><R><wInkCart>XX</wInkCart></R><R/></m_tNotifyCd>
        <CsicCheck><R><RCode>-1</RCode></R><R/></CsicCheck>)"));

    EXPECT_EQ(xml.data.GetSpecWordTable().size(), 2U);
    EXPECT_EQ(xml.data.GetSpecTable76C().size(), 2U);
    EXPECT_EQ(xml.data.GetSpecTable76D().size(), 3U);
    EXPECT_EQ(xml.data.GetSpecTable76B().size(), 0U);
    EXPECT_EQ(xml.data.GetSpecTable16().size(), 2U);
    EXPECT_EQ(xml.data.GetCsicCheck().size(), 1U);
}

TEST(CommonInfo, MaintenanceBoxDisplayNeedsExactlyOneGroupWithItems)
{
    const std::string empty = "<MTankInfo><Version>9</Version><MTankDetail/></MTankInfo>";
    const std::string group = R"(<MTankInfo><Version>5</Version><GrpBoxTitle>TITLE</GrpBoxTitle><MTankDetail>
        <MTank><ImageDef>left.png</ImageDef><ErrorType>1</ErrorType></MTank><!-- no item -->
        <MTank><ImageDef>right.png</ImageDef><ErrorType>2</ErrorType></MTank></MTankDetail></MTankInfo>)";

    const LoadedXml one(Element("KELV", empty + group));
    EXPECT_EQ(one.data.GetMainteGroupBoxString(), L"TITLE");
    EXPECT_EQ(one.data.GetMTankDispVersion(), 5);
    EXPECT_EQ(one.data.GetMainteIconStringID(1), L"left.png");
    EXPECT_EQ(one.data.GetMainteIconStringID(3), L"right.png");
    EXPECT_EQ(one.data.GetMainteIconStringID(4), L"");
    EXPECT_EQ(one.data.GetMBErrorType(0), 1);
    EXPECT_EQ(one.data.GetMBErrorType(7), 2);
    EXPECT_FALSE(one.data.GetMBErrorType(-1));

    const LoadedXml two(Element("KELV", group + group));
    EXPECT_FALSE(two.data.GetMainteGroupBoxString());
    EXPECT_FALSE(two.data.GetMainteIconStringID(1));

    const LoadedXml none(Element("KELV", empty));
    EXPECT_FALSE(none.data.GetMainteGroupBoxString());
    EXPECT_FALSE(none.data.GetMBErrorType(0));
    EXPECT_EQ(none.data.GetMTankViewType(), 0);
}

TEST(InkMeterTables, GiveEachBitItsSlotAndCommand)
{
    const auto conditions = CLoadDependXml::GetFixedTable13D();
    ASSERT_EQ(conditions.size(), 13U);
    EXPECT_THAT(conditions[11], FieldsAre(18071, 41, 42, 100, 370));
    EXPECT_TRUE(conditions.back().IsEndRow());

    const auto errors = CLoadDependXml::GetFixedTable61C();
    ASSERT_EQ(errors.size(), 61U);
    EXPECT_THAT(errors[25], FieldsAre(1ULL << 37, 18061, 38, 1, 0, 0, 2));
    EXPECT_THAT(errors[48], FieldsAre(1ULL << 24, 18060, 38, 1, 1, 2, 1));
    EXPECT_TRUE(errors.back().IsEndRow());

    EXPECT_THAT(CLoadDependXml::GetFixedTable61A()[0], FieldsAre(1, 18060, 31, 0, 0, 1, 1));
    EXPECT_THAT(CLoadDependXml::GetFixedTable13C()[2], FieldsAre(4, 18062, 45, 1, 1, 2, 3));
    EXPECT_THAT(CLoadDependXml::GetFixedTable25A()[11], FieldsAre(1ULL << 45, 18071, 30, 1, 0, 0, 0));
    EXPECT_THAT(CLoadDependXml::GetFixedTable25A()[13], FieldsAre(1ULL << 4, 18061, 30, 1, 0, 0, 0));
}

auto Fields(const InkConditionIDRow& row)
{
    return std::tuple(row.uiCtrlID, row.wStyle, row.wProgress, row.iMaxLevel, row.uiLabelID);
}

auto Fields(const InkReportIDRow& row)
{
    return std::tuple(row.ullMask, row.uiCtrlID, row.wReport, row.iOption0, row.iOption1, row.iOption2, row.iSlot);
}

TEST(InkMeterTables, EveryFamilyHasItsRowsAndAnAllZeroEndRow)
{
    const InkConditionIDRow noCondition{};
    const InkReportIDRow noReport{};
    const auto expectShape = [](auto table, std::size_t rows, const auto& endRow) {
        ASSERT_EQ(table.size(), rows + 1);
        EXPECT_EQ(Fields(table.back()), Fields(endRow));
        EXPECT_TRUE(std::ranges::none_of(table.first(rows), [](const auto& row) { return row.IsEndRow(); }));
    };
    const struct
    {
        std::span<const InkConditionIDRow> conditions;
        std::span<const InkReportIDRow> errors, errors2, warnings;
        std::uint64_t setUpCommand;
    } families[] = {
        {CLoadDependXml::GetFixedTable13B(), CLoadDependXml::GetFixedTable61A(), CLoadDependXml::GetFixedTable13A(),
         CLoadDependXml::GetFixedTable25A(), 28},
        {CLoadDependXml::GetFixedTable13F(), CLoadDependXml::GetFixedTable61C(), CLoadDependXml::GetFixedTable13E(),
         CLoadDependXml::GetFixedTable25C(), 34},
        {CLoadDependXml::GetFixedTable13D(), CLoadDependXml::GetFixedTable61B(), CLoadDependXml::GetFixedTable13C(),
         CLoadDependXml::GetFixedTable25B(), 41},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.setUpCommand);
        expectShape(family.conditions, 12, noCondition);
        expectShape(family.errors, 60, noReport);
        expectShape(family.errors2, 12, noReport);
        expectShape(family.warnings, 24, noReport);

        std::uint64_t errorBits = 0;
        for (const InkReportIDRow& row : family.errors.first(60))
            errorBits |= row.ullMask;
        EXPECT_EQ(errorBits, (std::uint64_t{1} << 60) - 1);
        for (const InkConditionIDRow& row : family.conditions.first(12)) {
            EXPECT_EQ(row.wStyle, family.setUpCommand);
            EXPECT_EQ(row.wProgress, row.wStyle + 1);
        }
    }
}

TEST(Keywords, MatchWholeWordsOnly)
{
    EXPECT_EQ(ConvertPrinterModel(L"LFP"), PrinterCategory::Lfp);
    for (const wchar_t* word : {L"lfp", L"LFP ", L"LF", L""})
        EXPECT_EQ(ConvertPrinterModel(word), PrinterCategory::Unknown);
    EXPECT_EQ(ConvertPicBit(L"ID_PICBIT_16"), 0U);
    EXPECT_EQ(ConvertCartStringID(L"IDS_IO_INKCART9"), 31408U);
    EXPECT_FALSE(ConvertImage(L""));
    EXPECT_EQ(ConvertDecimalToWord(L"-1"), 65535);

    EXPECT_EQ(ReverseConvertWindowsBtnNo(ConvertWindowsBtnNo(L"IDS_DISCHARGE_PAPER ")), L"IDS_DISCHARGE_PAPER ");
    EXPECT_EQ(ReverseConvertWindowsBtnNo(ConvertWindowsBtnNo(L"IDS_DISCHARGE_PAPER")), L"");
}

TEST(Keywords, ACodeIsTwoHexadecimalCharacters)
{
    const struct
    {
        const wchar_t* text;
        int value;
        bool valid;
    } cases[] = {{L"3f", 63, true}, {L"XX", 255, true}, {L"123", 18, true}, {L"xx", 0, false},
                 {L"X1", 0, false}, {L"3", 0, false},   {L"3G", 48, false}};
    for (const auto& row : cases)
        EXPECT_THAT(ConvertStringToByte(row.text), FieldsAre(row.value, row.valid)) << CString(row.text);
}

} // namespace
} // namespace kelv
