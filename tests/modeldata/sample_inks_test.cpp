/*
 * Installs each sample printer model in turn, unpacks its XML, loads it through CLoadDependXml and
 * checks that the tables built from it agree slot by slot. The word table supplies the code of a
 * slot, and the other tables must give the same code at the same index. The loads have to succeed
 * before a table is read, so they are asserted and not merely expected.
 */
#include "modeldata/load_depend_xml.h"
#include "standins/driver/driver_package.h"
#include "support/rig.h"

namespace kelv {
namespace {

// Most other tests stand on the sample models, so their tables must agree with each other.
TEST(SampleModels, DescribeEverySlotAndBoxInEveryTable)
{
    const struct
    {
        standin::Model model;
        std::size_t inks;
        std::size_t boxes;
    } models[] = {{standin::Model::Desktop, 4, 1}, {standin::Model::LargeFormat, 8, 3}};

    for (const auto& [model, inks, boxes] : models) {
        const auto driver = standin::InstallDriver({.model = model});
        SCOPED_TRACE(CString(driver.modelId));
        driver.UnpackXml();
        CLoadDependXml data(driver.driverName);
        ASSERT_TRUE(data.Initialize(READ_XML_NON_UI));
        ASSERT_TRUE(data.Initialize(READ_XML_INK_INFO));

        EXPECT_TRUE(data.GetMaintenanceBoxCode().valid);
        EXPECT_EQ(data.inkInfo.clMTankInfo.size(), boxes);
        EXPECT_EQ(data.commonInfo.m_MTankInfo.at(0).clMTankDetail.size(), boxes);
        EXPECT_EQ(data.GetSpecTable72().size(), data.commonInfo.m_MonitorSettingInfo.size());
        // One entry more than there are inks: 5 for the desktop model, 9 for the large one.
        EXPECT_EQ(data.GetCsicCheck().size(), inks + 1);
        ASSERT_EQ(data.GetSpecWordTable().size(), inks);

        const cOneRecommendedInkSet& set = data.inkInfo.clInkInfo.at(0).clRecommendedInkSet.at(0);
        for (std::size_t slot = 0; slot < inks; ++slot) {
            const auto code = data.GetSpecWordTable()[slot].byCartCodeInfo;
            EXPECT_EQ(data.GetSpecTable16()[slot].wInkCart, code);
            EXPECT_EQ(data.GetSpecStringTable()[slot].dwCartCode, code);
            for (const auto table :
                 {data.GetSpecTable76A(), data.GetSpecTable76B(), data.GetSpecTable76C(), data.GetSpecTable76D()}) {
                EXPECT_EQ(table[slot].wCartCode, code);
                // The id is found by way of the colour's name, so a name spelled differently in
                // the XML shows up here.
                EXPECT_EQ(table[slot].VifID, ConvertCartridgeNum(L"DEF_CARDRIDGENUM_" + set.clColorName.at(slot).Name));
            }
        }
    }
}

} // namespace
} // namespace kelv
