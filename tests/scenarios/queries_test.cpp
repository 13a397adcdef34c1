/*
 * Calls the exports that query a printer once (status, device ID, firmware version, serial ID, ink
 * texts, region, raw commands) and checks their results, sizes and bytes. Each test first sets up
 * a simulated printer with its driver through ReachablePrinter, then changes what the printer
 * answers through the printer functions, and the next export call reads that. CallStatus,
 * ReadStatus and Send wrap the exports that hand out reply blocks, and Take checks and releases
 * those blocks. Most size variables go in and come out again, so many calls depend on the value
 * that the call before them left, and their order cannot be changed freely.
 */
#include "platform/sync.h"
#include "scenarios/host.h"
#include "standins/driver/language_module.h"
#include "standins/printer/answers.h"
#include "standins/spooler/spooler.h"
#include "support/background.h"

#include <winspool.h>

namespace {

using namespace rig;
using namespace std::string_literals;
namespace printer = standin::printer;
using kelv::Bytes;
using printer::Call;
using printer::Condition;
using standin::Connection;
using testing::IsEmpty;

constexpr wchar_t kUnknown[] = L"No such printer";

// A reply block, which must end in a zero. Frees it.
std::string Take(BYTE* block, int size, void (*release)(BYTE*))
{
    std::string text;
    // A null block or a size of zero or less gives an empty text, so the outcome of a failed call
    // can pass through here too.
    if (block && size > 0) {
        // The size leaves out the closing zero: the reply "zz:OK;\f" has size 7 and its zero
        // stands at block[7].
        EXPECT_EQ(block[size], 0);
        text = kelv::AsText({block, static_cast<std::size_t>(size)});
    }
    // The release function is called for a null block as well, so it has to accept one. The text
    // is a copy by now and outlives the block.
    release(block);
    return text;
}

// The result of a call and the bytes that it gave.
using Answer = std::pair<int, std::string>;

// Any form other than 1 or 2 calls the third export. Form 1 has no parameter for the genuineness,
// so the caller's variable then keeps its value, and form 3 gets no printer handle.
int CallStatus(int form, const wchar_t* name, BYTE** reply, BYTE* genuine = nullptr)
{
    return form == 1   ? KELV(PrGetPrinterStatus)(name, reply)
           : form == 2 ? KELV(PrGetPrinterStatus2)(name, reply, genuine)
                       : KELV(PrGetPrinterStatus3)(name, reply, genuine, nullptr);
}

// On success the result is the length of the reply. Take therefore gets the result as the size,
// and a negative one becomes an empty text.
Answer ReadStatus(int form, const wchar_t* name, BYTE* genuine = nullptr)
{
    BYTE* reply = nullptr;
    const int result = CallStatus(form, name, &reply, genuine);
    // A block has to come exactly with a positive result. A case that expects a block with a
    // result of zero or less must use CallStatus directly.
    EXPECT_EQ(reply != nullptr, result > 0);
    return {result, Take(reply, result, KELV(PrReleasePrinterStatus))};
}

// What a successful ReadStatus must equal at this moment. It is built anew at each call, so it
// follows a status that the test has just replaced.
Answer CurrentStatus()
{
    const Bytes status = printer::Status();
    return {static_cast<int>(status.size()), std::string(kelv::AsText(status))};
}

// Takes any export with the signature of PrSendReceiveD4Command. The command may hold zeros,
// because its length is passed and not searched for.
Answer Send(decltype(PrSendReceiveD4Command)& send, const wchar_t* name, const std::string& command)
{
    // Both outputs start with junk, so the export has to reset them to null and 0 even when it
    // refuses the command.
    BYTE stale = 0;
    BYTE* reply = &stale;
    DWORD size = 99;
    const int result = send(name, kelv::AsBytes(command).data(), static_cast<DWORD>(command.size()), &reply, &size);
    EXPECT_EQ(reply != nullptr, size > 0);
    // Remote replies have a release function of their own. Any other export passed here,
    // PrGetD4CommandResponse included, has its reply released as a D4 one.
    const bool isRemote = &send == &KELV(PrSendReceiveRemoteCommand);
    return {result, Take(reply, static_cast<int>(size), isRemote ? KELV(PrRemoteReplyFree) : KELV(PrD4ReplyFree))};
}

// Replaces the printer's whole list of channels. Each entry gets the command and the status mode,
// so that the modes cannot be what rules a channel out.
void OfferOnly(const std::vector<std::uint32_t>& channels)
{
    std::vector<kelv::QbChannelEntry> entries;
    for (const std::uint32_t channel : channels)
        entries.push_back({channel, kelv::QBMODE_COMMAND | kelv::QBMODE_STATUS});
    printer::SetChannels(entries);
}

class AnyConnection : public testing::TestWithParam<Connection>
{
};

// The failing calls come first, in the same process, so that anything they wrongly keep would
// spoil the good calls after them.
TEST_P(AnyConnection, AnswersAfterAnUnknownPrinterWasAskedAndLeavesNothingOpen)
{
    const ReachablePrinter jet({.connection = GetParam()});
    BYTE buffer[300];
    DWORD size = sizeof(buffer);
    wchar_t text[40];
    DWORD length = std::size(text);
    for (const int form : {1, 2, 3})
        EXPECT_LT(ReadStatus(form, kUnknown).first, 0);
    EXPECT_EQ(KELV(PrGetSerialID)(kUnknown, buffer, &size, nullptr), KELV_E_NO_DRIVER);
    EXPECT_EQ(KELV(PrGetFirmwareVersion2)(kUnknown, buffer, &size), KELV_E_NO_DRIVER);
    EXPECT_EQ(KELV(PrGetREGION)(kUnknown, text, &length), KELV_E_FAILED);
    EXPECT_EQ(KELV(PrGetInkRelatedString)(kUnknown, text, &length), KELV_E_NO_INK_ERROR);

    // The 9 differs from what a judgement should store. Form 1 leaves it alone, and forms 2 and 3
    // have to overwrite it.
    BYTE genuine = 9;
    for (const int form : {1, 2, 3})
        EXPECT_EQ(ReadStatus(form, jet.Name(), &genuine), CurrentStatus());
    EXPECT_EQ(genuine, KELV_SUPPLIES_GENUINE);
    EXPECT_EQ(KELV(PrGetSerialID)(jet.Name(), buffer, &size, nullptr), 10);
    // The size is not set again after the serial ID query, so this call starts with whatever that
    // one left in it.
    EXPECT_EQ(KELV(PrGetFirmwareVersion2)(jet.Name(), buffer, &size), std::ssize(printer::kFirmwareVersion));

    printer::ScriptAnswer("zz", "zz:OK;\f");
    // The s suffix keeps the zero inside the literal, so five bytes are sent: z, z, 1, 0 and 0x80.
    // The check of the received commands then shows that none was cut off at the zero.
    EXPECT_EQ(Send(KELV(PrSendReceiveD4Command), jet.Name(), "zz\1\0\x80"s), Answer(0, "zz:OK;\f"));
    EXPECT_EQ(printer::ReceivedCommands().back(), "zz\1\0\x80"s);
    // This export gives a BOOL, so its success is TRUE, whereas the success of
    // PrSendReceiveD4Command is 0.
    EXPECT_EQ(Send(KELV(PrGetD4CommandResponse), jet.Name(), "zz\0\0"s), Answer(TRUE, "zz:OK;\f"));
    EXPECT_EQ(KELV(PrCheckCurrentChannel)(jet.Name()), KELV_CHANNEL_D4);

    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
    EXPECT_EQ(standin::spooler::OpenHandleCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Queries, AnyConnection,
                         testing::Values(Connection::Local, Connection::Network, Connection::Shared));

TEST(StatusQueries, TellWhatStandsInTheWay)
{
    const ReachablePrinter jet;
    EXPECT_EQ(KELV(PrGetPrinterStatus)(jet.Name(), nullptr), KELV_E_NO_BUFFER);
    EXPECT_EQ(KELV(PrGetPrinterStatus3)(jet.Name(), nullptr, nullptr, nullptr), KELV_E_NO_BUFFER);
    for (const int form : {1, 2, 3}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(ReadStatus(form, nullptr).first, KELV_E_NO_PRINTER_NAME);
        // The connected printer changes its model while the installed driver stays, and the query
        // has to notice that. Without the change back, the reads below would be refused for the
        // same reason.
        printer::SetUpAs(standin::Model::LargeFormat, Connection::Local);
        EXPECT_EQ(ReadStatus(form, jet.Name()).first, KELV_E_WRONG_MODEL);
        printer::SetUpAs(standin::Model::Desktop, Connection::Local);
        // Once the printer has announced its reply's size, the host gets a zeroed block of it whatever follows.
        for (const int secondRead : {-5, 0}) {
            // The first read, which learns the size, passes, and the fault hits the second one. It
            // is then used up, so each round and form needs its own injection.
            printer::Inject(Call::GetStatus, {.result = secondRead, .skip = 1, .times = 1});
            BYTE* reply = nullptr;
            // ReadStatus would report a failure here, since it allows a block only with a positive
            // result.
            EXPECT_EQ(CallStatus(form, jet.Name(), &reply), secondRead);
            ASSERT_NE(reply, nullptr);
            // The block is global memory, whose real size may be rounded up, so only a lower limit
            // is checked.
            const std::size_t blockSize = GlobalSize(reply);
            EXPECT_GE(blockSize, printer::Status().size() + 1);
            // The number of zeros must equal the number of bytes looked at, that is the length of
            // the status and one more, so not a single byte may be filled.
            EXPECT_EQ(std::count(reply, reply + printer::Status().size() + 1, 0), std::ssize(printer::Status()) + 1);
            KELV(PrReleasePrinterStatus)(reply);
        }
    }
}

TEST(StatusQueries, JudgeTheCartridgesOfTheModelsSlots)
{
    const ReachablePrinter jet;
    auto status = printer::SampleStatus(jet.model);
    const std::pair<BYTE, BYTE> cases[] = {{0x08, KELV_SUPPLIES_NOT_GENUINE}, {0x10, KELV_SUPPLIES_GENUINE}};
    for (const auto& [flags, expected] : cases) {
        // Only this field changes between the cases, so the judgement can come from nothing else:
        // 0x08 has to give "not genuine" and 0x10 "genuine".
        status.fields[0x24] = {flags, 0};
        printer::SetStatus(status.Binary());
        for (const int form : {2, 3}) {
            BYTE genuine = 9;
            ReadStatus(form, jet.Name(), &genuine);
            EXPECT_EQ(genuine, expected) << "form " << form;
        }
    }
    BYTE genuine = 9;
    // Bytes that cannot be read as a status are still handed to the caller unchanged. Only the
    // judgement is given up.
    printer::SetStatus(kelv::AsBytes("not a status"));
    EXPECT_EQ(ReadStatus(2, jet.Name(), &genuine), CurrentStatus());
    EXPECT_EQ(genuine, KELV_SUPPLIES_NOT_JUDGED);
}

TEST(StatusQueries, TheThirdFormWaitsItsTurnButNotForEver)
{
    // Not const, because OpenPrinterW below wants a writable pointer to the name.
    ReachablePrinter jet;
    {
        // The query runs on another thread because a mutex lets the thread that owns it enter
        // again, so a call from this thread would not have to wait. It gives up with 0.
        const kelv::NamedMutexLock otherCall((L"K_PROC_MUTEX_" + jet.driverName).c_str());
        EXPECT_EQ(Background([&] { return ReadStatus(3, jet.Name()).first; }).Join(), 0);
    }
    {
        // A second guard goes by the printer's name: four bytes of shared memory, in which a 1
        // makes the query give up as well. The scope removes the mapping before the next check.
        const kelv::UniqueHandle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4,
                                                            (L"PrGetPrintSt3_" + jet.printerName).c_str()));
        const kelv::UniqueView view(MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
        *static_cast<DWORD*>(view.Get()) = 1;
        EXPECT_EQ(ReadStatus(3, jet.Name()).first, 0);
    }
    // The name has 309 characters, 9 for the server part and 300 for the printer.
    const std::wstring tooLong = L"\\\\server\\" + std::wstring(300, L'P');
    EXPECT_EQ(ReadStatus(3, tooLong.c_str()).first, 0) << "a name that does not fit the guard's";
    // All three refusals above have to happen before the printer is asked for anything.
    EXPECT_EQ(printer::CallCount(Call::GetStatus), 0);

    HANDLE own = nullptr;
    BYTE* reply = nullptr;
    // With a handle of the caller's the query succeeds. That ClosePrinter works afterwards shows
    // that the export left the handle open.
    ASSERT_TRUE(OpenPrinterW(jet.printerName.data(), &own, nullptr));
    EXPECT_EQ(KELV(PrGetPrinterStatus3)(jet.Name(), &reply, nullptr, own), CurrentStatus().first);
    KELV(PrReleasePrinterStatus)(reply);
    EXPECT_TRUE(ClosePrinter(own));
}

TEST(StatusQueries, FindTheStatusCode)
{
    const ReachablePrinter jet;
    // Fields are a type, a length and the data. Here a field of 200 bytes precedes the field 1, 1,
    // 3, whose data byte is the wanted code. The length has to be read as unsigned, since as a
    // signed byte 200 would be -56.
    Bytes afterLongField(2 + 200);
    afterLongField[0] = 0x70;
    afterLongField[1] = 200;
    kelv::AppendBytes(afterLongField, Bytes{1, 1, 3});
    const std::tuple<Bytes, BOOL, BYTE> cases[] = {
        {printer::BinaryReply(afterLongField), TRUE, 3},   {printer::BinaryReply({}), TRUE, 99},
        {printer::BinaryReply({2, 1, 6}), TRUE, 99},       {printer::BinaryReply({1, 1}), FALSE, 99},
        {printer::BinaryReply({2, 200, 1, 1}), FALSE, 99}, {kelv::ToBytes("@BDC ST2\r\n\1"), FALSE, 99}};
    // A well-formed reply without a field of type 1 gives TRUE and leaves the 99 in place. A field
    // that claims more than is there gives FALSE: 1, 1 lacks its data byte, and 2, 200, 1, 1 has
    // two bytes of 200.
    for (const auto& [reply, result, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(reply));
        printer::SetStatus(reply);
        BYTE code = 99;
        EXPECT_EQ(KELV(PrGetStatusCode)(jet.Name(), &code), result);
        EXPECT_EQ(code, expected);
    }
    EXPECT_FALSE(KELV(PrGetStatusCode)(jet.Name(), nullptr));
}

TEST(StatusQueries, NameTheEmptyCartridges)
{
    const ReachablePrinter jet;
    wchar_t text[100] = L"";
    DWORD size = std::size(text);
    EXPECT_EQ(KELV(PrGetInkRelatedString)(jet.Name(), text, &size), KELV_E_NO_INK_ERROR);
    EXPECT_EQ(size, 0u);

    auto status = printer::SampleStatus(jet.model, Condition::InkOut);
    // Empties one more cartridge than the sample does, which gives the text its two lines.
    status.inks[0].level = 0;
    printer::SetStatus(status.Binary());
    EXPECT_EQ(KELV(PrGetInkRelatedString)(jet.Name(), nullptr, &size), KELV_E_BUFFER_TOO_SMALL);
    // The text needs 27 characters: 12 for the black line, 14 for the magenta line and the closing
    // zero. With 26 the call fails and puts 27 back, so the next call passes.
    --size;
    EXPECT_EQ(KELV(PrGetInkRelatedString)(jet.Name(), text, &size), KELV_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(KELV(PrGetInkRelatedString)(jet.Name(), text, &size), 0);
    EXPECT_STREQ(text, L"Black N401\r\nMagenta N403\r\n");
    EXPECT_EQ(size, wcslen(text) + 1);
}

// The window's name of a photo black cartridge is that of the model's data, which only the empty cartridges' text has.
TEST(StatusQueries, NameAnEmptyPhotoBlackCartridgeAsTheWindowDoes)
{
    const ReachablePrinter studio({.model = standin::Model::LargeFormat});
    auto status = printer::SampleStatus(studio.model, Condition::InkOut);
    status.inks[0].level = 0;
    printer::SetStatus(status.Binary());
    wchar_t text[100] = L"";
    DWORD size = std::size(text);
    ASSERT_EQ(KELV(PrGetInkRelatedString)(studio.Name(), text, &size), 0);
    EXPECT_THAT(CString(text), rig::HasText(L"Photo Black N901\r\n"));

    IcStatus inks[8]{};
    InkStatusInfo block{.dwIcStatusSize = sizeof(inks), .lpIcStatus = inks};
    size = sizeof(block);
    EXPECT_EQ(KELV(PrGetInkStatus)(studio.Name(), 1, nullptr, &block, &size), KELV_INK_E_BUFFER_SIZE)
        << "it tells the size of the boxes' array";
    // The repeated call differs only in what the failed one corrected, so the two cannot be
    // swapped.
    ASSERT_EQ(KELV(PrGetInkStatus)(studio.Name(), 1, nullptr, &block, &size), 0);
    EXPECT_STREQ(inks[0].szName, L"N901");
    wchar_t name[40] = L"";
    size = std::size(name);
    // Asks with the colour code just read from the status, and gets the plain colour rather than
    // "Photo Black".
    ASSERT_EQ(KELV(PrGetInkName)(studio.Name(), inks[0].dwColorCode, name, &size), 0);
    EXPECT_STREQ(name, L"Black");
}

TEST(DeviceQueries, GiveTheSizeAndThenTheDeviceIdAndItsModel)
{
    const ReachablePrinter jet;
    DWORD size = 0;
    EXPECT_FALSE(KELV(PrGetDeviceID)(jet.Name(), nullptr, nullptr));
    ASSERT_TRUE(KELV(PrGetDeviceID)(jet.Name(), nullptr, &size));
    // The buffer gets the full size and the variable is then one too small. The failing call has
    // to restore it for the last one to succeed.
    Bytes id(size--);
    EXPECT_FALSE(KELV(PrGetDeviceID)(jet.Name(), id.data(), &size));
    EXPECT_TRUE(KELV(PrGetDeviceID)(jet.Name(), id.data(), &size));
    // The whole buffer equals the ID, so the reported size counts no closing zero.
    EXPECT_EQ(kelv::AsText(id), printer::DeviceId());

    wchar_t model[8];
    for (wchar_t* buffer : {static_cast<wchar_t*>(nullptr), model}) {
        // "Jet 400" needs 8 characters with its zero. Both a null and a real buffer have to raise
        // 7 to 8, and the call after the loop uses that 8.
        size = 7;
        EXPECT_FALSE(KELV(PrGetModelIdByComminication)(jet.Name(), buffer, &size));
        EXPECT_EQ(size, 8u);
    }
    EXPECT_TRUE(KELV(PrGetModelIdByComminication)(jet.Name(), model, &size));
    EXPECT_STREQ(model, L"Jet 400");
    EXPECT_FALSE(KELV(PrGetModelIdByComminication)(jet.Name(), model, nullptr));
    printer::Unplug();
    EXPECT_FALSE(KELV(PrGetDeviceID)(jet.Name(), nullptr, &size));
}

TEST(DeviceQueries, GiveTheFirmwareVersionOrTheReasonForNone)
{
    const ReachablePrinter jet;
    DWORD size = 0;
    EXPECT_EQ(KELV(PrGetFirmwareVersion2)(jet.Name(), nullptr, nullptr), KELV_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(KELV(PrGetFirmwareVersion2)(nullptr, nullptr, &size), KELV_E_NO_PRINTER_NAME);
    ASSERT_TRUE(KELV(PrGetFirmwareVersion)(jet.Name(), nullptr, &size));
    Bytes version(size);
    // A variable of its own keeps the right size for later. It is passed twice, and the second
    // refusal relies on the first call not having raised it.
    DWORD tooShort = size - 1;
    EXPECT_EQ(KELV(PrGetFirmwareVersion2)(jet.Name(), version.data(), &tooShort), KELV_E_BUFFER_TOO_SMALL);
    EXPECT_FALSE(KELV(PrGetFirmwareVersion)(jet.Name(), version.data(), &tooShort));
    EXPECT_TRUE(KELV(PrGetFirmwareVersion)(jet.Name(), version.data(), &size));
    EXPECT_EQ(kelv::AsText(version), printer::kFirmwareVersion);

    // The first two replies contain a zero byte, which the s suffix keeps in the string. The last
    // one has an empty version, which counts as not available.
    const Answer cases[] = {{KELV_E_PRINTER_BUSY, "vi:\0:BUSY;\f"s},
                            {KELV_E_NOT_AVAILABLE, "vi:\0:NA;\f"s},
                            {KELV_E_NOT_AVAILABLE, "vi:00:;"}};
    for (const auto& [result, reply] : cases) {
        printer::ScriptAnswer("vi", reply);
        EXPECT_EQ(KELV(PrGetFirmwareVersion2)(jet.Name(), version.data(), &size), result);
        EXPECT_FALSE(KELV(PrGetFirmwareVersion)(jet.Name(), nullptr, &size));
    }
}

TEST(SerialId, ComesFromThePrinterOrFromTheCopyKeptOfIt)
{
    const ReachablePrinter jet;
    const CString key =
        standin::RedirectedKey(L"SOFTWARE\\NORVO\\PRINTER\\" + jet.driverName + L"\\" + jet.printerName);
    SetUserNumber(key, L"Installed", 1);
    // The result, the size, the kind and the ID. The buffer is longer than it claims, to show an overrun.
    const auto ask = [&](BOOL preferStored, DWORD size = KELV_SERIAL_BUFFER_SIZE) {
        std::string id(64, '\0');
        BYTE kind = 9;
        const int result =
            KELV(PrGetSerialID2)(jet.Name(), reinterpret_cast<BYTE*>(id.data()), &size, &kind, preferStored);
        return std::tuple(result, size, kind, std::string(id.c_str()));
    };
    using testing::FieldsAre;

    DWORD size = 0;
    EXPECT_EQ(KELV(PrGetSerialID2)(jet.Name(), nullptr, &size, nullptr, TRUE), KELV_E_NO_STORED_SERIAL_ID);
    // A buffer of 18 is refused, with 19 as the size needed, before the printer is read at all.
    EXPECT_THAT(ask(FALSE, 18), FieldsAre(KELV_E_BUFFER_TOO_SMALL, 19, KELV_SERIAL_KIND_UNKNOWN, ""));
    EXPECT_EQ(printer::CallCount(Call::GetStatus), 0);

    BYTE buffer[KELV_SERIAL_BUFFER_SIZE];
    size = sizeof(buffer);
    // This first successful read from the printer also stores the copy that the following
    // questions use.
    EXPECT_EQ(KELV(PrGetSerialID)(jet.Name(), buffer, &size, nullptr), 10);
    const int reads = printer::CallCount(Call::GetStatus);
    // The size tells the source: 10 for the stored copy and 11 for an ID read from the printer,
    // though the result is 10 for both.
    EXPECT_THAT(ask(TRUE), FieldsAre(10, 10, KELV_SERIAL_KIND_10_BYTES, "NJ40012345"));
    EXPECT_EQ(KELV(PrGetSerialID2)(jet.Name(), nullptr, &size, nullptr, TRUE), KELV_E_NO_BUFFER);
    size = sizeof(buffer);
    EXPECT_EQ(KELV(PrGetSerialID2)(jet.Name(), buffer, &size, nullptr, TRUE), 10) << "the kind is not needed";
    EXPECT_EQ(printer::CallCount(Call::GetStatus), reads);
    EXPECT_THAT(ask(FALSE), FieldsAre(10, 11, KELV_SERIAL_KIND_10_BYTES, "NJ40012345"));

    printer::Unplug();
    // The stored copy is not preferred here, but it steps in once the printer cannot be reached,
    // as the size of 10 shows.
    EXPECT_THAT(ask(FALSE), FieldsAre(10, 10, KELV_SERIAL_KIND_10_BYTES, "NJ40012345"));
    // Replaces the copy with one longer than the buffer claims. It must be refused with its own
    // size of 30 and nothing written.
    SetUserBytes(key, L"SerialID_Data", Bytes(30, 'X'));
    EXPECT_THAT(ask(TRUE), FieldsAre(KELV_E_BUFFER_TOO_SMALL, 30, KELV_SERIAL_KIND_UNKNOWN, ""));
}

TEST(Commands, GoOnlyToAChannelOfTheirKind)
{
    const ReachablePrinter jet;
    printer::ScriptAnswer("zz", "done");
    const Answer done{0, "done"};
    const Answer refused{KELV_E_NO_COMMAND_CHANNEL, ""};
    // The choice of command channel never takes the "NOT_D4" channel, so neither command nor check finds one there.
    const std::tuple<std::vector<std::uint32_t>, Answer, Answer, int, int> cases[] = {
        {{kelv::QBCH_D4}, done, refused, 0, 0},
        {{kelv::QBCH_REMOTE}, refused, done, 1, 1},
        {{kelv::QBCH_NOT_D4}, refused, refused, -1, -1},
        {{kelv::QBCH_NOT_D4, kelv::QBCH_REMOTE}, refused, done, 1, 1},
        {{kelv::QBCH_NOT_D4, kelv::QBCH_D4}, done, refused, 0, 0},
        {{kelv::QBCH_DATA}, refused, refused, -1, -1}};
    for (const auto& [channels, d4, remote, kind, kind2] : cases) {
        SCOPED_TRACE(channels.size() == 1 ? channels[0] : channels[1]);
        OfferOnly(channels);
        EXPECT_EQ(Send(KELV(PrSendReceiveD4Command), jet.Name(), "zz"), d4);
        EXPECT_EQ(Send(KELV(PrSendReceiveRemoteCommand), jet.Name(), "zz"), remote);
        EXPECT_EQ(KELV(PrCheckCurrentChannel)(jet.Name()), kind);
        EXPECT_EQ(KELV(PrCheckCurrentChannel2)(jet.Name()), kind2);
    }
    EXPECT_THAT(printer::OpenChannels(), IsEmpty());
}

TEST(Commands, AreNotSentWhenSomethingIsAmiss)
{
    const ReachablePrinter jet;
    const BYTE command[] = {'z', 'z'};
    DWORD size = 0;
    auto& send = KELV(PrSendReceiveD4Command);
    // Each line puts one more argument right, which fixes the order of the checks: command, its
    // length, the reply's size, the reply.
    EXPECT_EQ(send(jet.Name(), nullptr, 2, nullptr, nullptr), KELV_E_NO_COMMAND);
    EXPECT_EQ(send(jet.Name(), command, 1, nullptr, nullptr), KELV_E_COMMAND_TOO_SHORT);
    EXPECT_EQ(send(jet.Name(), command, 2, nullptr, nullptr), KELV_E_NO_REPLY_SIZE);
    EXPECT_EQ(send(jet.Name(), command, 2, nullptr, &size), KELV_E_NO_BUFFER);
    EXPECT_EQ(Send(KELV(PrGetD4CommandResponse), jet.Name(), ""), Answer(FALSE, ""));

    OfferOnly({kelv::QBCH_NOT_D4});
    jet.Report(Condition::Printing);
    EXPECT_EQ(Send(send, jet.Name(), "zz"), Answer(KELV_E_NO_COMMAND_CHANNEL, ""));
    EXPECT_EQ(Send(KELV(PrGetD4CommandResponse), jet.Name(), "zz"), Answer(FALSE, "")) << "busy";
    printer::Inject(Call::Initialize, {.result = kelv::QBER_FAILED});
    // When the module cannot be initialized the result is 0 with an empty reply, so 0 alone does
    // not mean that the command was answered.
    EXPECT_EQ(Send(send, jet.Name(), "zz"), Answer(0, ""));
    EXPECT_THAT(printer::SentMessages(), IsEmpty());
}

TEST(DriverQueries, GiveTheCondition)
{
    const ReachablePrinter jet;
    // The stored number is read as signed: 0xFFFFFFFE becomes the -2 expected below.
    standin::spooler::SetDataNumber(jet.printerName, L"KELVSetting", 0xFFFFFFFE);
    KelvCondition condition{};
    DWORD size = 0;
    EXPECT_EQ(KELV(PrGetKelvCondition)(nullptr, &condition, &size), KELV_E_INTERNAL);
    EXPECT_EQ(KELV(PrGetKelvCondition)(jet.Name(), &condition, &size), KELV_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 0u);
    // A call without a buffer gives the needed size, with which the next call gets through. The
    // call with a buffer above left the size at 0.
    EXPECT_EQ(KELV(PrGetKelvCondition)(jet.Name(), nullptr, &size), KELV_E_BUFFER_TOO_SMALL);
    // The error tells that one setting is absent, yet the rest of the structure is filled in.
    EXPECT_EQ(KELV(PrGetKelvCondition)(jet.Name(), &condition, &size), KELV_E_NO_BANNER_SETTING);
    EXPECT_THAT(condition, testing::FieldsAre(-2, 0, 0));

    SetDefaults(jet);
    SetUserNumber(kTargetKey, L"SO_GetBanner", 1);
    EXPECT_EQ(KELV(PrGetKelvCondition)(jet.Name(), &condition, &size), 0);
    EXPECT_THAT(condition, testing::FieldsAre(-2, 1, 0));
}

TEST(DriverQueries, PutTheClickIntoTheInkOrderingLinkOnly)
{
    const ReachablePrinter jet;
    jet.UnpackXml();
    jet.SetProfileKey(L"ShowBuyInkInNonGenuineDlg", 1); // The sample has no ordering link otherwise.
    DWORD size = 0;
    wchar_t* url = nullptr;
    EXPECT_EQ(KELV(PrGetGoNorvoUrlForDriver)(kUnknown, 2, 5, &size, &url), KELV_E_FAILED);
    for (const BYTE category : {2, 1}) {
        ASSERT_EQ(KELV(PrGetGoNorvoUrlForDriver)(jet.Name(), category, 5, &size, &url), KELV_LINK_OK);
        CString link = url;
        // The link may carry its equals signs encoded, and the search below is for the plain form.
        link.Replace(L"%3D", L"=");
        EXPECT_EQ(link.Contains(L"CLK=5"), category == 2) << link;
        EXPECT_EQ(size, (wcslen(url) + 1) * sizeof(wchar_t));
        KELV(PrGoNorvoUrlFreeForDriver)(url);
    }
    EXPECT_EQ(KELV(GetCountryID)(), KELV_COUNTRY_A_OR_W) << "building a link reads the region";
}

TEST(DriverQueries, GiveACartridgesCodeAndTheRegion)
{
    const ReachablePrinter jet;
    jet.UnpackXml();
    wchar_t text[20] = L"";
    // Keeps the result before reading the size, since the call changes the size through its
    // pointer. 5 is "N402" with its zero, and a buffer that is too short gives 0 instead of the
    // needed size.
    const auto ink = [&](const wchar_t* rid, DWORD size, wchar_t* buffer) {
        const int result = KELV(PrGetInkInformation)(jet.driverName.c_str(), rid, L"CY", &size, buffer);
        return std::pair(result, size);
    };
    using testing::Pair;
    EXPECT_THAT(ink(L"03", 0, nullptr), Pair(KELV_E_BUFFER_TOO_SMALL, 5));
    EXPECT_THAT(ink(L"03", 4, text), Pair(KELV_E_BUFFER_TOO_SMALL, 0));
    EXPECT_THAT(ink(L"03", 5, nullptr), Pair(KELV_E_FAILED, 5));
    EXPECT_THAT(ink(L"77", 20, text), Pair(KELV_E_NOT_AVAILABLE, 0));
    EXPECT_THAT(ink(L"03", 20, text), Pair(0, 5));
    EXPECT_STREQ(text, L"N402");

    // The region "W" needs two characters. The refused call raises the size, so the same call then
    // succeeds.
    DWORD size = 1;
    standin::language::SetRegion(L"W");
    EXPECT_EQ(KELV(PrGetREGION)(jet.Name(), text, &size), KELV_REGION_BUFFER_TOO_SMALL);
    EXPECT_EQ(KELV(PrGetREGION)(jet.Name(), text, &size), KELV_REGION_OK);
    EXPECT_STREQ(text, L"W");
    jet.RemoveFile(standin::language::kModule);
    EXPECT_EQ(KELV(PrGetREGION)(jet.Name(), text, &size), 0);
}

// Whichever export comes first, the files are parsed once, and a later change to them goes unseen.
TEST(ModelData, IsParsedOncePerProcess)
{
    const ReachablePrinter jet;
    jet.UnpackXml();
    rig::EnableTraceLog();
    const auto cyanCartridge = [&] {
        wchar_t code[20] = L"";
        DWORD size = 20;
        EXPECT_EQ(KELV(PrGetInkInformation)(jet.driverName.c_str(), L"03", L"CY", &size, code), 0);
        return CString(code);
    };
    // This first question loads the model's data. The files are changed only after it, so any new
    // value seen later would mean a second parse.
    EXPECT_EQ(cyanCartridge(), L"N402");
    jet.ReplaceInXml(L"CommonInfo.xml", "<PRINTER_ID>400", "<PRINTER_ID>401");
    jet.ReplaceInXml(L"InkInfo.xml", "N402", "N492");

    StartRun(jet);
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(Poll().real, 1u);
    jet.ReplaceInXml(L"ErrorInfo.xml", "<StatusNo>NOERROR", "<StatusNo>PAPEROUT");
    EXPECT_EQ(Poll().real, 1u);
    EXPECT_EQ(cyanCartridge(), L"N402");
    // The file says 401 by now, so 400 can only come from the data parsed before the change.
    EXPECT_EQ(KELV(GetPrinterTypeID)(), 400);
    KELV(PrMonitoringEnd)();

    const std::wstring trace(rig::TraceLogText().GetString());
    std::size_t passes = 0;
    // Each search starts one character past the last match, so that every start of a pass in the
    // trace is counted once.
    for (auto at = trace.find(L"LoadXmlToMemory() start"); at != std::wstring::npos;
         at = trace.find(L"LoadXmlToMemory() start", at + 1))
        ++passes;
    EXPECT_EQ(passes, 3u) << "one for each file";
}

} // namespace
