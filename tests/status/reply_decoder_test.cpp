/*
 * Builds binary and text replies byte by byte, runs them through ConvertBinaryStatus,
 * ConvertAsciiStatus, FindStatusCode and MaskSerialsInDump, and compares what comes out. Field
 * makes one field, Join chains them, and Decode and DecodeText turn a refused reply into nullopt.
 * The two rich samples, kEveryField and kRichText, serve twice: to check each decoded value, and
 * again at the end as the base for cutting and damaging replies.
 */
#include "standins/printer/status_reply.h"
#include "status/reply_decoder.h"
#include "status/status_record.h"
#include "support/rig.h"

#include <random>

namespace kelv {
namespace {

using standin::printer::BinaryReply;
using testing::ElementsAre;
using testing::FieldsAre;
using Record = QO_PRINTER_STATUS;

// Two of the slots have the same colour.
const ReplyContext kDesktop{.inks = {{0x01, 0}, {0x03, 1}, {0x40, 0}}};
// Copies the slots of kDesktop, so it has to stay below it: objects of one file are initialised
// from top to bottom.
const ReplyContext kLargeFormat{.inks = kDesktop.inks, .largeFormat = true};

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        AppendBytes(all, part);
    return all;
}

// The length is a single byte, so more than 255 bytes of data would wrap in the cast. Field(0x02,
// {5, 6}) gives 02 02 05 06.
Bytes Field(std::uint8_t id, const Bytes& data)
{
    return Join({{id, static_cast<std::uint8_t>(data.size())}, data});
}

// The status field comes last, so decoding succeeds only if the fields before it took up the right number of bytes.
std::optional<Record> Decode(const Bytes& fields, const ReplyContext& context = kDesktop)
{
    Record record;
    if (!ConvertBinaryStatus(record, BinaryReply(Join({fields, Field(0x01, {4})})), context))
        return std::nullopt;
    EXPECT_EQ(record.FirstStatusCode(), 4);
    return record;
}

std::optional<Record> DecodeText(std::string_view fields)
{
    Record record;
    if (!ConvertAsciiStatus(record, Join({ToBytes(kTextReplyHeader), ToBytes(fields)}), {}))
        return std::nullopt;
    return record;
}

// Several fields carry their own id as data, and longer numbers use unequal bytes, so a value in
// the wrong member or byte order shows. The data of the last field, 0x99, has the shape of a
// status field, 01 01 07, and must be stepped over as a whole.
const Bytes kEveryField = Join({
    Field(0x02, {5, 6}),
    Field(0x04, {0x10, 0x22}),
    Field(0x06, {9, 3, 1}),
    Field(0x07, {0, 9, 2, 3, 4}),
    Field(0x0A, {0x11, 2}),
    Field(0x0D, {50, 'n'}),
    Field(0x0E, {1, 2, 3, 4, 5}),
    Field(0x0F, {4, 0x01, 0, 80, 7, 0x03, 1, 200, 8}),
    Field(0x13, {0x81}),
    Field(0x17, {0x17}),
    Field(0x19, {0, 1, 2, 3, 4, 'p', 'c'}),
    Field(0x1F, {'S', 'N'}),
    Field(0x21, {1, 0x34, 0x12, 2, 0}),
    Field(0x22, {2, 1, 0, 40, 1, 7, 1, 1, 90, 2, 8}),
    Field(0x24, {0x24}),
    Field(0x25, {3, 0x39, 0x30, 0, 0}),
    Field(0x27, {'Q'}),
    Field(0x28, {0x20, 0, 0, 0}),
    Field(0x2A, {0x2A}),
    Field(0x2C, {0xB8, 0x0B}),
    Field(0x2D, {2, 9}),
    Field(0x2F, {0}),
    Field(0x33, {0, 0x33}),
    Field(0x35, {0, 0x35}),
    Field(0x37, {2, 1, 0, 2, 5}),
    Field(0x39, {0x39}),
    Field(0x3B, {0x3B}),
    Field(0x3E, {0x3E}),
    Field(0x3F, {2, 2, 1, 3, 4, 1, 0x10, 0x20, 0x30, 0x40}),
    Field(0x40, {'I', 'D', '7'}),
    Field(0x4B, {60, 61}),
    Field(0x4D, {5, 1, 2, 3, 4, 9, 5, 0, 0, 0, 9}),
    Field(0x4E, {2}),
    Field(0x54, {0, 0, 1, 2, 0x40, 0xE2, 1, 0, 9}),
    Field(0x5A, {0x5A}),
    Field(0x5D, {0x5D}),
    Field(0x99, {0x01, 0x01, 0x07}),
});

TEST(BinaryReply, EveryFieldDecodes)
{
    const Record record = Decode(kEveryField).value();
    EXPECT_THAT(record.errorCodes, ElementsAre(5, 6));
    EXPECT_THAT(record.warningCodes, ElementsAre(0x10, 0x22));
    EXPECT_EQ(record.paperPath, 0x0301);
    EXPECT_THAT(record.paperMismatch, FieldsAre(0, 4, 2, 3, 0));
    EXPECT_TRUE(record.HasSupplyDisplayBit(Record::kSuppressSupplyWarnings));
    EXPECT_THAT(std::vector(record.boxLevels.begin(), record.boxLevels.begin() + 3), ElementsAre(50, 'n', kNoCode));
    EXPECT_EQ(record.boxCount, 2);
    // The values 2, 3, 4, 5 are joined high byte first here, whereas the job ID below takes 1, 2,
    // 3, 4 low byte first and becomes 0x04030201.
    EXPECT_THAT(record.inkRcCode, FieldsAre(5, 0x02030405));
    EXPECT_EQ(record.inkLevelCount, 2);
    EXPECT_THAT(record.inks[0], FieldsAre(80, 0x01, 0, 7));
    // The field starts with the entry size 4. The second entry is 0x03, 1, 200, 8, and its level
    // of 200 is capped at 100.
    EXPECT_THAT(record.inks[1], FieldsAre(100, 0x03, 1, 8));
    EXPECT_TRUE(record.cancelRequested);
    EXPECT_EQ(record.field17, 0x17);
    EXPECT_EQ(record.jobId, 0x04030201u);
    EXPECT_THAT(record.jobData, ElementsAre('p', 'c'));
    EXPECT_EQ(record.serialNumber.length, 2u);
    EXPECT_EQ(AsText(record.serialNumber.bytes).substr(0, 3), "SN\xFF");
    EXPECT_EQ(AsText(record.serialId.bytes).substr(0, 4), "ID7\xFF");
    EXPECT_THAT(record.paperRemain, FieldsAre(true, PaperRemainUnit::Feet, ElementsAre(0x1234, 2)));
    EXPECT_THAT(record.batteries, ElementsAre(FieldsAre(true, false, true, false, 40, false, 7),
                                              FieldsAre(true, true, true, true, 90, true, 8)));
    EXPECT_THAT(record.inkLogoFlags, FieldsAre(1, 0x24));
    EXPECT_THAT(record.boxRcCode, FieldsAre(1, 0x2A));
    EXPECT_THAT(record.invalidCartridgeFlags, FieldsAre(1, 0x39));
    EXPECT_THAT(record.boxLogoFlags, FieldsAre(1, 0x5A));
    EXPECT_EQ(record.fatalErrorLength, 5);
    EXPECT_THAT(record.fatalError, ElementsAre(3, 0x39, 0x30, 0, 0));
    EXPECT_EQ(record.inkSet, 'Q');
    EXPECT_THAT(std::tie(record.bodyInfo, record.bodyInfo2), FieldsAre(0x20, 0));
    EXPECT_THAT(std::tie(record.paperWidthDots, record.mediaKind, record.mediaValue), FieldsAre(3000, 2, 9));
    EXPECT_TRUE(record.hasRankField);
    EXPECT_EQ(record.field33, 0x33);
    EXPECT_THAT(std::tie(record.paperErrorPlace, record.error55Detail, record.openCover, record.error2B4DDetail),
                FieldsAre(0x35, 0x3B, 0x3E, 0x5D));
    EXPECT_THAT(record.boxCounters, ElementsAre(FieldsAre(1, 0), FieldsAre(2, 5)));
    // Only the first number is joined high byte first: 2, 1 gives 0x0201, while 0x10, 0x20 gives
    // 0x2010.
    EXPECT_THAT(record.paperSettings, ElementsAre(FieldsAre(0x0201, 3, 4, 1, 0x2010, 0x4030)));
    EXPECT_THAT(std::tie(record.inkConsumptionCounterLength, record.inkConsumptionCounter), FieldsAre(2, 60));
    // Entries are 5 bytes long, of which the first four make the counter, low byte first; the
    // trailing 9 is passed over.
    EXPECT_THAT(record.wasteInkCounters, ElementsAre(0x04030201, 5));
    EXPECT_EQ(record.blackPrintMode, 2);
    EXPECT_THAT(record.subscription, FieldsAre(1, 2, 123456));
}

TEST(BinaryReply, StatusFieldsPushOutTheOldestCode)
{
    // An empty status field still makes the conversion succeed, with kNoCode as its code. Two
    // codes in one field both stay, but 5 in a second field replaces the 4 of the first.
    const std::pair<Bytes, Bytes> cases[] = {
        {Field(1, {}), {kNoCode}},
        {Field(1, {4, 5}), {4, 5}},
        {Join({Field(1, {4}), Field(1, {5})}), {5}},
    };
    for (const auto& [fields, codes] : cases) {
        Record record;
        EXPECT_TRUE(ConvertBinaryStatus(record, BinaryReply(fields), kDesktop));
        EXPECT_EQ(record.statusCodes, codes);
    }

    Record record;
    EXPECT_FALSE(ConvertBinaryStatus(record, BinaryReply({}), kDesktop));
    // Error 6 reaches the record although the call returns false for want of a status field, so
    // only the return value tells whether a record is complete.
    EXPECT_FALSE(ConvertBinaryStatus(record, BinaryReply(Field(0x02, {6})), kDesktop));
    EXPECT_EQ(record.FirstErrorCode(), 6) << "what was decoded stays";
}

TEST(BinaryReply, InkLettersDependOnStatusAndInkView)
{
    const auto levels = [](std::uint8_t status, bool secondInkView) {
        Bytes entries{3};
        for (const std::uint8_t letter : ToBytes("snrwigfz"))
            AppendBytes(entries, Bytes{0x01, 0, letter});
        Record record;
        EXPECT_TRUE(ConvertBinaryStatus(record, BinaryReply(Join({Field(1, {status}), Field(0x0F, entries)})),
                                        {.inks = kDesktop.inks, .secondInkView = secondInkView}));
        Bytes result;
        for (const InkSlot& ink : record.ReportedInks())
            result.push_back(ink.level);
        return result;
    };
    // The letter z is read as the plain number 122 and capped at 100. Status 8 changes only n,
    // from 254 to 253; the second ink view then gives n 255 and r and w 249.
    EXPECT_THAT(levels(4, false), ElementsAre(252, 254, 254, 254, 253, 251, 250, 100));
    EXPECT_THAT(levels(8, false), ElementsAre(252, 253, 254, 254, 253, 251, 250, 100));
    EXPECT_THAT(levels(8, true), ElementsAre(252, 255, 249, 249, 253, 251, 250, 100));
}

TEST(BinaryReply, UnknownCartridgeGoesByItsColourFromItsOwnSlotOn)
{
    // The search for a slot of the same colour begins at the entry's own position and goes round.
    // Entry 1 has colour 0 and slot 1 has colour 1, so it takes slot 2 with 0x40; entry 2 has
    // colour 1 and goes round to slot 1 with 0x03.
    const Record record = Decode(Field(0x0F, {3, 0x77, 0, 1, 0x77, 0, 2, 0x77, 1, 3, 0x77, 0, 4})).value();
    EXPECT_EQ(record.inks[0].cartridgeCode, 0x01);
    EXPECT_EQ(record.inks[1].cartridgeCode, 0x40);
    EXPECT_EQ(record.inks[2].cartridgeCode, 0x03);
    EXPECT_EQ(record.inks[3].cartridgeCode, 0x01);
    EXPECT_FALSE(Decode(Field(0x0F, {3, 0x77, 9, 1})));
    // The fill value 3 is both the entry size and the known cartridge code 0x03, so only the
    // number of entries decides: 20 fit, 21 do not.
    EXPECT_TRUE(Decode(Field(0x0F, Bytes(1 + 3 * 20, 0x03))));
    EXPECT_FALSE(Decode(Field(0x0F, Bytes(1 + 3 * 21, 0x03))));
}

TEST(BinaryReply, PaperPathRaisesOnlyTheModelsAlerts)
{
    const auto alerts = [](std::uint8_t path, const ReplyContext& context) {
        const Record record = Decode(Field(0x06, {path, 0}), context).value();
        return std::pair(record.discTrayOrRollAlert, record.feederTrayAlert);
    };
    EXPECT_THAT(alerts(3, {}), FieldsAre(false, false));
    EXPECT_THAT(alerts(3, {.rollPaperAlert = true}), FieldsAre(true, false));
    // The disc tray alert takes the place of the roll alert when a model has both, and path 3 does
    // not raise it; path 2 does.
    EXPECT_THAT(alerts(3, {.rollPaperAlert = true, .discTrayAlert = true}), FieldsAre(false, false));
    EXPECT_THAT(alerts(2, {.discTrayAlert = true, .feederTrayAlert = true}), FieldsAre(true, false));
    EXPECT_THAT(alerts(1, {.discTrayAlert = true, .feederTrayAlert = true}), FieldsAre(false, true));
}

TEST(BinaryReply, LargeFormatPaperSources)
{
    const Bytes sheet{1, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes roll{3, 1, 7, 'c', 1, 0x60, 0x09, 0, 0, 2, 1};
    const MediaInfoV2 two = Decode(Field(0x3F, Join({{2}, sheet, roll})), kLargeFormat).value().mediaInfo;
    EXPECT_EQ(two.sourceCount, 2);
    // The roll comes second in the reply yet is found at index 0. Its source code 3, 1 is read
    // high byte first, its width 0x60, 0x09 low byte first, which is 0x0960 or 2400.
    const PaperSource& first = two.sources[0];
    EXPECT_THAT(std::tie(first.sourceCode, first.mediaCode, first.width, first.userMediaNumber, first.loaded),
                FieldsAre(0x0301, 7, 2400, 2, true));
    EXPECT_EQ(two.sources[1].sourceCode, 0x0100);

    // The leading byte selects the layout. With 4, five more bytes follow the eleven, and the 1, 2
    // at their start give the extended ID 0x0201. With 3 the reply passes but lists no source, and
    // with 1 it fails.
    const MediaInfoV2 one = Decode(Field(0x3F, Join({{4}, roll, {1, 2, 0, 0, 9}})), kLargeFormat).value().mediaInfo;
    EXPECT_EQ(one.sources[0].extendedMediaId, 0x0201u);
    EXPECT_EQ(Decode(Field(0x3F, Join({{3}, roll})), kLargeFormat).value().mediaInfo.sourceCount, 0);
    EXPECT_FALSE(Decode(Field(0x3F, Join({{1}, roll})), kLargeFormat));
}

TEST(BinaryReply, SomeFieldsDoNotAdvanceByTheirLength)
{
    // Raw bytes, because Field would write the true length. For 0x4D, length 8 leaves seven bytes
    // after the entry size 4, room for one whole entry, so the reader moves on by five bytes and
    // meets the status field there.
    const Bytes cases[] = {
        {0x27, 9, '1'},
        {0x28, 2, 1, 2, 3, 4},
        {0x22, 14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x3F, 13, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x4D, 8, 4, 0, 0, 0, 0},
    };
    for (const Bytes& field : cases)
        EXPECT_TRUE(Decode(field)) << "field " << +field[0];
}

// Three-byte box counters are read as pairs, but the field still ends where its length says.
TEST(BinaryReply, BoxCountersAdvanceByTheirLength)
{
    const Bytes counters = Field(0x37, {3, 1, 5, 2, 6, 7, 8});
    const Record record = Decode(Join({counters, Field(0x40, {'I', 'D'})})).value();
    EXPECT_THAT(record.boxCounters, ElementsAre(FieldsAre(1, 5), FieldsAre(2, 6)));
    EXPECT_EQ(record.boxCounterSize, 3);
    EXPECT_EQ(record.serialId.length, 2u);

    Record last;
    EXPECT_TRUE(ConvertBinaryStatus(last, BinaryReply(Join({Field(0x01, {4}), counters})), kDesktop));
}

TEST(BinaryReply, LongFieldsAreCutAndShortOnesSkipped)
{
    Bytes fields;
    for (const std::uint8_t id : Bytes{0x0D, 0x19, 0x1F, 0x25, 0x2C, 0x2D, 0x37, 0x3F, 0x54})
        AppendBytes(fields, Field(id, Bytes(253, 2)));
    const Record full = Decode(fields).value();
    EXPECT_EQ(full.boxCount, kMaxMaintenanceBoxes);
    EXPECT_EQ(full.jobData.size(), kMaxJobDataSize);
    EXPECT_EQ(full.serialNumber.length, 253u);
    EXPECT_EQ(full.boxCounters.size(), kMaxBoxCounters);
    EXPECT_EQ(full.paperSettings.size(), kMaxPaperSettings);

    // The counter is wider than a byte because a byte could never pass 0xFF and the loop would not
    // end. Fields 0x27 and 0x28 are left out: they take a fixed number of bytes even when empty,
    // and would swallow the status field.
    for (unsigned id = 2; id <= 0xFF; ++id) {
        const bool fixedSize = id == 0x27 || id == 0x28;
        EXPECT_TRUE(fixedSize || Decode(Field(static_cast<std::uint8_t>(id), {}), kLargeFormat)) << "empty " << id;
    }
    const Record bare = Decode(Join({Field(0x19, {0, 1, 2}), Field(0x4D, {2, 1, 1}), Field(0x37, {0, 1, 1}),
                                     Field(0x21, {0, 1, 2, 3}), Field(0x22, {1, 1, 0, 50})}))
                            .value();
    EXPECT_EQ(bare.jobId, 0u);
    EXPECT_TRUE(bare.wasteInkCounters.empty() && bare.boxCounters.empty() && !bare.paperRemain.reported);
    EXPECT_THAT(bare.batteries[0], FieldsAre(true, true, true, false, 50, false, 0));
    EXPECT_FALSE(bare.batteries[1].present);
}

TEST(BinaryReply, StatusCodeAlone)
{
    const ReplyTrace& trace = kDesktop.trace;
    // The answer is neither the 0 in front nor the later 4: a later status field pushes out the
    // oldest code, which leaves 3 first.
    EXPECT_EQ(FindStatusCode(BinaryReply(Join({Field(0x0F, {1, 1, 9}), Field(1, {0, 3}), Field(1, {4})})), trace), 3);
    EXPECT_EQ(FindStatusCode(BinaryReply(Field(1, {})), trace), 0);
    EXPECT_FALSE(FindStatusCode(BinaryReply(Field(2, {4})), trace));
}

constexpr std::string_view kRichText = "XY:1;ER:05;ST:00;IQ:NA64c8RECI32;WR:10,2231;RC:0a;INK:0101,0203;CA:81;\f";

TEST(TextReply, EveryKeyDecodes)
{
    const Record record = DecodeText(kRichText).value();
    EXPECT_THAT(record.statusCodes, ElementsAre(0));
    EXPECT_THAT(record.errorCodes, ElementsAre(5));
    EXPECT_THAT(record.warningCodes, ElementsAre(0x10, 0x22, 0x31));
    Bytes levels;
    for (const InkSlot& ink : record.ReportedInks())
        levels.push_back(ink.level);
    // The pairs are NA, 64, c8, RE, CI and 32. The letter pairs stand for 255, 254 and 253; c8 is
    // 200 and is capped at 100.
    EXPECT_THAT(levels, ElementsAre(255, 100, 100, 254, 253, 50));
    EXPECT_EQ(record.inkCodeCount, 2);
    EXPECT_EQ(record.inks[1].cartridgeCode, 0x0203);
    EXPECT_EQ(record.textRcCode, 10);
    EXPECT_TRUE(record.cancelRequested);
}

TEST(TextReply, MalformedRepliesFail)
{
    EXPECT_TRUE(DecodeText("ST:04;IQ:" + std::string(40, '1') + ";\xFF"));
    // In turn: no end byte, no status, a single digit, a letter beyond F, no semicolon, an odd
    // number of digits, a list without codes, half an ink code, 21 levels and 21 ink codes.
    const std::string cases[] = {
        "ST:04;",
        "ER:04;\f",
        "ST:4;\f",
        "ST:0G;\f",
        "ST:04\f",
        "ST:04;IQ:641;\f",
        "ST:04;WR:,;\f",
        "ST:04;INK:01;\f",
        "ST:04;IQ:" + std::string(42, '1') + ";\f",
        "ST:04;INK:" + std::string(84, '1') + ";\f",
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(DecodeText(text)) << text;
}

// The checked build traps a read or write out of range.
// A reply to "cd" with 64 bytes of data: the serial ID at `offset`, then "/" and the number of the layout.
std::string CdReply(std::size_t offset, char layout)
{
    // A char, since it is also appended as the low byte of the length in front of the data. Those
    // 9 + 5 + 2 bytes put the data at 16, so offset 31 is position 47 of the reply.
    constexpr char kLength = 64;
    std::string data(kLength, ' ');
    data.replace(offset, 10, "NJ40012345");
    return std::string("@BDC PS\r\ncd:00") + kLength + '\0' + data + '/' + layout + ";\f";
}

TEST(SerialMask, HidesAllButTheLastFourCharactersWhereverTheReplyLies)
{
    const Bytes status = BinaryReply(Join({Field(0x1F, ToBytes("NJ40012345")), Field(0x40, ToBytes("NJ40012345"))}));
    const std::string masked = std::string(AsText(status)).replace(status.size() - 22, 10, "******2345");
    const std::string alsoMasked = std::string(masked).replace(status.size() - 10, 10, "******2345");
    const std::string wrapped = "\x30\x7D\x04\x4B\x00";
    // Layout 1 masks 18 characters from position 47, so the 8 after the ID become stars too.
    // Layout 17 masks 25 from the same position, and the ID at 62 ends that range. A reply cut
    // before the ID stays as it is.
    const struct
    {
        std::string reply;
        std::string shown;
    } cases[] = {
        {std::string(AsText(status)), alsoMasked},
        {wrapped + std::string(AsText(status)), wrapped + alsoMasked},
        {CdReply(31, 1), std::string(CdReply(31, 1)).replace(47, 18, "******2345********")},
        {CdReply(46, 17), std::string(CdReply(46, 17)).replace(47, 25, "*********************2345")},
        {wrapped + CdReply(31, 1), wrapped + std::string(CdReply(31, 1)).replace(47, 18, "******2345********")},
        {"rs:01:OK;\f", "rs:01:OK;\f"},
        {CdReply(31, 1).substr(0, 40), CdReply(31, 1).substr(0, 40)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::PrintToString(row.reply));
        EXPECT_EQ(AsText(MaskSerialsInDump(ToBytes(row.reply))), row.shown);
    }
}

TEST(HostileReply, EveryTruncationFailsAndNoDamageTraps)
{
    // The status field is last, so every shorter piece lacks a complete one and has to be refused.
    const Bytes binary = BinaryReply(Join({kEveryField, Field(0x3F, Bytes(46, 3)), Field(1, {4})}));
    const Bytes text = Join({ToBytes(kTextReplyHeader), ToBytes(kRichText)});
    for (const auto& [reply, decode] :
         {std::pair(binary, &ConvertBinaryStatus), std::pair(text, &ConvertAsciiStatus)}) {
        std::mt19937 random(1);
        for (const ReplyContext& context : {kDesktop, kLargeFormat}) {
            for (std::size_t size = 0; size <= reply.size(); ++size) {
                Record record;
                EXPECT_EQ(decode(record, ByteSpan(reply).first(size), context), size == reply.size()) << size;
                FindStatusCode(ByteSpan(reply).first(size), context.trace);
            }
            for (int round = 0; round < 5000; ++round) {
                Bytes damaged = reply;
                for (int hit = 0; hit < 3; ++hit)
                    damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
                Record record;
                // Damage may leave a reply that still decodes, so the return value is ignored and
                // only the bound on the ink count is checked.
                decode(record, damaged, context);
                ASSERT_LE(record.inkLevelCount, kMaxInkSlots);
            }
        }
    }
}

} // namespace
} // namespace kelv
