/*
 * Checks what CPrinterStatus reads out of a printer's state: which inks and boxes run low, whether
 * they are genuine, and the names, sizes and amounts of paper. A status comes from a reply or a
 * bare status number through Make, or from a hand-filled record through Wrap. SetSupplyFlags
 * derives bit masks from a record's levels and warning codes, and FindConcernedInks picks the inks
 * that a trouble is about. Limits such as the number of slots come from the loaded model data.
 */
#include "app/model_manager.h"
#include "app/texts.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "platform/files.h"
#include "standins/spooler/spooler.h"
#include "status/cartridge_reference.h"
#include "status/served_printer.h"
#include "status/supply_flags.h"

namespace kelv {
namespace {

namespace state = supply_state;
using testing::ElementsAre;
using testing::IsEmpty;
using PrinterStatus = rig::ServedPrinter;

class LargeFormatStatus : public rig::ServedPrinter
{
protected:
    // Served at construction, so these tests can change only the loaded data; those that edit the
    // XML file use PrinterStatus and call Serve themselves afterwards.
    LargeFormatStatus() : ServedPrinter(standin::Model::LargeFormat) { Serve(); }
};

// Builds a record from raw levels, one slot per byte in order. The flags are set last because they
// are derived from the levels and warnings.
QO_PRINTER_STATUS WithInks(const Bytes& levels, const Bytes& warnings = {})
{
    QO_PRINTER_STATUS record;
    for (const std::uint8_t level : levels)
        record.inks[record.inkLevelCount++].level = level;
    record.warningCodes = warnings;
    SetSupplyFlags(record, record.inkLevelCount);
    return record;
}

TEST(SupplyFlags, HaveABitForEachConditionAndSlot)
{
    const QO_PRINTER_STATUS record = WithInks({0, 252, 254, 50}, {0x11, 0x30, 0x71, 0x52, 0x92, 0x9B, 0x1C, 0x45});
    // Each condition has a group of twelve bits: slot 0 at level 0 sets bit 0, and slot 2 at 254
    // sets bit 12 + 2. Level 252 in slot 1 goes to inkFlags2 instead.
    EXPECT_EQ(record.inkFlags, 1U | 1U << 14);
    EXPECT_EQ(record.inkFlags2, 2U);
    EXPECT_EQ(record.warningFlags, 0x1000'0010'0000'0096U);
    // Slot 12 at level 0 would set bit 12, which means slot 0 at 254, so slots from 12 on are left
    // out.
    EXPECT_EQ(WithInks(Bytes(20, 0)).inkFlags, 0xFFFU) << "slots from 12 on spill into the next group";
}

TEST(SupplyFlags, SayWhichInksAStatusIsAbout)
{
    const auto record = WithInks({0, 251, 253, 254, 250, 40}, {0x11, 0x15, 0x31, 0x32, 0x35, 0x56, 0x72});
    struct Case
    {
        std::uint8_t status, error, warning, condition;
        // No value and 0 are different answers: warning 0x72 is answered with no slot marked,
        // while error 4 or condition 252 gets no answer.
        std::optional<unsigned long> marks;
    };
    // With error 5, conditions 0, 251, 253 and 250 pick the slot at that level, whereas 255 picks
    // slot 3, which is at 254. Warning 0x11 marks slot 5 alone: codes 0x11 and 0x15 name slots 1
    // and 5, but slot 1 holds 251.
    const Case cases[] = {
        {0, 5, 0, 0, 0b1},         {0, 5, 0, 251, 0b10},      {0, 5, 0, 253, 0b100}, {0, 5, 0, 255, 0b1000},
        {0, 5, 0, 250, 0b10000},   {0, 0x47, 0, 0, 0b1},      {0, 0, 0x4B, 0, 0b1},  {0, 0, 0x11, 0, 0b100000},
        {0, 0, 0x31, 0, 0b100000}, {0, 0, 0x56, 0, 0b100000}, {0, 0, 0x72, 0, 0},    {8, 0, 0, 254, 0b1000},
        {8, 0, 0, 251, 0b10},      {8, 0, 0, 0, {}},          {0, 5, 0, 252, {}},    {0, 4, 0, 0, {}},
    };
    for (const Case& row : cases) {
        TroubleInfo trouble;
        trouble.statusCode = row.status;
        trouble.errorCode = row.error;
        trouble.warningCode = row.warning;
        trouble.inkCondition = row.condition;
        const auto inks = FindConcernedInks(record, trouble);
        EXPECT_EQ(inks ? std::optional(inks->marks.to_ulong()) : std::nullopt, row.marks) << "row " << &row - cases;
    }

    // The marks are narrowed in place: of slots 0 and 1, slot 0 is left.
    InkMarks marks = 0b011;
    EXPECT_TRUE(FilterRelatedInks(marks, Bytes{0b011, 0b110}));
    EXPECT_EQ(marks, InkMarks(0b001));
}

TEST_F(PrinterStatus, WithoutAReplyKnowsNothing)
{
    Serve();
    const CPrinterStatus status = Make(StatusNumber::Searching);
    EXPECT_FALSE(status.HasError());
    EXPECT_EQ(status.GetPrintingState(), PrintingState::Unknown);
    EXPECT_FALSE(status.GetStatusJobID());
    EXPECT_FALSE(status.GetPaperRemainNo());
    EXPECT_FALSE(status.GetSerialNo());
    EXPECT_THAT(status.GetInkStatus(InkValue::State), IsEmpty());
    EXPECT_THAT(status.GetMBRemainCodes(BoxValue::State), IsEmpty());
    EXPECT_EQ(status.GetMediaEntry(0), nullptr);
    // No record at all gives an empty name; an empty record gives "Unknown paper", as
    // DescribesASingleSource shows.
    EXPECT_EQ(status.GetMediaName(), L"");
}

// Slot 16's low code would be 0x20, the first maintenance box's: no slot from 16 on has an ink warning.
TEST_F(PrinterStatus, InkWarningsStopWhereTheirCodesEnd)
{
    driver.ReplaceInXml(L"CommonInfo.xml", "<MAX_INKREMAINNUM>4<", "<MAX_INKREMAINNUM>20<");
    Serve();
    QO_PRINTER_STATUS record;
    // Slot 15's code is 0x10 + 15 = 0x1F. In the group from 0x30, 0x40 would likewise be slot
    // 16's, so it must not count either.
    record.warningCodes = {0x1F, 0x20, 0x40};
    const CPrinterStatus status = Wrap(record);
    EXPECT_TRUE(status.HasInkWarning(15));
    EXPECT_FALSE(status.HasInkWarning(16));
    EXPECT_FALSE(status.HasInkWarning(19));
}

TEST_F(PrinterStatus, NoticesSuppliesOfAnotherMaker)
{
    Serve();
    auto reply = Reply();
    reply.fields[0x24] = {0x10}; // A fifth slot, which this model lacks.
    EXPECT_EQ(Make(reply).CheckLogoFlag(), LogoVerdict::Genuine);
    EXPECT_FALSE(Make(reply).CheckMBLogoFlag());
    // Bit 2 is the third slot, which the model has.
    reply.fields[0x24] = {0x04};
    reply.fields[0x5A] = {0x01};
    EXPECT_EQ(Make(reply).CheckLogoFlag(), LogoVerdict::NotGenuine);
    EXPECT_TRUE(Make(reply).CheckMBLogoFlag());
}

TEST_F(PrinterStatus, TellsEmfJobsApart)
{
    const DWORD raw = standin::spooler::QueueJob(driver.printerName);
    const DWORD emf = standin::spooler::QueueJob(driver.printerName, {.dataType = L"NT EMF 1.008"});
    EXPECT_TRUE(CPrinterStatus::IsEMFSpool(emf, driver.printerName, {}));
    // The printer may be named by either argument.
    EXPECT_TRUE(CPrinterStatus::IsEMFSpool(emf, {}, driver.printerName));
    EXPECT_FALSE(CPrinterStatus::IsEMFSpool(raw, driver.printerName, {}));
    EXPECT_FALSE(CPrinterStatus::IsEMFSpool(999, driver.printerName, {}));
}

TEST_F(LargeFormatStatus, GivesInkLevelsLettersAndStates)
{
    // Nine levels for a model of eight slots: the last, 9, is dropped.
    const CPrinterStatus status = Wrap(WithInks({0, 40, 40, 249, 251, 252, 254, 255, 9}, {0x31}));
    EXPECT_THAT(status.GetInkStatus(InkValue::Level), ElementsAre(0, 40, 40, 249, 251, 252, 254, 255));
    EXPECT_THAT(status.GetInkStatus(InkValue::LevelOrLetter), ElementsAre(0, 40, 40, 'r', 'g', 's', 'r', 'n'));
    // Slots 1 and 2 are both at 40, but warning 0x31 names slot 1, so it alone is low (1). Levels
    // 249 and 254 share the letter r yet have states 10 and 4.
    EXPECT_THAT(status.GetInkStatus(InkValue::State), ElementsAre(2, 1, 0, 10, 6, 's', 4, 9));
    EXPECT_THAT(status.GetInkStatus(InkValue::CartridgeCode), IsEmpty());
    EXPECT_THAT(Make(Reply()).GetInkStatus(InkValue::CartridgeCode), ElementsAre(1, 3, 4, 5, 6, 7, 10, 11));
}

TEST_F(LargeFormatStatus, GivesBoxStatesForAsManyBoxesAsTheModelHas)
{
    // Which box a warning code means depends on how many levels came. With two, 0x22 is the second
    // box; with three, 0x24 is the second and 0x26 the third. Levels beyond the model's three
    // boxes are dropped, and an empty box stays empty although 0x20 warns of it.
    const std::tuple<Bytes, Bytes, Bytes> cases[] = {
        {{50, 50}, {0x22}, {state::kOk, state::kLow, state::kOk}},
        {{50, 50, 50}, {0x24}, {state::kOk, state::kLow, state::kOk}},
        {{50, 50, 50}, {0x22, 0x26}, {state::kOk, state::kOk, state::kLow}},
        {{0, 'n', 'g', 0, 0}, {0x20}, {state::kEmpty, state::kUnreadable, state::kNotGenuine}},
    };
    auto reply = Reply();
    for (const auto& [levels, warnings, states] : cases) {
        reply.boxLevels = levels;
        reply.warnings = warnings;
        EXPECT_EQ(Make(reply).GetMBRemainCodes(BoxValue::State), states);
    }
    reply.boxLevels = {58};
    EXPECT_THAT(Make(reply).GetMBRemainCodes(BoxValue::Level), ElementsAre(58, kNoCode, kNoCode));
    // The count from the model data is capped, or the list would grow to 5000.
    GetApp().profile.MaintenanceTankNum = 5000;
    EXPECT_EQ(Make(reply).GetMBRemainCodes(BoxValue::Level).size(), kMaxMaintenanceBoxes);
}

TEST_F(LargeFormatStatus, PaperWarningUsesThePrintersUnit)
{
    auto reply = Reply();
    reply.warnings = {warning_code::kPaperLow};
    const std::tuple<std::uint8_t, StatusNumber, const wchar_t*, const wchar_t*> cases[] = {
        {0, StatusNumber::PaperLowCentimetres, L"About 46.6 m of paper left.", L"46.6 m"},
        {1, StatusNumber::PaperLowFeet, L"About 4660 ft of paper left.", L"4660 ft"},
        {2, StatusNumber::PaperLowSheets, L"About 4660 sheets of paper left.", L"4660 sheets"},
    };
    for (const auto& [unit, number, message, remaining] : cases) {
        // The amount is little-endian: 0x34, 0x12 is 0x1234, or 4660. Unit 0 counts centimetres,
        // hence 46.6 m.
        reply.fields[0x21] = {unit, 0x34, 0x12, 0, 0};
        const CPrinterStatus status = Make(reply);
        EXPECT_EQ(status.StatusNo(), number);
        EXPECT_EQ(status.GetPaperRemainNo(), number);
        EXPECT_EQ(status.LoadStatusString(), message);
        EXPECT_EQ(status.GetPaperRemain(Roll::First), remaining);
        EXPECT_EQ(status.GetPaperRemain(Roll::Second), L"Unknown");
    }
}

TEST_F(LargeFormatStatus, DescribesEachPaperSource)
{
    // Joins source|medium|size width|remainder, so parts left blank show too. An index without an
    // entry, such as 3, has an empty source name and size but Unknown elsewhere.
    const auto describe = [](const CPrinterStatus& status, int index) {
        return FormatText(L"%s|%s|%s %s|%s", status.GetPaperSourceName(index), status.GetMediaNameForV2(index),
                          status.GetPaperSizeText(index), status.GetPaperWidthText(index),
                          status.GetPaperRemainText(index, status.GetMediaEntryKind(index)));
    };
    const CPrinterStatus rolls = Make(Reply());
    EXPECT_EQ(describe(rolls, 0), L"Roll 1|Plain paper|Width: 610.0 mm|24.5 m");
    EXPECT_EQ(describe(rolls, 1), L"Roll 2|Plain paper|Width: 914.0 mm|12.0 m");
    EXPECT_EQ(describe(rolls, 3), L"|Unknown| Unknown|Unknown");
    EXPECT_EQ(rolls.GetPaperImageID(0), MediaImage::Roll);

    QO_PRINTER_STATUS record;
    // Where an entry's flag is true, its last number names the medium, 11 being glossy photo paper
    // and 0 unknown; where it is false, the 5 is read as matte paper. In the second entry 850 and
    // 1100 are hundredths of an inch.
    record.mediaInfo = {3,
                        3,
                        {{{{0x0200, 0, 61, 0, 0, 0}, 0, true, 11},
                          {{0x0201, 5, 'c', 1, 850, 1100}, 7, true, 0},
                          {{0x0100, 5, 0, 0, 0, 0}, 0, false, 0}}}};
    const CPrinterStatus sheets = Wrap(record);
    EXPECT_EQ(describe(sheets, 0), L"Paper cassette|Glossy photo paper|Size: A3|Unknown");
    EXPECT_EQ(describe(sheets, 1), L"Paper cassette 2|Unknown|Size: 8.50 × 11.00 in|Unknown");
    EXPECT_EQ(describe(sheets, 2), L"Rear feed|Matte paper| Unknown|Unknown");
    EXPECT_EQ(sheets.GetUserMediaNameNumberForV2(1), L"Custom paper 7");
    EXPECT_EQ(sheets.GetPaperImageID(2), MediaImage::Sheet);
}

TEST_F(LargeFormatStatus, DescribesASingleSource)
{
    QO_PRINTER_STATUS record;
    EXPECT_EQ(Wrap(record).GetPaperSize(), L"Unknown");
    EXPECT_EQ(Wrap(record).GetMediaName(), L"Unknown paper");
    EXPECT_EQ(Wrap(record).GetMediaImageID(), MediaImage::Unknown);
    record.paperWidthDots = 3000;
    record.mediaKind = 2;
    record.mediaValue = 4;
    EXPECT_EQ(Wrap(record).GetPaperSize(), L"8.3 in (212 mm)");
    EXPECT_EQ(Wrap(record).GetMediaName(), L"Custom paper 4");
    // The width is the dots divided by this resolution: 3000 dots came to 8.3 in, which fits 360
    // per inch. A resolution of zero gives an unknown size instead of a division by zero.
    GetApp().XmlData()->commonInfo.HeadResolution = 0;
    EXPECT_EQ(Wrap(record).GetPaperSize(), L"Unknown");
}

// The sizes and media of the first reply form are named by the driver's settings module, which no status has yet.
TEST_F(LargeFormatStatus, NamesNothingWithoutTheSettingsModule)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    QO_PRINTER_STATUS record;
    // Kind 1 needs the module, and without it the name is empty, not "Unknown paper".
    record.mediaKind = 1;
    record.mediaValue = 4;
    record.mediaInfo = {3, 1, {{{{0x0200, 5, 61, 0, 0, 0}, 0, true, 0}}}};
    const CPrinterStatus status = Wrap(record);
    EXPECT_EQ(status.GetMediaName(), L"");
    EXPECT_EQ(status.GetPaperSizeNameFromPic(status.GetMediaEntry(0)), L"");
    EXPECT_EQ(status.GetPaperSizeNameFromPic(nullptr), L"");
    EXPECT_THAT(rig::TraceLogText(), testing::AllOf(rig::HasText(L"GetMediaNameSub() Start\r\n"),
                                                    rig::HasText(L"GetMediaNameSub() End Result:\r\n"),
                                                    rig::HasText(L"GetPaperSizeNameFromPic() Start\r\n")));
}

// Without the driver's interface module no paper source has a name, not even "Unknown".
TEST(PaperSourceName, IsEmptyWithoutTheDriversInterfaceModule)
{
    // Sets the printer up by hand, without the ServedPrinter fixture, so that DriverInterface()
    // stays null; the assertion below makes sure of it.
    const standin::DriverPackage driver = standin::InstallDriver({.model = standin::Model::LargeFormat});
    driver.UnpackXml();
    rig::SetPrinter(driver);
    ASSERT_TRUE(GetApp().EnsureLoadedXmlData(driver.driverName, READ_XML_NON_UI));
    SelectStringsFile(rig::NamesOf(driver));
    ASSERT_EQ(GetApp().DriverInterface(), nullptr);

    QO_PRINTER_STATUS record;
    record.mediaInfo = {3, 1, {{{{0x0200, 5, 61, 0, 0, 0}, 0, true, 0}}}};
    const CPrinterStatus status({&record, {}, {}, {}});
    // The strings file does hold the text, so the empty source name below is not for want of it.
    EXPECT_EQ(CPrinterStatus::GetPSUnknownText(), L"Unknown");
    EXPECT_EQ(status.GetPaperSourceName(0), L"");
    EXPECT_EQ(status.GetMediaNameForV2(0), L"Unknown");
    EXPECT_EQ(status.GetPaperWidthText(0), L"Unknown");
}

// A placeholder is filled in by name later, if at all: it must not take the number that the text is formatted with.
TEST_F(LargeFormatStatus, TextsFromFilesKeepTheirPlaceholders)
{
    const CString file = rig::ScratchPath(L"placeholders.txt");
    // These placeholders begin like printf conversions: %p of %papersize% and %i of %ink% would
    // take the number before %d, and %c of %cnt% would read an argument that is not there.
    WriteFileBytes(file, AsBytes("[UT]\r\n"
                                 "\"IDS_PAPER_INFO_CUSTOM_MEDIA\" = \"%papersize% %ink% paper %d, 100%%\";\r\n"
                                 "\"IDS_PAPER_INFO_FEET\" = \"%d ft %cnt%\";\r\n"
                                 "\"IDS_CSIC_DATE_FORMAT\" = \"%ink% 20%02d-%02d\";\r\n"));
    SetStringsFilePath(file);
    QO_PRINTER_STATUS record;
    record.mediaKind = 2;
    record.mediaValue = 4;
    record.paperRemain = {true, PaperRemainUnit::Feet, {12, 0}};
    const CPrinterStatus status = Wrap(record);
    EXPECT_EQ(status.GetMediaName(), L"%papersize% %ink% paper 4, 100%");
    EXPECT_EQ(status.GetPaperRemain(Roll::First), L"12 ft %cnt%");
    // The format puts a fixed 20 before the two-digit year: 24 and 6 give 2024-06.
    EXPECT_EQ(FormatProductionDate(24, 6), L"%ink% 2024-06");
}

} // namespace
} // namespace kelv
