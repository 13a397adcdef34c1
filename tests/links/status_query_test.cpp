#include "links/status_query.h"

#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "comm/qb_interface.h"
#include "common/nation.h"
#include "common/trace_log.h"
#include "standins/printer/status_reply.h"
#include "status/status_info.h"
#include "support/rig.h"

using namespace kelv;
using standin::Model;
using standin::printer::SampleStatus;
using standin::printer::StatusReply;

namespace {

standin::DriverPackage Install(Model model = Model::Desktop)
{
    const auto driver = standin::InstallDriver({.model = model});
    driver.SetProfileKey(L"EnableStatUrl", 1);
    return driver;
}

CPrinterStatus Decode(const StatusReply& reply)
{
    return *CStatusInfo().CreateStatusObject({.channel = QBCH_D4, .reply = reply.Binary()});
}

CString InkQuery(const StatusReply& reply)
{
    return GetInkStatusURL(Decode(reply), QueryHeader::Without);
}

TEST(InkQuery, GivesLevelsMarksAndCounters)
{
    const auto driver = Install();
    rig::ServePrinter(driver);
    StatusReply reply = SampleStatus(Model::Desktop);
    reply.inks[1].level = 5;
    reply.inks[2].level = 'n';
    reply.inks[3].level = 0;
    reply.warnings = {0x11, 0x12, 0x13};
    reply.fields[0x24] = {0x02};

    EXPECT_EQ(InkQuery(reply), L"&ICNUM=4&IC01=K,82&IC02=C,5,L&IC03=M,NA&IC04=Y,0");
    const std::optional<std::uint32_t> counters[] = {3, 2, std::nullopt};
    EXPECT_EQ(GetInkStatusURLForVRK(Decode(reply), counters),
              L"&ICNUM=4&IC01=K,82,,3&IC02=C,5,N,2&IC03=M,NA,,&IC04=Y,0,,");

    driver.SetProfileKey(L"EnableStatUrl", 2);
    EXPECT_EQ(InkQuery(reply), L"");
}

TEST(InkQuery, LeavesOutAnInkWithoutAName)
{
    rig::ServePrinter(Install());
    StatusReply reply = SampleStatus(Model::Desktop);
    reply.inks[1].colorCode = 0x77;
    EXPECT_EQ(InkQuery(reply), L"&ICNUM=4&IC01=K,82&IC03=M,47&IC04=Y,71");
}

TEST(InkQuery, TracesATemplateWithAPlaceholderForEverySlot)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    rig::ServePrinter(Install());
    const SlotCodes slots[] = {{0x01, 0x00}, {0x77, 0x77}, {0x03, 0x01}};
    ASSERT_TRUE(GetInkStatusURL2(slots));
    EXPECT_THAT(rig::TraceLogText(),
                rig::HasText(L"GetInkStatusURLAutoMake csStatURL : &ICNUM=%d&IC01=K,%s%s&IC03=C,%s\n"));
}

TEST(InkQuery, NamesTheModelsInksWhenThereIsNoReply)
{
    rig::ServePrinter(Install());
    const auto status = CStatusInfo().CreateStatusObject({.number = StatusNumber::CommunicationError});
    EXPECT_EQ(GetInkStatusURL(*status, QueryHeader::Without), L"&ICNUM=4&IC01=K,NA&IC02=C,NA&IC03=M,NA&IC04=Y,NA");
    EXPECT_EQ(GetMaintenanceBoxStatusURL(*status, 1), L"&MBNUM=1&MB01=NA");
}

TEST(InkQuery, EndsAtAnIntegratedCartridge)
{
    const auto driver = Install();
    driver.ReplaceInXml(L"CommonInfo.xml", "<ICViewType>7", "<ICViewType>2");
    rig::ServePrinter(driver);
    const CPrinterStatus status = Decode(SampleStatus(Model::Desktop));
    const SlotCodes slots[] = {{0x0B, 0x00}, {0x40, 0x01}, {0x40, 0x02}};
    const Bytes levels{82, 64, 47};
    EXPECT_EQ(GetInkStatusURL(status, levels, GetInkStatusURL2(slots).value(), QueryHeader::Without),
              L"&ICNUM=4&IC01=K,82&IC02=I2,64");
}

TEST(InkQuery, HasOneItemForASingleTank)
{
    const auto driver = Install();
    driver.ReplaceInXml(L"CommonInfo.xml", "<m_SINGLE_TANK>0", "<m_SINGLE_TANK>1");
    rig::ServePrinter(driver);
    EXPECT_EQ(InkQuery(SampleStatus(Model::Desktop)), L"&ICNUM=4&IC01=I,82");
}

TEST(InkQuery, TakesTheHeadersModelLiterally)
{
    const auto driver = Install();
    driver.SetProfileKey(L"EnableStUrlHdr", 1);
    driver.SetProfileKey(L"IOURLMDL", L"Jet%d%s%20400");
    rig::ServePrinter(driver);
    EXPECT_EQ(IsEnableStUrlHdr(), std::nullopt) << "the library itself has no strings";
    const ScopedResourceModule resources(driver.resourceModule);
    EXPECT_EQ(IsEnableStatUrl(), CString(L"&ICNUM=%d"));
    EXPECT_EQ(GetInkStatusURL(Decode(SampleStatus(Model::Desktop)), QueryHeader::With),
              FormatText(L"?MDL=%s&CTRY=%d&ICNUM=4&IC01=K,82&IC02=C,64&IC03=M,47&IC04=Y,71", L"Jet%d%s%20400",
                         std::max<GEOID>(GetNationCode(), 0)));
}

TEST(BoxQuery, GivesLevelsAndMarks)
{
    rig::ServePrinter(Install(Model::LargeFormat));
    const struct
    {
        Bytes levels;
        Bytes warnings;
        int boxCount;
        const wchar_t* query;
    } kCases[] = {
        {{58, 9, 101}, {0x24}, 3, L"&MBNUM=3&MB01=58&MB02=9,L&MB03=NA"},
        {{'f', 0, 0xFA}, {0x20, 0x22, 0x24}, 3, L"&MBNUM=3&MB01=NA&MB02=0&MB03=NA"},
        {{40, 8}, {0x22}, 3, L"&MBNUM=2&MB01=40&MB02=8,L"},
        {{}, {0x20}, 3, L"&MBNUM=3&MB01=NA&MB02=NA&MB03=NA"},
        {{58, 83, 70}, {0x20}, 4, L"&MBNUM=4&MB01=NA&MB02=NA&MB03=NA&MB04=NA"},
        {{58, 83, 70}, {}, 5, L""},
    };
    for (const auto& row : kCases) {
        StatusReply reply = SampleStatus(Model::LargeFormat);
        reply.boxLevels = row.levels;
        reply.warnings = row.warnings;
        EXPECT_EQ(GetMaintenanceBoxStatusURL(Decode(reply), row.boxCount), row.query);
        CString unmarked = row.query;
        unmarked.Replace(L",L", L"");
        EXPECT_EQ(GetMaintenanceBoxStatusURLForVRK(Decode(reply), row.boxCount), unmarked);
    }
}

} // namespace
