// The simulated printer behind the communication module (QBAPI.DLL). There is
// one, whatever name it is asked for by. What is set here takes effect at once,
// in every process of the scenario. Its answers to commands are in answers.h.
#pragma once

#include "comm/qb_interface.h"
#include "standins/driver/driver_package.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace standin::printer {

inline constexpr wchar_t kModuleFile[] = L"QBAPI.DLL";

using Bytes = std::vector<std::uint8_t>;
using Channels = std::vector<kelv::QbChannelEntry>;

/// Makes it a ready printer of a sample model, with its device ID, channels and status. InstallDriver does this.
void SetUpAs(Model model, Connection connection);

/// "MFG:NORVO;CMD:<commandSet>;MDL:<model>;..."
std::string MakeDeviceId(std::string_view model, std::string_view commandSet = "BDC,D4,GENQO");
void SetDeviceId(std::string_view deviceId);
std::string DeviceId();

/// QBCH_D4, QBCH_NOT_D4 and QBCH_REMOTE, each for commands and status.
Channels LocalChannels();
/// QBCH_NETWORK for commands and status, with the network bit.
Channels NetworkChannels();
void SetChannels(const Channels& channels);
Channels OfferedChannels();

/// What QBGetStatus gives on every channel (status_reply.h builds replies).
/// With an empty one it answers "no data".
void SetStatus(std::span<const std::uint8_t> reply);
Bytes Status();

/// While unplugged, every query, open, send and read answers QBER_FAILED.
/// Channels can still be closed.
void Unplug();
void PlugIn();
bool IsPluggedIn();

enum class Call {
    Initialize,
    Release,
    GetDeviceID,
    GetAvailableChannel,
    OpenChannel,
    CloseChannel,
    Send,
    Receive,
    GetStatus,
    ReceiveCancel,
    GetLocal,
};

enum class Raise { Nothing, AccessViolation, CppException, ExitProcess };

/// What goes wrong in a call, in the order of the members:
/// Inject(Call::GetStatus, {.result = kelv::QBER_BUSY}). A read of variable
/// length is two calls, so `.skip = 1` hits the one that fetches the data.
struct Fault
{
    std::chrono::milliseconds delay{};
    bool hang = false; ///< Until the fault is cleared or replaced.
    Raise raise = Raise::Nothing;
    std::optional<int> result{}; ///< Answered in place of doing the work.
    std::optional<int> size{};   ///< With `result`: the size that a read reports.
    int skip = 0;                ///< Calls that go well first.
    int times = INT_MAX;
};

void Inject(Call call, const Fault& fault);
void ClearFault(Call call);

/// Counts a call as it begins, whatever becomes of it.
int CallCount(Call call);
/// The thread, of whichever process, that began the latest such call; 0 before any.
DWORD LastCaller(Call call);

struct SentMessage
{
    std::uint32_t channel = 0;
    Bytes bytes;
};

/// Everything that QBSend took, oldest first.
std::vector<SentMessage> SentMessages();
/// The numbers of the channels that are open now, oldest first. QBRelease
/// closes none, so that a leak shows.
std::vector<std::uint32_t> OpenChannels();

struct Address
{
    kelv::NameMode mode = kelv::NameMode::Printer;
    std::string name;
};

/// How the last query or open named the printer.
Address LastAddress();

} // namespace standin::printer
