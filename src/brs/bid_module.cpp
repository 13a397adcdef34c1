#include "brs/bid_module.h"

#include "app/application.h"
#include "brs/run_outcome.h"

#include <algorithm>
#include <mutex>

namespace kelv {

using Buffer = std::span<std::uint8_t>;

template <typename Call>
int CBRSBidModule::CallLocked(Call call)
{
    if (!HasAllEntries())
        return kNotBound;
    const std::lock_guard held(GetApp().G_QbapiSection);
    const int result = call();
    if (result < 0)
        m_lastError = result;
    return result;
}

template <typename Call>
CBRSBidModule::Read CBRSBidModule::ReadWhole(Call call)
{
    int size = 0;
    int result = CallLocked([&] { return call(Buffer(), size); });
    if (result != QBER_BUFFERSIZE)
        return {.result = result};
    if (!IsUsableReadSize(size))
        return {.result = kBrsNoMemory};

    Bytes data(size);
    result = CallLocked([&] { return call(Buffer(data), size); });
    if (result < 0)
        return {.result = result};
    data.resize(std::clamp(size, 0, static_cast<int>(data.size())));
    return {.result = result, .data = std::move(data)};
}

bool CBRSBidModule::HasAllEntries() const
{
    const QbEntryPoints& has = m_module.EntryPoints();
    return has.QBInitialize && has.QBRelease && has.QBGetAvailableChannel && has.QBOpenChannel && has.QBCloseChannel &&
           has.QBReceive && has.QBSend && has.QBGetStatus && has.QBGetDeviceID;
}

bool CBRSBidModule::Load(const CString& path)
{
    m_lastError = 0;
    if (!m_module.IsLoaded() && !m_module.Load(path))
        m_lastError = kNotLoaded;
    else if (!HasAllEntries())
        m_lastError = kEntryMissing;
    return m_lastError == 0;
}

bool CBRSBidModule::Initialize(const CString& path)
{
    if (Load(path) && !m_isInitialized) {
        m_lastError = std::min(m_module.Initialize(), 0);
        m_isInitialized = m_lastError == 0;
    }
    if (!m_isInitialized)
        Release();
    return m_isInitialized;
}

void CBRSBidModule::Release()
{
    CloseChannel();
    if (std::exchange(m_isInitialized, false))
        m_module.Release();
    m_module.Unload();
}

CBRSBidModule::Read CBRSBidModule::GetAvailableChannels(const std::string& printer)
{
    if (printer.empty())
        return {.result = kMissingArgument};
    return ReadWhole([&](Buffer buffer, int& size) {
        return m_module.GetAvailableChannel(NameMode::Printer, printer.c_str(), buffer, size);
    });
}

CBRSBidModule::Read CBRSBidModule::GetDeviceID(const std::string& printer)
{
    if (printer.empty())
        return {.result = kMissingArgument};
    return ReadWhole([&](Buffer buffer, int& size) {
        return m_module.GetDeviceID(NameMode::Printer, printer.c_str(), buffer, size);
    });
}

int CBRSBidModule::OpenChannel(const std::string& printer, std::uint32_t number)
{
    if (printer.empty() || number == QBCH_NONE)
        return kMissingArgument;
    CloseChannel();
    const int result = CallLocked([&] { return m_module.OpenChannel(NameMode::Printer, printer.c_str(), number); });
    if (result >= 0)
        m_channel = result;
    return result;
}

void CBRSBidModule::CloseChannel()
{
    if (const auto channel = std::exchange(m_channel, std::nullopt))
        m_module.CloseChannel(*channel);
}

CBRSBidModule::Read CBRSBidModule::GetStatus()
{
    if (!m_channel)
        return {.result = kNotBound};
    return ReadWhole([&](Buffer buffer, int& size) { return m_module.GetStatus(*m_channel, buffer, size); });
}

int CBRSBidModule::Send(ByteSpan bytes)
{
    if (bytes.empty())
        return kMissingArgument;
    return m_channel ? CallLocked([&] { return m_module.Send(*m_channel, bytes); }) : kNoChannel;
}

CBRSBidModule::Read CBRSBidModule::Receive(int timeoutMs)
{
    if (!m_channel)
        return {.result = kNoChannel};
    return ReadWhole([&](Buffer buffer, int& size) { return m_module.Receive(*m_channel, buffer, size, timeoutMs); });
}

CBRSBidModule::Read CBRSBidModule::SendAndReceive(ByteSpan bytes)
{
    const std::lock_guard held(GetApp().G_QbapiSection);
    const int sent = Send(bytes);
    return sent > 0 ? Receive() : Read{.result = sent};
}

int CBRSBidModule::GetAvailableChannelsInto(const std::string& printer, Buffer buffer, int& size)
{
    if (printer.empty())
        return kMissingArgument;
    return CallLocked([&] { return m_module.GetAvailableChannel(NameMode::Printer, printer.c_str(), buffer, size); });
}

int CBRSBidModule::GetDeviceID(const std::string& printer, Buffer buffer, int& size)
{
    if (printer.empty())
        return kMissingArgument;
    return CallLocked([&] { return m_module.GetDeviceID(NameMode::Printer, printer.c_str(), buffer, size); });
}

int CBRSBidModule::GetStatusInto(Buffer buffer, int& size)
{
    return m_channel ? CallLocked([&] { return m_module.GetStatus(*m_channel, buffer, size); }) : kNotBound;
}

int CBRSBidModule::Receive(Buffer buffer, int& size, int timeoutMs)
{
    return m_channel ? CallLocked([&] { return m_module.Receive(*m_channel, buffer, size, timeoutMs); }) : kNoChannel;
}

} // namespace kelv
