/*
 * Decodes one field of a status reply into the status record. DecodeField looks up the field's ID
 * in two tables: handlers of special fields get the rest of the reply and the model's context and
 * say how many bytes they used, while handlers of plain fields get exactly the stated data. An
 * empty result means that decoding failed; a size tells how far the field reaches. Handlers write
 * as they go, so a failure keeps what was stored before it. The order of fields matters, since ink
 * levels can depend on a status code decoded earlier.
 */
#include "status/reply_fields.h"

#include "platform/byte_reader.h"
#include "status/status_record.h"

#include <algorithm>

namespace kelv {
namespace {

using Record = QO_PRINTER_STATUS;
using DataSize = std::optional<std::size_t>;

// The bytes 12 34 (hex) give 0x1234 and no bytes give 0. Of more than four bytes the last four
// remain, because the earlier ones are shifted out.
std::uint32_t BigEndian(ByteSpan data)
{
    std::uint32_t value = 0;
    for (const auto byte : data)
        value = value << 8 | byte;
    return value;
}

// Reads from the back, so 34 12 (hex) gives 0x1234. Of more than four bytes the first four remain.
std::uint32_t LittleEndian(ByteSpan data)
{
    std::uint32_t value = 0;
    for (auto byte = data.rbegin(); byte != data.rend(); ++byte)
        value = value << 8 | *byte;
    return value;
}

// The caller must make sure that two bytes exist at the offset, as subspan does not check. The
// same holds for WordLE.
std::uint16_t WordBE(ByteSpan data, std::size_t offset)
{
    return static_cast<std::uint16_t>(BigEndian(data.subspan(offset, 2)));
}

std::uint16_t WordLE(ByteSpan data, std::size_t offset)
{
    return static_cast<std::uint16_t>(LittleEndian(data.subspan(offset, 2)));
}

ByteSpan AtMost(ByteSpan data, std::size_t count)
{
    // A span's first() must not be asked for more than the span holds, hence the minimum.
    return data.first(std::min(count, data.size()));
}

// Gives the number of bytes that fitted.
std::uint8_t CopyFitting(ByteSpan data, std::span<std::uint8_t> member)
{
    const ByteSpan fitting = AtMost(data, member.size());
    std::ranges::copy(fitting, member.begin());
    // Exact for members of up to 255 bytes.
    return static_cast<std::uint8_t>(fitting.size());
}

// Cut or padded with zeros.
template <std::size_t Size>
std::array<std::uint8_t, Size> Resized(ByteSpan data)
{
    std::array<std::uint8_t, Size> bytes{};
    CopyFitting(data, bytes);
    return bytes;
}

// Plain fields: these get exactly their data, and at least as much as their row asks for.

template <auto Member>
void StoreCodes(Record& record, ByteSpan data)
{
    AppendCodes(record.*Member, data);
}

// An empty field stores 0 and so replaces an earlier value.
template <auto Member>
void StoreLastByte(Record& record, ByteSpan data)
{
    record.*Member = data.empty() ? std::uint8_t{0} : data.back();
}

template <auto Member>
void StoreFlags(Record& record, ByteSpan data)
{
    // The byte count is kept beside the value, so a one-byte zero and a four-byte zero stay
    // distinguishable.
    record.*Member = FlagField{static_cast<std::uint32_t>(data.size()), BigEndian(data)};
}

// The length is the one sent and can exceed the bytes stored, so readers must limit it themselves,
// as FirstBytes does. Bytes behind a short number are not cleared.
template <auto Member>
void StoreSerial(Record& record, ByteSpan data)
{
    (record.*Member).length = static_cast<std::uint32_t>(data.size());
    CopyFitting(data, (record.*Member).bytes);
}

// Warnings from repeated fields add up, and unlike AppendCodes this drops no entry.
void StoreWarnings(Record& record, ByteSpan data)
{
    record.warningCodes.insert(record.warningCodes.end(), data.begin(), data.end());
}

// The first byte and the size together choose the layout. The bytes 00 05 03 give media 5 and size
// 3, but 00 05 03 04 06 gives size 3, cause 4 and media 6, with the second byte ignored. Any other
// combination returns before the form is set and leaves the record as it was.
void StorePaperMismatch(Record& record, ByteSpan data)
{
    PaperMismatch& mismatch = record.paperMismatch;
    const std::uint8_t form = data[0];
    if (form == 1 && data.size() == 2) {
        mismatch.mediaCode = data[1];
    } else if (form == 0 && data.size() == 3) {
        mismatch.mediaCode = data[1];
        mismatch.sizeCode = data[2];
    } else if (form == 0 && data.size() == 5) {
        mismatch.sizeCode = data[2];
        mismatch.cause = data[3];
        mismatch.mediaCode = data[4];
    } else if (form == 2 && data.size() == 3) {
        mismatch.value = WordBE(data, 1);
    } else {
        return;
    }
    mismatch.form = form;
}

void StoreSupplyDisplay(Record& record, ByteSpan data)
{
    constexpr std::uint8_t kKnownForms[] = {0x10, 0x11};
    // A first byte other than these two leaves the earlier value in place.
    if (std::ranges::count(kKnownForms, data[0]) != 0)
        record.supplyDisplay = data[1];
}

void StoreBoxLevels(Record& record, ByteSpan data)
{
    // Counts the levels that fitted, not those sent, so boxCount can't reach past the array.
    record.boxCount = CopyFitting(data, record.boxLevels);
}

void StoreCancelRequest(Record& record, ByteSpan data)
{
    record.cancelRequested = data[0] == kCancelRequestCode;
}

void StoreField17(Record& record, ByteSpan data)
{
    record.field17 = data[0];
}

// One form byte and the four bytes of the job ID.
constexpr std::size_t kJobHeaderSize = 5;

// The bytes 01 2A 00 00 00 give job 42 with empty job data. A form above 3 changes nothing, and
// job data beyond kMaxJobDataSize is cut off.
void StoreJob(Record& record, ByteSpan data)
{
    constexpr std::uint8_t kLastKnownForm = 3;
    if (data[0] > kLastKnownForm)
        return;
    record.jobId = LittleEndian(data.subspan(1, sizeof record.jobId));
    const ByteSpan jobData = AtMost(data.subspan(kJobHeaderSize), kMaxJobDataSize);
    record.jobData.assign(jobData.begin(), jobData.end());
}

void StorePaperRemain(Record& record, ByteSpan data)
{
    // One unit byte and a word for one roll or for two. The halved size is the number of rolls: 3
    // / 2 = 1 and 5 / 2 = 2. After the unit, E8 03 (hex) is an amount of 1000.
    if (data.size() != 3 && data.size() != 5)
        return;
    record.paperRemain.reported = true;
    record.paperRemain.unit = PaperRemainUnit{data[0]};
    for (std::size_t roll = 0; roll < data.size() / 2; ++roll)
        record.paperRemain.amounts[roll] = WordLE(data, 1 + 2 * roll);
}

void StoreFatalError(Record& record, ByteSpan data)
{
    // Keeps the stated length, in eight bits, even where fewer bytes fit. It must not be used as a
    // bound on the array.
    record.fatalErrorLength = static_cast<std::uint8_t>(data.size());
    CopyFitting(data, record.fatalError);
}

void StorePaperWidth(Record& record, ByteSpan data)
{
    record.paperWidthDots = WordLE(data, 0);
}

void StoreMedia(Record& record, ByteSpan data)
{
    // The padding makes a one-byte field valid; its value is then 0.
    const auto [kind, value] = Resized<2>(data);
    record.mediaKind = kind;
    record.mediaValue = value;
}

void StoreInkConsumptionCounter(Record& record, ByteSpan data)
{
    record.inkConsumptionCounterLength = static_cast<std::uint8_t>(data.size());
    record.inkConsumptionCounter = data[0];
}

void StoreBlackPrintMode(Record& record, ByteSpan data)
{
    // A longer field is ignored as a whole, not cut to its first byte.
    if (data.size() == 1)
        record.blackPrintMode = data[0];
}

void StoreSubscription(Record& record, ByteSpan data)
{
    // Padding to eight bytes keeps the fixed positions below valid for any length, so a short
    // field stores zeros for what it lacks. The first two bytes are not used. For example, 00 00
    // 01 02 FF FF FF FF gives 1, 2 and -1.
    const auto bytes = Resized<8>(data);
    record.subscription = {bytes[2], bytes[3], static_cast<std::int32_t>(LittleEndian(ByteSpan(bytes).last(4)))};
}

// A handler may index data without a check up to leastLength - 1, because FindRow holds back
// shorter fields.
struct PlainField
{
    std::uint8_t id;
    std::size_t leastLength; // A shorter field is skipped.
    void (*store)(Record&, ByteSpan);
};

// A new row's least length must cover every byte that its handler reads unchecked. Zero suits
// handlers that also accept an empty field.
constexpr PlainField kPlainFields[] = {
    {kStatusFieldId, 0, StoreCodes<&Record::statusCodes>},
    {0x02, 0, StoreCodes<&Record::errorCodes>},
    {0x04, 0, StoreWarnings},
    {0x07, 2, StorePaperMismatch},
    {0x0A, 2, StoreSupplyDisplay},
    {0x0D, 0, StoreBoxLevels},
    {0x0E, 0, StoreFlags<&Record::inkRcCode>},
    {0x13, 1, StoreCancelRequest},
    {0x17, 1, StoreField17},
    {0x19, kJobHeaderSize, StoreJob},
    {0x1F, 0, StoreSerial<&Record::serialNumber>},
    {0x21, 3, StorePaperRemain},
    {0x24, 0, StoreFlags<&Record::inkLogoFlags>},
    {0x25, 0, StoreFatalError},
    {0x2A, 0, StoreFlags<&Record::boxRcCode>},
    {0x2C, 2, StorePaperWidth},
    {0x2D, 1, StoreMedia},
    {0x33, 0, StoreLastByte<&Record::field33>},
    {0x35, 0, StoreLastByte<&Record::paperErrorPlace>},
    {0x39, 0, StoreFlags<&Record::invalidCartridgeFlags>},
    {0x3B, 0, StoreLastByte<&Record::error55Detail>},
    {0x3E, 0, StoreLastByte<&Record::openCover>},
    {0x40, 0, StoreSerial<&Record::serialId>},
    {0x4B, 1, StoreInkConsumptionCounter},
    {0x4E, 1, StoreBlackPrintMode},
    {0x54, 0, StoreSubscription},
    {0x5A, 0, StoreFlags<&Record::boxLogoFlags>},
    {0x5D, 0, StoreLastByte<&Record::error2B4DDetail>},
};

// The other fields depend on the model, or take up something else than their stated length.

DataSize DecodePaperPath(Record& record, const ReplyField& field, const ReplyContext& context)
{
    constexpr std::uint8_t kFeeder = 1;
    constexpr std::uint8_t kDiscTray = 2;
    constexpr std::uint8_t kRoll = 3;

    const auto data = ByteReader(field.rest).Take(field.length);
    if (!data)
        return std::nullopt;
    // The cast keeps the last two bytes, so 01 02 gives 0x0102 and a lone 01 gives 0x0001. The
    // alerts below test the first byte instead.
    record.paperPath = static_cast<std::uint16_t>(BigEndian(*data));
    // Both alerts share one member. On a model with both, the disc tray decides and the roll is
    // not tested.
    if (context.discTrayAlert || context.rollPaperAlert)
        record.discTrayOrRollAlert = data->front() == (context.discTrayAlert ? kDiscTray : kRoll);
    if (context.feederTrayAlert)
        record.feederTrayAlert = data->front() == kFeeder;
    return field.length;
}

// Letters and percentages share one byte, so the letters are picked out first and whatever remains
// is capped at kFull.
std::uint8_t InkLevelOf(std::uint8_t reported, const Record& record, const ReplyContext& context)
{
    switch (reported) {
    case supply_letter::kNotSet:
        return ink_level::kNotSet;
    case supply_letter::kMissing:
        if (context.secondInkView)
            return ink_level::kMissing;
        // Uses the status code stored so far, so the status field has to precede the ink field in
        // the reply. Otherwise a missing ink reads as kUnreadable even if the status says that no
        // ink is set.
        return record.FirstStatusCode() == status_code::kInkNotSet ? ink_level::kUnrecognised : ink_level::kUnreadable;
    case supply_letter::kReadError:
    case supply_letter::kWriteError:
        return context.secondInkView ? ink_level::kChipError : ink_level::kUnreadable;
    case supply_letter::kUnrecognised:
        return ink_level::kUnrecognised;
    case supply_letter::kNotGenuine:
        return ink_level::kNotGenuine;
    case supply_letter::kInitialFill:
        return ink_level::kInitialFill;
    default:
        return std::min(reported, ink_level::kFull);
    }
}

// The model's code for a reported cartridge. One that the model does not list goes by its colour; the search starts at
// the slot's own row because two slots may have the same colour.
std::optional<std::uint8_t> FindCartridgeCode(KnownInk reported, std::size_t slot, std::size_t position,
                                              const ReplyContext& context)
{
    const auto& inks = context.inks;
    const int slotNumber = static_cast<int>(slot);
    const int index = static_cast<int>(position);

    context.trace(L"iInkCount = %d, index = %d, ink code = %02X\n", slotNumber, index, reported.cartridgeCode);
    // A code that the model lists wins over the colour, even when its row has another colour.
    const auto known = std::ranges::find(inks, reported.cartridgeCode, &KnownInk::cartridgeCode);
    if (known != inks.end()) {
        context.trace(L"m1Idx = %d\n", static_cast<int>(known - inks.begin()), 0, 0);
        return reported.cartridgeCode;
    }

    context.trace(L"iInkCount = %d, index = %d, ink color = %02X\n", slotNumber, index + 1, reported.colorCode);
    // With row colours 1, 2, 1, 3, colour 1 reported in slot 2 finds row 2 at once instead of row
    // 0. A slot past the end of the list starts at row 0.
    const std::size_t start = slot < inks.size() ? slot : 0;
    for (std::size_t step = 0; step < inks.size(); ++step) {
        const std::size_t row = (start + step) % inks.size();
        if (inks[row].colorCode == reported.colorCode) {
            context.trace(L"m2Idx = %d\n", static_cast<int>(row), 0, 0);
            return inks[row].cartridgeCode;
        }
    }
    // DecodeInks passes this on as a failure, so one unknown ink stops the field.
    return std::nullopt;
}

DataSize DecodeInks(Record& record, const ReplyField& field, const ReplyContext& context)
{
    constexpr std::size_t kShortEntrySize = 3;
    constexpr std::size_t kLongEntrySize = 4;

    ByteReader reader(field.rest);
    const auto statedEntrySize = reader.Byte();
    if (!statedEntrySize)
        return std::nullopt;
    // Any stated size other than 4 is read as 3.
    const std::size_t entrySize = *statedEntrySize == kLongEntrySize ? kLongEntrySize : kShortEntrySize;

    std::size_t size = 1;
    // Whole entries are read until the stated length is reached, so the size used can exceed it: a
    // length of 9 with three-byte entries runs through 1, 4, 7 and 10, giving three inks and a
    // size of 10.
    for (std::size_t slot = 0; size < field.length; ++slot, size += entrySize) {
        const auto entry = reader.Take(entrySize);
        // One entry too many fails like a reply that is cut short; the check comes before the
        // write into the slots.
        if (!entry || slot >= kMaxInkSlots)
            return std::nullopt;
        const KnownInk reported{(*entry)[0], (*entry)[1]};
        const auto cartridgeCode = FindCartridgeCode(reported, slot, field.position + size, context);
        if (!cartridgeCode)
            return std::nullopt;

        InkSlot& ink = record.inks[slot];
        ink.cartridgeCode = *cartridgeCode;
        ink.colorCode = reported.colorCode;
        ink.level = InkLevelOf((*entry)[2], record, context);
        if (entrySize == kLongEntrySize)
            ink.cartridgeSize = entry->back();
        // Updated with every entry, so if a later one fails, the counts still match the slots that
        // were filled.
        record.inkLevelCount = record.inkCodeCount = static_cast<std::uint8_t>(slot + 1);
        context.trace(L"ink remain = %d(%02Xh)\n", ink.level, ink.level, 0);
    }
    return size;
}

constexpr std::size_t kBatterySize = 5;

// Bytes that are missing at the end read as 0.
Battery ReadBattery(ByteSpan data, bool inUse)
{
    const auto [installed, charging, level, levelState, detail] = Resized<kBatterySize>(data);
    constexpr std::size_t kSizeWithLevelState = 4;
    // The size has to be tested as well: with three bytes the padded level state would be 0 and
    // look valid. For an installed battery the state must be 0 or 2; for any other, the state is
    // not considered.
    const bool levelValid =
        data.size() >= kSizeWithLevelState && (levelState == 0 || levelState == 2 || installed != 1);
    return {true, inUse, installed == 1, charging == 1, level, levelValid, detail};
}

// The first byte is the number of the battery in use. The short form describes one battery, without its last byte.
DataSize DecodeBatteries(Record& record, const ReplyField& field, const ReplyContext&)
{
    // Takes 11 bytes at most, and the size returned is what was taken, even if the field states
    // more.
    const auto data = ByteReader(field.rest).Take(std::min(field.length, 1 + 2 * kBatterySize));
    if (!data)
        return std::nullopt;
    record.batteries[0] = ReadBattery(AtMost(data->subspan(1), kBatterySize), data->front() == 1);
    // The second battery starts at offset 6. A six-byte field leaves it an empty span, which
    // ReadBattery pads, giving a battery without a valid level.
    if (data->size() > kBatterySize)
        record.batteries[1] = ReadBattery(data->subspan(1 + kBatterySize), data->front() == 2);
    return data->size();
}

// Uses one byte whatever length is stated. A value other than kSecondInkSet counts as the first
// set.
DataSize DecodeInkSet(Record& record, const ReplyField& field, const ReplyContext&)
{
    const auto set = ByteReader(field.rest).Byte();
    if (!set)
        return std::nullopt;
    record.inkSet = *set == Record::kSecondInkSet ? Record::kSecondInkSet : Record::kFirstInkSet;
    return 1;
}

// Uses four bytes whatever length is stated, and stores the first two.
DataSize DecodeBodyInfo(Record& record, const ReplyField& field, const ReplyContext&)
{
    const auto data = ByteReader(field.rest).Take(4);
    if (!data)
        return std::nullopt;
    record.bodyInfo = (*data)[0];
    record.bodyInfo2 = (*data)[1];
    return data->size();
}

// The presence of the field is the information; its data is not read.
DataSize DecodeRank(Record& record, const ReplyField& field, const ReplyContext& context)
{
    record.hasRankField = true;
    context.trace(L"bFoundRankField(0x2F) is TRUE.\n", 0, 0, 0);
    return field.length;
}

// The stated element size only gives the number of boxes: each is read as two bytes. The next field still follows the
// field's last data byte.
DataSize DecodeBoxCounters(Record& record, const ReplyField& field, const ReplyContext&)
{
    ByteReader reader(field.rest);
    const auto elementSize = reader.Byte();
    if (!elementSize)
        return std::nullopt;
    record.boxCountersLength = static_cast<std::uint8_t>(field.length);
    record.boxCounterSize = *elementSize;
    record.boxCounters.clear();
    // Keeps the division below from dividing by zero. The length and element size are already
    // stored by then, and the list is empty.
    if (*elementSize == 0)
        return field.length;

    // A length of 9 with element size 4 gives (9 - 1) / 4 = 2 boxes, read from the first four
    // bytes after the size.
    const std::size_t count = (field.length - 1) / *elementSize;
    for (std::size_t box = 0; box < count; ++box) {
        const auto pair = reader.Take(2);
        if (!pair)
            return std::nullopt;
        // Pairs above the limit are still taken, so a reply that ends among them fails, but they
        // are not stored.
        if (box < kMaxBoxCounters)
            record.boxCounters.push_back({pair->front(), pair->back()});
    }
    return field.length;
}

DataSize DecodeWasteInkCounters(Record& record, const ReplyField& field, const ReplyContext&)
{
    ByteReader reader(field.rest);
    const auto elementSize = reader.Byte();
    if (!elementSize)
        return std::nullopt;
    // A smaller element can't hold a 32-bit counter. This also rules out a division by zero, and
    // leaves earlier counters in place.
    if (*elementSize < sizeof(std::uint32_t))
        return field.length;

    record.wasteInkCounters.clear();
    const std::size_t count = (field.length - 1) / *elementSize;
    while (record.wasteInkCounters.size() < count) {
        const auto element = reader.Take(*elementSize);
        // A reply that ends early keeps the counters read so far and is no failure here, unlike in
        // DecodeBoxCounters. The size returned still counts every stated element.
        if (!element)
            break;
        record.wasteInkCounters.push_back(LittleEndian(element->first(sizeof(std::uint32_t))));
    }
    // Leaves out a remainder: a length of 10 with element size 4 gives 1 + 2 * 4 = 9.
    return 1 + count * *elementSize;
}

constexpr std::size_t kPaperSettingSize = 9;

// Needs at least nine bytes. The first word has its high byte first, the last two their low byte
// first.
PaperSetting ReadPaperSetting(ByteSpan entry)
{
    return {WordBE(entry, 0), entry[2], entry[3], entry[4], WordLE(entry, 5), WordLE(entry, 7)};
}

DataSize DecodePaperSettings(Record& record, const ReplyField& field)
{
    ByteReader reader(field.rest);
    if (!reader.Skip(1))
        return std::nullopt;
    record.paperSettings.clear();
    const std::size_t count = (field.length - 1) / kPaperSettingSize;
    for (std::size_t index = 0; index < count; ++index) {
        const auto entry = reader.Take(kPaperSettingSize);
        if (!entry)
            return std::nullopt;
        // Entries above the limit are read, and fail if cut short, but are not stored.
        if (index < kMaxPaperSettings)
            record.paperSettings.push_back(ReadPaperSetting(*entry));
    }
    // Bytes after the last whole entry are not counted: a length of 20 holds two entries and gives
    // 19.
    return 1 + count * kPaperSettingSize;
}

constexpr std::uint8_t kFirstMediaInfoVersion = 2;
// The index is the version less 2, so a version 3 entry has 15 bytes. A new version needs its size
// added here, and its extra bytes read in ReadPaperSource.
constexpr std::size_t kPaperSourceSizes[] = {11, 15, 16}; // By version.

// Padding to the longest entry lets one layout serve all versions; what an older version lacks
// reads as 0 or false. Byte 10 feeds two members: a value of 2 sets the first and not the second.
PaperSource ReadPaperSource(ByteSpan data)
{
    const auto entry = Resized<16>(data);
    return {ReadPaperSetting(entry), entry[9],      entry[10] != 0, LittleEndian(ByteSpan(entry).subspan(11, 4)),
            entry[10] == 1,          entry[15] == 1};
}

// `data` follows the version and may be less than the `length` that the field states for it.
void SetMediaInfoForV2(MediaInfoV2& info, ByteSpan data, std::size_t length, const ReplyContext& context)
{
    constexpr std::uint16_t kSourceShownSecond = 0x0100;

    context.trace(L"CStatusInfo::SetMediaInfoForV2 Start\n", 0, 0, 0);
    const std::size_t row = info.version - kFirstMediaInfoVersion;
    if (row >= std::size(kPaperSourceSizes))
        return;
    const std::size_t entrySize = kPaperSourceSizes[row];
    const std::size_t count = length / entrySize;
    // The length must be an exact multiple: in version 3, 30 bytes are two sources and 31 are
    // rejected. The sources then stay unchanged, although the caller has already stored the
    // version.
    if (length % entrySize != 0 || count == 0 || count > kMaxPaperSources)
        return;

    if (count == 1)
        context.trace(L"CStatusInfo::SetMediaInfoOfOneSourceForV2 Start\n", 0, 0, 0);
    // Stops where the data ends, and a source that is cut off there is padded. sourceCount still
    // gets the stated number, so later sources keep what they held.
    for (std::size_t index = 0; index < count && index * entrySize < data.size(); ++index)
        info.sources[index] = ReadPaperSource(AtMost(data.subspan(index * entrySize), entrySize));
    info.sourceCount = static_cast<std::uint8_t>(count);
    // Only the first entry is tested: if it has this code it trades places with the second, and
    // further sources stay where they are.
    if (count > 1 && info.sources[0].sourceCode == kSourceShownSecond)
        std::swap(info.sources[0], info.sources[1]);
}

DataSize SetMediaInfo(Record& record, const ReplyField& field, const ReplyContext& context)
{
    // The same field ID has two layouts, and the model decides which applies, not the data.
    if (!context.largeFormat)
        return DecodePaperSettings(record, field);

    context.trace(L"0x3F Filed\n", 0, 0, 0);
    context.trace(L"CStatusInfo::SetMediaInfo Start\n", 0, 0, 0);
    ByteReader reader(field.rest);
    const auto version = reader.Byte();
    // An older version fails the decoding, while a version newer than the size table is passed
    // over with the field's stated length.
    if (!version || *version < kFirstMediaInfoVersion)
        return std::nullopt;
    record.mediaInfo.version = *version;
    context.trace(L"SetMediaInfoForV2 before, version = %d\n", *version, 0, 0);
    SetMediaInfoForV2(record.mediaInfo, reader.Rest(), field.length - 1, context);
    return field.length;
}

// decode gets the unread rest of the reply, so it has to check for itself that its bytes are
// there. It returns how many it used, which may differ from the stated length.
struct SpecialField
{
    std::uint8_t id;
    std::size_t leastLength;
    DataSize (*decode)(Record&, const ReplyField&, const ReplyContext&);
};

// A least length of 1 protects the decoders that subtract 1 from the length or read the first byte
// of their data.
constexpr SpecialField kSpecialFields[] = {
    {0x06, 1, DecodePaperPath},   {0x0F, 1, DecodeInks},     {0x22, 1, DecodeBatteries},
    {0x27, 0, DecodeInkSet},      {0x28, 0, DecodeBodyInfo}, {0x2F, 0, DecodeRank},
    {0x37, 1, DecodeBoxCounters}, {0x3F, 1, SetMediaInfo},   {0x4D, 1, DecodeWasteInkCounters},
};

// Null when the field is unknown or too short.
template <typename Row, std::size_t Count>
const Row* FindRow(const Row (&table)[Count], const ReplyField& field)
{
    const Row* row = std::ranges::find(table, field.id, &Row::id);
    // A field that is too short looks like an unknown one to the caller and is skipped, not
    // treated as an error.
    return row != std::end(table) && field.length >= row->leastLength ? row : nullptr;
}

} // namespace

// A field without a usable row gives its stated length and changes nothing: field 0x21 with two
// bytes returns 2 and leaves paperRemain alone. For such a field, nothing here checks that the
// reply really holds that many bytes.
DataSize DecodeField(Record& record, const ReplyField& field, const ReplyContext& context)
{
    if (const auto* special = FindRow(kSpecialFields, field))
        return special->decode(record, field, context);
    if (const auto* plain = FindRow(kPlainFields, field)) {
        const auto data = ByteReader(field.rest).Take(field.length);
        if (!data)
            return std::nullopt;
        plain->store(record, *data);
    }
    return field.length;
}

// Appends first and then drops the oldest entry if there is more than one, so a single initial
// entry gives way to the first codes: 9 followed by 3 and 4 leaves 3 and 4. Each later call drops
// one more, so adding 5 leaves 4 and 5. A list with one entry survives an empty field.
void AppendCodes(std::vector<std::uint8_t>& list, ByteSpan codes)
{
    list.insert(list.end(), codes.begin(), codes.end());
    if (list.size() > 1)
        list.erase(list.begin());
}

} // namespace kelv
