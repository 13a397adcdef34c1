#pragma once

#include "comm/qb_interface.h"
#include "platform/cstring.h"

#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace kelv {

class CQbApiBase;

/// A handle on the process's communication layer. The first handle loads and
/// initialises the communication module (or connects to the service of a shared
/// printer) and the last one releases it: keep a handle to keep the layer up.
///
/// Results are the module's; QBER_FAILED while the layer is not ready,
/// QBER_EXCEPTION after an exception in the module. A read with an empty buffer
/// asks for the size; `size` is output only.
class CQbApi
{
public:
    CQbApi();
    virtual ~CQbApi();
    CQbApi(const CQbApi&) = delete;
    CQbApi& operator=(const CQbApi&) = delete;

    /// Whether the layer is ready for calls.
    bool IsEnabled() const;
    /// The result of the last query or open made through this handle; not
    /// negative for an answer from the cache.
    int LastError() const { return m_lastError; }

    /// The number of channels, which ChannelList() then gives. Cached until the
    /// layer is released.
    int QBGetAvailableChannel(NameMode mode, const wchar_t* name);
    const std::vector<QbChannelEntry>& ChannelList() const { return m_channels; }
    /// Empty on failure. The first device ID read answers every later query of
    /// the process, whatever it names.
    CString QBGetDeviceID(NameMode mode, const wchar_t* name);
    /// Empties the device-ID cache.
    void ResetDeviceIdData();
    /// A handle above 0 is an open channel, which the caller closes while the
    /// layer is still up.
    int QBOpenChannel(NameMode mode, const wchar_t* name, std::uint32_t channel);

    // These take no lock: see CQbapiSectionLock.
    int QBCloseChannel(int handle);
    int QBSend(int handle, std::span<const std::uint8_t> bytes);
    int QBReceive(int handle, std::span<std::uint8_t> buffer, int& size);
    int QBGetStatus(int handle, std::span<std::uint8_t> buffer, int& size);
    int QBReceiveCancel(int handle);

protected:
    CQbApiBase& Layer() const { return *m_pQbApiBase; }

private:
    std::shared_ptr<CQbApiBase> m_pQbApiBase;
    std::vector<QbChannelEntry> m_channels;
    std::atomic<int> m_lastError = 0;
};

} // namespace kelv
