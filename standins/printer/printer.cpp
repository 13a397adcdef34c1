#include "platform/encoding.h"
#include "platform/format.h"
#include "standins/printer/printer_state.h"
#include "standins/printer/status_reply.h"
#include "standins/state/store.h"

#include <algorithm>
#include <stdexcept>

namespace standin::printer {
namespace {

constexpr DWORD kHangPollMs = 10;

Store State()
{
    return Store(L"Printer");
}

CString NameOf(Call call)
{
    return kelv::FormatText(L"%d", call);
}

Store FaultOf(Call call)
{
    return State().Child(L"Faults").Child(NameOf(call));
}

Store OpenChannel(int handle)
{
    return State().Child(L"Open").Child(kelv::FormatText(L"%010d", handle));
}

struct DueFault
{
    Fault fault;
    int serial = 0;
};

std::optional<DueFault> TakeDueFault(Call call)
{
    const StateLock lock;
    State().Child(L"Calls").Add(NameOf(call));
    State().Child(L"Callers").SetNumber(NameOf(call), static_cast<int>(GetCurrentThreadId()));
    const Store stored = FaultOf(call);
    if (!stored.Exists() || stored.Add(L"Skip", -1) >= 0 || stored.Add(L"Times", -1) < 0)
        return std::nullopt;

    const auto optionalNumber = [&](const wchar_t* name) {
        return stored.Has(name) ? std::optional(stored.Number(name)) : std::nullopt;
    };
    return DueFault{{.delay = std::chrono::milliseconds(stored.Number(L"Delay")),
                     .hang = stored.Number(L"Hang") != 0,
                     .raise = static_cast<Raise>(stored.Number(L"Raise")),
                     .result = optionalNumber(L"Result"),
                     .size = optionalNumber(L"Size")},
                    stored.Number(L"Serial")};
}

void Play(Raise raise)
{
    switch (raise) {
    case Raise::AccessViolation: {
        void* const page = VirtualAlloc(nullptr, 1, MEM_RESERVE, PAGE_NOACCESS);
        *static_cast<volatile char*>(page) = 0;
        break;
    }
    case Raise::CppException:
        throw std::runtime_error("an exception of the simulated printer");
    case Raise::ExitProcess:
        TerminateProcess(GetCurrentProcess(), 1);
        break;
    case Raise::Nothing:
        break;
    }
}

} // namespace

void SetUpAs(Model model, Connection connection)
{
    SetDeviceId(MakeDeviceId(kelv::ToNarrow(NamesOf(model).modelId)));
    SetChannels(connection == Connection::Network ? NetworkChannels() : LocalChannels());
    SetStatus(SampleStatus(model).Binary());
}

std::string MakeDeviceId(std::string_view model, std::string_view commandSet)
{
    return "MFG:NORVO;CMD:" + std::string(commandSet) + ";MDL:" + std::string(model) + ";CLS:PRINTER;DES:NORVO " +
           std::string(model) + ";";
}

void SetDeviceId(std::string_view deviceId)
{
    State().SetData(L"DeviceId", kelv::AsBytes(deviceId));
}

std::string DeviceId()
{
    return State().Has(L"DeviceId") ? std::string(kelv::AsText(State().Data(L"DeviceId"))) : MakeDeviceId("Jet 400");
}

Channels LocalChannels()
{
    constexpr std::uint16_t kMode = kelv::QBMODE_COMMAND | kelv::QBMODE_STATUS;
    return {{kelv::QBCH_D4, kMode}, {kelv::QBCH_NOT_D4, kMode}, {kelv::QBCH_REMOTE, kMode}};
}

Channels NetworkChannels()
{
    return {{kelv::QBCH_NETWORK, kelv::QBMODE_COMMAND | kelv::QBMODE_STATUS | kelv::QBMODE_NETWORK}};
}

void SetChannels(const Channels& channels)
{
    Bytes list;
    for (const kelv::QbChannelEntry& channel : channels)
        kelv::AppendBytes(list, kelv::BytesOf(channel));
    State().SetData(L"Channels", list);
}

Channels OfferedChannels()
{
    if (!State().Has(L"Channels"))
        return LocalChannels();
    const Bytes list = State().Data(L"Channels");
    Channels channels(list.size() / sizeof(kelv::QbChannelEntry));
    std::ranges::copy(list, reinterpret_cast<std::uint8_t*>(channels.data()));
    return channels;
}

void SetStatus(std::span<const std::uint8_t> reply)
{
    State().SetData(L"Status", reply);
}

Bytes Status()
{
    return State().Has(L"Status") ? State().Data(L"Status") : SampleStatus(Model::Desktop).Binary();
}

void Unplug()
{
    State().SetNumber(L"Unplugged", 1);
}

void PlugIn()
{
    State().Remove(L"Unplugged");
}

bool IsPluggedIn()
{
    return !State().Has(L"Unplugged");
}

void Inject(Call call, const Fault& fault)
{
    const StateLock lock;
    const Store stored = FaultOf(call);
    stored.Clear();
    stored.SetNumber(L"Serial", State().Add(L"LastFault"));
    stored.SetNumber(L"Delay", static_cast<int>(fault.delay.count()));
    stored.SetNumber(L"Hang", fault.hang);
    stored.SetNumber(L"Raise", static_cast<int>(fault.raise));
    stored.SetNumber(L"Skip", fault.skip);
    stored.SetNumber(L"Times", fault.times);
    if (fault.result)
        stored.SetNumber(L"Result", *fault.result);
    if (fault.size)
        stored.SetNumber(L"Size", *fault.size);
}

void ClearFault(Call call)
{
    const StateLock lock;
    FaultOf(call).Clear();
}

int CallCount(Call call)
{
    return State().Child(L"Calls").Number(NameOf(call));
}

DWORD LastCaller(Call call)
{
    return static_cast<DWORD>(State().Child(L"Callers").Number(NameOf(call)));
}

std::optional<int> BeginCall(Call call, int* size)
{
    const auto due = TakeDueFault(call);
    if (!due)
        return std::nullopt;

    const Fault& fault = due->fault;
    Sleep(static_cast<DWORD>(fault.delay.count()));
    while (fault.hang && FaultOf(call).Number(L"Serial") == due->serial)
        Sleep(kHangPollMs);
    Play(fault.raise);
    if (size && fault.result && fault.size)
        *size = *fault.size;
    return fault.result;
}

void NoteAddress(int nameMode, const char* name)
{
    const StateLock lock;
    State().SetNumber(L"NameMode", nameMode);
    State().SetData(L"Name", kelv::AsBytes(name));
}

Address LastAddress()
{
    const StateLock lock;
    return {static_cast<kelv::NameMode>(State().Number(L"NameMode")), std::string(kelv::AsText(State().Data(L"Name")))};
}

void NoteSent(std::uint32_t channel, std::span<const std::uint8_t> bytes)
{
    Bytes entry;
    kelv::AppendBytes(entry, kelv::BytesOf(channel));
    kelv::AppendBytes(entry, bytes);
    State().RecordData(L"Sent", entry);
}

std::vector<SentMessage> SentMessages()
{
    std::vector<SentMessage> messages;
    for (const Bytes& entry : State().Entries(L"Sent")) {
        kelv::ByteReader reader(entry);
        const std::uint32_t channel = reader.LittleEndian32().value();
        messages.push_back({channel, Bytes(reader.Rest().begin(), reader.Rest().end())});
    }
    return messages;
}

int AddOpenChannel(std::uint32_t channel)
{
    const StateLock lock;
    const int handle = State().Add(L"LastHandle");
    OpenChannel(handle).SetNumber(L"Channel", static_cast<int>(channel));
    return handle;
}

std::optional<std::uint32_t> ChannelOfHandle(int handle)
{
    const auto channel = static_cast<std::uint32_t>(OpenChannel(handle).Number(L"Channel"));
    return channel != kelv::QBCH_NONE ? std::optional(channel) : std::nullopt;
}

void RemoveOpenChannel(int handle)
{
    const StateLock lock;
    OpenChannel(handle).Clear();
}

std::vector<std::uint32_t> OpenChannels()
{
    const StateLock lock;
    const Store open = State().Child(L"Open");
    std::vector<CString> handles = open.Children();
    std::ranges::sort(handles);
    std::vector<std::uint32_t> channels;
    for (const CString& handle : handles)
        channels.push_back(static_cast<std::uint32_t>(open.Child(handle).Number(L"Channel")));
    return channels;
}

Bytes PendingReply(int handle)
{
    return OpenChannel(handle).Data(L"Reply");
}

void SetPendingReply(int handle, std::span<const std::uint8_t> reply)
{
    const StateLock lock;
    if (OpenChannel(handle).Exists())
        OpenChannel(handle).SetData(L"Reply", reply);
}

} // namespace standin::printer
