// The sample models' replies, XML files and texts must fit each other.

#include "app/application.h"
#include "modeldata/load_depend_xml.h"
#include "printer/warning_switches.h"
#include "standins/printer/status_reply.h"
#include "status/status_decoding.h"
#include "status/status_record.h"
#include "status/trouble_info.h"
#include "support/rig.h"

namespace kelv {
namespace {

using standin::Model;
using standin::printer::Condition;

// Runs each test once for each sample model, with the driver's XML loaded. The object behind xml
// comes from the application, and the fixture does not delete it.
class SampleStatuses : public testing::TestWithParam<Model>
{
protected:
    void SetUp() override
    {
        // Unpacked first, since the steps below load the model's data from these files.
        driver.UnpackXml();
        GetApp().baseInfo.SetPrinterInformation(driver.printerName, driver.driverName, driver.portName, driver.modelId);
        xml = GetApp().EnsureXmlData(driver.driverName);
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use xml
        // without a null check.
        ASSERT_TRUE(xml && xml->Initialize(READ_XML_UI_DISP));
    }

    bool IsLargeFormat() const { return GetParam() == Model::LargeFormat; }

    const standin::DriverPackage driver = standin::InstallDriver({.model = GetParam()});
    CLoadDependXml* xml = nullptr;
};

TEST_P(SampleStatuses, ErrorRepliesOfBothFormsFindTheirOption)
{
    const std::tuple<Condition, StatusNumber, SimpleStatus> cases[] = {
        {Condition::PaperOut, StatusNumber::PaperOut, SimpleStatus::PaperOut},
        {Condition::PaperJam, StatusNumber::PaperJam, SimpleStatus::PaperJam},
        {Condition::CoverOpen, StatusNumber::CoverOpen, SimpleStatus::CoverOpen},
        {Condition::InkOut, StatusNumber::InksOut, SimpleStatus::InkOut},
        {Condition::MaintenanceBoxFull, StatusNumber::MaintenanceCall, SimpleStatus::OtherError},
    };
    // One record takes all ten replies, so anything left from the round before, such as an old
    // error code, would lead to the wrong option.
    QO_PRINTER_STATUS record;
    for (const auto& [condition, expected, simple] : cases) {
        const auto reply = SampleStatus(GetParam(), condition);
        for (const Bytes& bytes : {reply.Binary(), reply.Text()}) {
            SCOPED_TRACE(testing::PrintToString(AsText(bytes)));
            ASSERT_TRUE(ConvertStatusInfo(record, bytes));
            EXPECT_EQ(record.inkLevelCount, xml->commonInfo.MAX_INKREMAINNUM);
            const auto& errors = xml->errorInfo.clError;
            // The option is looked up by the decoded code in the model's own list, so a code that
            // the XML lacks stops the test here, before the entry is used.
            const auto entry = std::ranges::find(errors, record.FirstErrorCode(), &cOneError::byErrorCode);
            ASSERT_NE(entry, errors.end());

            StatusNumber number{};
            TroubleInfo trouble;
            EXPECT_TRUE(xml->DetermineStatusNoInError(entry->byErrorCode, record, *entry, number, trouble));
            EXPECT_EQ(number, expected);
            EXPECT_EQ(trouble.simpleStatus, simple);
        }
    }
}

TEST_P(SampleStatuses, DecodingAndMappingKnowTheModel)
{
    const Bytes ready = SampleStatus(GetParam(), Condition::Ready).Binary();
    QO_PRINTER_STATUS record;
    ASSERT_TRUE(ConvertStatusInfo(record, ready));
    EXPECT_EQ(GetStatusCode(ready), status_code::kReady);
    EXPECT_EQ(record.mediaInfo.sourceCount, IsLargeFormat() ? 2 : 0);
    EXPECT_EQ(record.boxCount, xml->inkInfo.clMTankInfo.size());
    EXPECT_EQ(GetDependXmlBitMask(), IsLargeFormat() ? 0b111 : 0b1);
    // The record held the ready status until here. ConvertStatusInfo does not leave it there when
    // it refuses a reply, unlike ConvertBinaryStatus, which keeps what it has decoded.
    EXPECT_FALSE(ConvertStatusInfo(record, AsBytes("@BDC PS\r\nST:04;\f")));
    EXPECT_EQ(record.FirstStatusCode(), kNoCode);

    TroubleInfo trouble;
    // Only the large format model has an option for this number; the desktop model falls back to
    // the communication error without a second button.
    xml->SetOptionByOrderStatus(StatusNumber::PaperLowWaitFeet, trouble);
    EXPECT_EQ(trouble.statusNo, IsLargeFormat() ? StatusNumber::PaperLowWaitFeet : StatusNumber::CommunicationError);
    EXPECT_EQ(trouble.subButton.id, IsLargeFormat() ? ButtonId::Continue : ButtonId::None);
}

TEST_P(SampleStatuses, EveryOptionHasItsNumbersAndTexts)
{
    const CString strings = rig::ReadTextFile(driver.stringsFile);
    // Numbers, a notification and a first button are required only of the lists passed with true;
    // the two passed with false need just their texts.
    const auto check = [&](const auto& entries, bool isStatus) {
        EXPECT_FALSE(entries.empty());
        for (const auto& entry : entries) {
            for (const cOneErrorInfoOption& option : entry.clOption) {
                SCOPED_TRACE(option.csTextAKey);
                // An empty key passes, since an option need not have each text. The quotes around
                // a key stop it from matching inside a longer one.
                for (const CString& key :
                     {option.csTextAKey, option.csTextBKey, option.csPrinterButtonKey, option.csPaperSourceKey})
                    EXPECT_TRUE(key.IsEmpty() || strings.Contains(L"\"" + key + L"\"")) << key;
                EXPECT_TRUE(!isStatus ||
                            (option.wStatusNo != StatusNumber::None && option.dwSimpleStatus != SimpleStatus::None &&
                             option.dwMonitorNum != NotifyItem::None && option.buttons[0].id != ButtonId::None));
            }
        }
    };
    check(xml->errorInfo.clStatus, true);
    check(xml->errorInfo.clError, true);
    check(xml->errorInfo.clWarning, true);
    check(xml->errorInfo.clOther, false);
    check(xml->errorInfo.clPopup, false);
}

INSTANTIATE_TEST_SUITE_P(Models, SampleStatuses, testing::Values(Model::Desktop, Model::LargeFormat));

} // namespace
} // namespace kelv
