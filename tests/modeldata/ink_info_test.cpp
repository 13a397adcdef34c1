#include "driver_files.h"

namespace kelv {
namespace {

using namespace rig;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

TEST(InkInfo, ReadsAnInkSet)
{
    const LoadedXml xml("", R"(<Version>1</Version>
        <AnyName RID="03">
          <ICLogo>OLD</ICLogo><ICLogo>NORVO</ICLogo><ic><Ignored/></ic>
          <IC><A Number="1"><Code>N401</Code><Color>K</Color><IC1>401</IC1><IC2>2</IC2><IK1>3</IK1></A></IC>
          <IC><B Number="2"><Unknown/></B></IC>
          <RecommendedInkSet><Set Number="100">
            <CartrigeCode><C Number="1">N401</C></CartrigeCode><CartridgeCode><C>ignored</C></CartridgeCode>
            <ColorName><C Number="1">BK</C></ColorName>
          </Set></RecommendedInkSet>
        </AnyName>
        <Nameless><ICLogo/></Nameless>)");

    EXPECT_TRUE(xml.readToEnd);
    ASSERT_EQ(xml.data.inkInfo.clInkInfo.size(), 2U);
    const cOneInkInfo& inks = xml.data.inkInfo.clInkInfo[0];
    EXPECT_EQ(inks.RID, L"03");
    EXPECT_EQ(inks.ICLogo, L"NORVO");
    EXPECT_THAT(inks.clICData, ElementsAre(FieldsAre(L"1", L"N401", L"K", L"401", L"2", L"3"),
                                           FieldsAre(L"2", L"", L"", L"", L"", L"")));
    EXPECT_THAT(inks.clRecommendedInkSet, ElementsAre(FieldsAre(L"100", ElementsAre(FieldsAre(L"1", L"N401")),
                                                                ElementsAre(FieldsAre(L"1", L"BK")))));
    EXPECT_EQ(xml.data.inkInfo.clInkInfo[1].RID, L"");
}

TEST(InkInfo, AFaultDropsItsInkSetAndThoseAfterIt)
{
    const std::string good = "<S RID='1'><ICLogo/></S>";
    for (const char* fault : {
             "<!-- taken for an ink set -->",
             "<MTankInfo/>",
             "<S><IC><A Number='1'/></IC></S>",
             "<S><IC><A><Code/></A></IC></S>",
             "<S><RecommendedInkSet><Set/></RecommendedInkSet></S>",
             "<S><RecommendedInkSet><Set Number='1'><ColorName><C/></ColorName></Set></RecommendedInkSet></S>",
         }) {
        SCOPED_TRACE(fault);
        const LoadedXml xml("", good + fault + good);
        EXPECT_FALSE(xml.readToEnd);
        EXPECT_EQ(xml.data.inkInfo.clInkInfo.size(), 1U);
    }
}

TEST(InkInfo, MaintenanceBoxesMustStandInTheirOrder)
{
    const std::string left = "<Left>L</Left>", center = "<Center>C</Center>", right = "<Right>R</Right>";
    const struct
    {
        std::string boxes;
        MaintenanceBoxCodes expected;
    } cases[] = {
        {center, {{L"C"}, true}},
        {left + right, {{L"L", L"R"}, true}},
        {left + center + right, {{L"L", L"C", L"R"}, true}},
        {left, {{L"L"}, false}},
        {left + right + center, {{L"L", L"R"}, false}},
        {left + center + right + right, {}},
        {"", {}},
    };
    for (const auto& row : cases) {
        const LoadedXml xml("", Element("MTankInfo", Element("Group", row.boxes) + Element("NotRead", left)));
        EXPECT_THAT(xml.data.GetMaintenanceBoxCode(), FieldsAre(row.expected.codes, row.expected.valid)) << row.boxes;
    }
}

TEST(InkInfo, RelatedInksAreTheBlacksOfTheFirstSetThatHasAny)
{
    const auto set = [](std::initializer_list<const char*> colors) {
        std::string names;
        for (const char* color : colors)
            names += Element("C", color, "Number='1'");
        return Element("Set", Element("ColorName", names), "Number='1'");
    };
    const std::string sets = set({"CY", "", "", "", "", "", "", "", "BK"}) + set({"BK", "CY", "PK"}) + set({"BK"});
    const std::string inks = Element("S", Element("RecommendedInkSet", sets), "RID='03'");

    const LoadedXml xml("<CommonInfo><InkWarningType>1</InkWarningType></CommonInfo>", inks);
    EXPECT_THAT(xml.data.GetRelatedInkInfo(L"03"), ElementsAre(0x05));
    EXPECT_THAT(xml.data.GetRelatedInkInfo(L"3"), IsEmpty());
    EXPECT_THAT(LoadedXml("", inks).data.GetRelatedInkInfo(L"03"), IsEmpty());
}

} // namespace
} // namespace kelv
