/*
 * Checks the wording that a printer status shows to the user. A test either fills record and
 * trouble and wraps them as a status, or makes the status from a reply, and then compares the
 * loaded text. The wording also depends on the application's profile, which the tests change in
 * place after Serve.
 */
#include "app/model_manager.h"
#include "app/texts.h"
#include "status/paper_names.h"
#include "status/served_printer.h"

namespace kelv {
namespace {

using rig::HasText;
using standin::printer::Condition;

class MessageTexts : public rig::ServedPrinter
{
protected:
    // The detail that `text` becomes, in a strings file of its own.
    CString Detail(const std::string& text)
    {
        const CString file = rig::ScratchPath(FormatText(L"strings%d.txt", ++m_files));
        // The text is pasted in unescaped, so it must hold no quote. Each call leaves
        // trouble.textBKey at KEY.
        WriteFileBytes(file, AsBytes("[UT]\r\n\"KEY\" = \"" + text + "\";\r\n"));
        SetStringsFilePath(file);
        trouble.textBKey = L"KEY";
        return Wrap(record, trouble).LoadStatusString();
    }

    QO_PRINTER_STATUS record;
    TroubleInfo trouble;

private:
    int m_files = 0;
};

TEST_F(MessageTexts, ATextIsNeverARawFormat)
{
    Serve();
    record.subscription.errorNumber = 42;
    trouble.maintenanceBoxKey = L"Center";
    // Nothing here is a known placeholder, so the text passes untouched, even its doubled percent
    // sign.
    EXPECT_EQ(Detail("100%% %s %n"), L"100%% %s %n");

    GetApp().wrongPrinterQueue = L"Queue %d";
    trouble.statusNo = StatusNumber::CommunicationError2;
    EXPECT_EQ(Detail("Use %queuename%."), L"Use Queue %d.");
    // For CommunicationError2, %s takes the queue's name and %% becomes one sign, but the %d
    // inside that name is not formatted again.
    EXPECT_EQ(Detail("%SubcriptionErrorInfo% %mnt%s 100%% %n%d [%s]"), L"000042 MB40s 100% %n%d [Queue %d]");

    GetApp().profile.MaintenanceTankNum = 2;
    EXPECT_EQ(Detail("%mnt%"), L"%mnt%");
}

TEST_F(MessageTexts, CartridgesAreListedInTheModelsOrder)
{
    Serve();
    auto reply = Reply(Condition::InkOut);
    reply.inks[0].level = 0;
    const CPrinterStatus status = Make(reply);
    EXPECT_THAT(status.LoadStatusString(), HasText(L".\r\nBlack N401\r\nMagenta N403\r\n"));
    // The status is the same and only the profile changes, so the order is chosen when the text is
    // loaded.
    GetApp().profile.CsicKind = 2;
    EXPECT_THAT(status.LoadStatusString(), HasText(L".\r\nMagenta N403\r\nBlack N401\r\n"));
}

TEST_F(MessageTexts, TheDriverNamesThePaper)
{
    Serve();
    auto reply = Reply(Condition::PaperOut);
    reply.error = error_code::kPaperSettings;
    trouble = Make(reply).GetTroubleInfo();
    record.paperMismatch = {.form = 0, .mediaCode = 5, .sizeCode = 3};
    EXPECT_THAT(Wrap(record, trouble).LoadStatusString(), HasText(L"printer.\r\nSize: A5\r\nType: Matte paper"));
    // A size code without a name drops the size line.
    record.paperMismatch.sizeCode = 200;
    EXPECT_THAT(Wrap(record, trouble).LoadStatusString(), HasText(L"printer.\r\nType: Matte paper"));

    record.paperPath = 0x0100;
    EXPECT_EQ(Detail("%papersource%: %papersize%"), L"Rear feed: the size set for this document");
    record.paperMismatch.sizeCode = 1;
    EXPECT_EQ(Detail("%papersize%"), L"Letter");

    // Size code 16 has a different id in each of these regions, and none without a country.
    EXPECT_EQ(DriverPaperSizeId(16, Country::RegionJ), 43U);
    EXPECT_EQ(DriverPaperSizeId(16, Country::RegionAOrW), 263U);
    EXPECT_FALSE(DriverPaperSizeId(16, Country::None));
}

TEST_F(MessageTexts, SomeModelsHaveOtherWordings)
{
    driver.ReplaceInXml(L"CommonInfo.xml", "<WasteInkNotify>0", "<WasteInkNotify>1");
    Serve();
    const auto detail = [&](const wchar_t* key) {
        trouble.textBKey = key;
        return Wrap(record, trouble).LoadStatusString();
    };
    EXPECT_THAT(detail(L"IDS_ER47_MSG"), HasText(L"a few more days"));
    EXPECT_THAT(detail(L"IDS_IQIF_INKBC_MSG"), HasText(L"first charge"));
    EXPECT_EQ(detail(L"IDS_ERINKC2_MSG"), L"") << "the samples have no such text";
    GetApp().profile.LoadingLanguage = 1;
    GetApp().profile.Language = 4;
    EXPECT_THAT(detail(L"IDS_ER47_MSG"), HasText(L"switch to printing in black"));
    EXPECT_THAT(detail(L"IDS_ERINKC2_MSG"), HasText(L"with new ones"));

    // Bits 16 to 23 count: they are 0 in 0xFF00FFFF and 1 in 0x010000, and one such counter is
    // enough for the notice.
    record.wasteInkCounters = {0xFF00FFFF};
    EXPECT_EQ(detail(L"IDS_READY_MSG"), L"The printer is ready.");
    record.wasteInkCounters.push_back(0x010000);
    EXPECT_THAT(detail(L"IDS_READY_MSG"), HasText(L"ready.\r\nThe ink pad"));
}

TEST_F(MessageTexts, AFatalErrorShowsItsCode)
{
    Serve();
    // One byte is shown in hex. Five are a leading number and a little-endian one, 3 and 0x3039
    // giving 312345; a leading 12, a value of all ones or a length of two shows no code.
    const std::pair<Bytes, const wchar_t*> cases[] = {
        {{}, L"Printer error"},
        {{0x4B}, L"Printer error 4B"},
        {{3, 0x39, 0x30, 0, 0}, L"Printer error 312345"},
        {{12, 0x39, 0x30, 0, 0}, L"Printer error "},
        {{3, 0xFF, 0xFF, 0xFF, 0xFF}, L"Printer error "},
        {{1, 2}, L"Printer error "},
    };
    auto reply = Reply(Condition::PaperOut);
    reply.error = error_code::kFatal;
    for (const auto& [code, outline] : cases) {
        // The reply keeps its field from row to row, so the row without a code has to stay first.
        if (!code.empty())
            reply.fields[0x25] = code;
        EXPECT_EQ(Make(reply).LoadOutlineString2(), outline);
    }
}

} // namespace
} // namespace kelv
