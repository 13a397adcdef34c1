#pragma once

#include "comm/qb_module.h"
#include "platform/byte_reader.h"

#include <string>

namespace kelv {

// The BRS run's own load of the driver's bidirectional-communication module, with at most one channel. Results are the
// module's, or those below. Every call but loading, closing and releasing is made under G_QbapiSection.
class CBRSBidModule : Pinned
{
public:
    static constexpr int kMissingArgument = -15;
    static constexpr int kNotBound = -16;
    static constexpr int kNoChannel = -19;
    static constexpr int kNotLoaded = -100;
    static constexpr int kEntryMissing = -101;
    static constexpr int kReceiveTimeoutMs = 20000;

    // A read of variable length, which asks for the size first. Without data, `result` says why.
    struct Read
    {
        int result = 0;
        std::optional<Bytes> data{};
    };

    ~CBRSBidModule() { Release(); }

    // A module that lacks an entry point stays loaded until Release.
    bool Load(const CString& path);
    // Loads the module too, and releases it on failure.
    bool Initialize(const CString& path);
    void Release();

    bool IsInitialized() const { return m_isInitialized; }
    bool IsChannelOpen() const { return m_channel.has_value(); }
    // The last negative result.
    int LastError() const { return m_lastError; }

    // The result is the number of channels.
    Read GetAvailableChannels(const std::string& printer);
    Read GetDeviceID(const std::string& printer);
    int OpenChannel(const std::string& printer, std::uint32_t number);
    void CloseChannel();
    Read GetStatus();
    int Send(ByteSpan bytes);
    Read Receive(int timeoutMs = kReceiveTimeoutMs);
    // No other conversation of the process comes between the two.
    Read SendAndReceive(ByteSpan bytes);

    // Single calls into the caller's buffer: QBER_BUFFERSIZE leaves the size needed in `size`. Nothing in the library
    // uses them.
    int GetAvailableChannelsInto(const std::string& printer, std::span<std::uint8_t> buffer, int& size);
    int GetDeviceID(const std::string& printer, std::span<std::uint8_t> buffer, int& size);
    int GetStatusInto(std::span<std::uint8_t> buffer, int& size);
    int Receive(std::span<std::uint8_t> buffer, int& size, int timeoutMs);
    // The module's entry for this is never bound, so nothing is cancelled.
    void CancelReceive() {}

private:
    template <typename Call>
    int CallLocked(Call call);
    template <typename Call>
    Read ReadWhole(Call call);
    bool HasAllEntries() const;

    CQbModule m_module;
    bool m_isInitialized = false;
    std::optional<int> m_channel;
    int m_lastError = 0;
};

} // namespace kelv
