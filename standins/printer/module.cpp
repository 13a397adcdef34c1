// The bidirectional-communication module of the simulated printer.
#include "platform/byte_reader.h"
#include "standins/printer/answers.h"
#include "standins/printer/printer_state.h"

#include <algorithm>

using namespace standin::printer;

namespace {

/// Either call of a size-then-data read. Answers the number of bytes given.
int Give(kelv::ByteSpan data, void* buffer, int* size)
{
    const int room = buffer ? *size : 0;
    *size = static_cast<int>(data.size());
    if (room < *size)
        return kelv::QBER_BUFFERSIZE;
    std::ranges::copy(data, static_cast<std::uint8_t*>(buffer));
    return *size;
}

/// What a call that names the printer answers instead of doing its work, if anything.
std::optional<int> RefuseNamed(Call call, int nameMode, const char* name, int* size = nullptr)
{
    if (const auto injected = BeginCall(call, size))
        return injected;
    if (!name)
        return kelv::QBER_NONAME;
    NoteAddress(nameMode, name);
    return IsPluggedIn() ? std::nullopt : std::optional(kelv::QBER_FAILED);
}

/// The same for a call that talks on a channel.
std::optional<int> RefuseOnChannel(Call call, int handle, int* size = nullptr)
{
    if (const auto injected = BeginCall(call, size))
        return injected;
    if (!ChannelOfHandle(handle))
        return kelv::QBER_NOTOPEN;
    return IsPluggedIn() ? std::nullopt : std::optional(kelv::QBER_FAILED);
}

} // namespace

extern "C" {

int QBInitialize()
{
    return BeginCall(Call::Initialize).value_or(0);
}

int QBRelease()
{
    return BeginCall(Call::Release).value_or(0);
}

int QBGetLocal(const char*)
{
    return BeginCall(Call::GetLocal).value_or(0);
}

int QBSetOption(int, int, void*, int)
{
    return 0;
}

int QBGetOption(int, int, void*, int*)
{
    return 0;
}

int QBGetDeviceID(int nameMode, const char* name, void* buffer, int* size)
{
    if (const auto refusal = RefuseNamed(Call::GetDeviceID, nameMode, name, size))
        return *refusal;
    return Give(kelv::AsBytes(DeviceId()), buffer, size);
}

int QBGetAvailableChannel(int nameMode, const char* name, void* buffer, int* size)
{
    if (const auto refusal = RefuseNamed(Call::GetAvailableChannel, nameMode, name, size))
        return *refusal;
    const Channels channels = OfferedChannels();
    const kelv::ByteSpan list(reinterpret_cast<const std::uint8_t*>(channels.data()), std::span(channels).size_bytes());
    const int result = Give(list, buffer, size);
    return result < 0 ? result : static_cast<int>(channels.size());
}

int QBOpenChannel(int nameMode, const char* name, std::uint32_t channel)
{
    if (const auto refusal = RefuseNamed(Call::OpenChannel, nameMode, name))
        return *refusal;
    const bool offered = std::ranges::count(OfferedChannels(), channel, &kelv::QbChannelEntry::number) > 0;
    return offered ? AddOpenChannel(channel) : kelv::QBER_FAILED;
}

int QBCloseChannel(int handle)
{
    if (const auto injected = BeginCall(Call::CloseChannel))
        return *injected;
    if (!ChannelOfHandle(handle))
        return kelv::QBER_NOTOPEN;
    RemoveOpenChannel(handle);
    return 0;
}

int QBGetStatus(int handle, void* buffer, int* size)
{
    if (const auto refusal = RefuseOnChannel(Call::GetStatus, handle, size))
        return *refusal;
    return Give(Status(), buffer, size);
}

int QBSend(int handle, const void* bytes, int length)
{
    if (const auto refusal = RefuseOnChannel(Call::Send, handle))
        return *refusal;
    const std::uint32_t channel = ChannelOfHandle(handle).value_or(kelv::QBCH_NONE);
    const kelv::ByteSpan sent(static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(length));
    NoteSent(channel, sent);
    SetPendingReply(handle, Answer(channel, sent));
    return length;
}

// A reply is there as soon as its command was sent, so a silent printer does not make the caller sit out the time-out.
int QBReceive(int handle, void* buffer, int* size, int)
{
    if (const auto refusal = RefuseOnChannel(Call::Receive, handle, size))
        return *refusal;
    const Bytes reply = PendingReply(handle);
    if (reply.empty())
        return kelv::QBER_NOREPLY;
    const int result = Give(reply, buffer, size);
    if (result > 0)
        SetPendingReply(handle, {});
    return result;
}

int QBReceiveCancel(int handle)
{
    if (const auto refusal = RefuseOnChannel(Call::ReceiveCancel, handle))
        return *refusal;
    SetPendingReply(handle, {});
    return 0;
}

// The first module of this name lacked it, which is all that anyone asks of it here.
int QBGetEnvInfo(void*, int*)
{
    return kelv::QBER_FAILED;
}

} // extern "C"
