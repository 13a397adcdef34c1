// One-shot exports called from many threads at once, beside an open status window.
#include "platform/thread.h"
#include "scenarios/host.h"
#include "scenarios/status_window.h"
#include "standins/printer/answers.h"

#include <atomic>
#include <set>

namespace {

using namespace rig;
namespace printer = standin::printer;

// A one-shot export and the results that it may give while others ask the same printer.
struct OneShot
{
    const char* name;
    int (*call)(const wchar_t* printer);
    std::set<int> allowed;
};

int ReadStatus(const wchar_t* name)
{
    BYTE* reply = nullptr;
    BYTE genuine = 0;
    const int result = KELV(PrGetPrinterStatus2)(name, &reply, &genuine);
    const bool matches = result <= 0 || (reply && reply[result] == 0);
    KELV(PrReleasePrinterStatus)(reply);
    return matches ? std::min(result, 1) : -1000;
}

int ReadInks(const wchar_t* name)
{
    IcStatus inks[4]{};
    MaintenanceTankStatus box{};
    InkStatusInfo block{
        .dwIcStatusSize = sizeof(inks), .lpIcStatus = inks, .dwMaintenanceSize = sizeof(box), .lpMaintenance = &box};
    DWORD size = sizeof(block);
    return KELV(PrGetInkStatus)(name, 1, nullptr, &block, &size);
}

int ReadSpec(const wchar_t* name)
{
    KelvSpecInfo spec{};
    DWORD size = sizeof(spec);
    const int result = KELV(PrGetKelvSpec)(name, 1, nullptr, &spec, &size);
    return result == 0 && spec.dwTimeOut != 20 ? -1000 : result;
}

int ReadSerial(const wchar_t* name)
{
    BYTE serial[32];
    DWORD size = sizeof(serial);
    return KELV(PrGetSerialID)(name, serial, &size, nullptr);
}

int ReadFirmware(const wchar_t* name)
{
    BYTE version[64];
    DWORD size = sizeof(version);
    return KELV(PrGetFirmwareVersion2)(name, version, &size);
}

int ReadDeviceId(const wchar_t* name)
{
    BYTE id[400];
    DWORD size = sizeof(id);
    return KELV(PrGetDeviceID)(name, id, &size);
}

int SendCommand(const wchar_t* name)
{
    const BYTE command[] = {'z', 'z', 0, 0};
    BYTE* reply = nullptr;
    DWORD size = 0;
    const int result = KELV(PrSendReceiveD4Command)(name, command, sizeof(command), &reply, &size);
    const bool answered = reply && size == 7;
    KELV(PrD4ReplyFree)(reply);
    return result == 0 && !answered ? -1000 : result;
}

int AskTimer(const wchar_t* name)
{
    DWORD network = 9;
    DWORD period = 0;
    return KELV(PrGetKelvMonitorTimer)(name, &network, &period);
}

int AskChannel(const wchar_t* name)
{
    return KELV(PrCheckCurrentChannel)(name);
}

const OneShot kOneShots[] = {
    {"PrGetPrinterStatus2", ReadStatus, {1}},
    {"PrGetInkStatus", ReadInks, {0, KELV_INK_E_BUSY}},
    {"PrGetKelvSpec", ReadSpec, {0}},
    {"PrGetSerialID", ReadSerial, {10}},
    {"PrGetFirmwareVersion2", ReadFirmware, {static_cast<int>(printer::kFirmwareVersion.size())}},
    {"PrGetDeviceID", ReadDeviceId, {TRUE}},
    {"PrSendReceiveD4Command", SendCommand, {0}},
    {"PrGetKelvMonitorTimer", AskTimer, {0, KELV_INK_E_BUSY}},
    {"PrCheckCurrentChannel", AskChannel, {KELV_CHANNEL_D4}},
};

TEST(ManyThreads, GetTheirAnswersBesideAnOpenStatusWindow)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 3;
    const ReachablePrinter jet;
    printer::ScriptAnswer("zz", "zz:OK;\f");
    StatusWindow window(jet);
    ASSERT_TRUE(window.Shows(L"Ready to print"));

    std::atomic<int> finished = 0;
    std::vector<std::string> unexpected[kThreads];
    std::vector<std::unique_ptr<kelv::Thread>> threads;
    for (int index = 0; index < kThreads; ++index) {
        threads.push_back(std::make_unique<kelv::Thread>([&, index] {
            for (int round = 0; round < kRounds; ++round) {
                for (std::size_t call = 0; call < std::size(kOneShots); ++call) {
                    // Each thread starts at another export, so that different ones meet.
                    const OneShot& oneShot = kOneShots[(call + index) % std::size(kOneShots)];
                    const int result = oneShot.call(jet.Name());
                    if (!oneShot.allowed.contains(result))
                        unexpected[index].push_back(std::string(oneShot.name) + " gave " + std::to_string(result));
                }
            }
            ++finished;
        }));
    }
    EXPECT_TRUE(WaitUntil([&] { return finished == kThreads; }));
    threads.clear();
    for (const auto& found : unexpected)
        EXPECT_THAT(found, testing::IsEmpty());

    EXPECT_FALSE(window.HasEnded());
    jet.Report(printer::Condition::PaperOut);
    EXPECT_TRUE(window.Shows(L"Out of paper"));
    EXPECT_EQ(window.Close(), 0);
    EXPECT_THAT(printer::OpenChannels(), testing::IsEmpty());
}

} // namespace
