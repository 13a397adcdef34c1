#pragma once

#include "comm/qb_module.h"
#include "comm/qb_rpc_client.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace kelv {

/// The process's one communication layer, used through CQbApi handles. It owns the module or the service connection,
/// and caches the device ID and the channel list.
class CQbApiBase
{
public:
    /// A query's result, and what it read.
    template <class Value>
    struct Answer
    {
        int result = QBER_FAILED;
        Value value{};
    };

    /// Shared, because a handle that a static object holds may outlive the library's own reference.
    static std::shared_ptr<CQbApiBase> Instance();

    /// Tries to make the layer ready if it is not.
    void AddReference();
    /// The last one releases the module or ends the connection.
    void DropReference();
    /// The same at unload, whatever references are left.
    void Abandon();

    /// Null unless the layer is ready. It stays valid for as long as the caller holds a reference.
    QbLink* Link() const { return m_link; }

    Answer<std::vector<QbChannelEntry>> QBGetAvailableChannel(NameMode mode, const wchar_t* name);
    Answer<CString> QBGetDeviceID(NameMode mode, const wchar_t* name);
    int QBOpenChannel(NameMode mode, const wchar_t* name, std::uint32_t channel);
    int QBSetOption(int handle, int option, std::span<std::uint8_t> value);
    void ResetDeviceIdData();

private:
    static constexpr int kNotInitialized = -1;

    bool UsesService() const { return m_link == &m_service; }
    void Initialize();
    void LoadLocalModule(CNestLog& log);
    void Destroy();
    int ReadChannelList(CNestLog& log, NameMode mode, const char* name);
    int ReadDeviceId(CNestLog& log, NameMode mode, const char* name);

    std::recursive_mutex m_lifetime; ///< Guards the next four.
    unsigned m_useCount = 0;
    CQbapiRpcIF m_service;
    CQbModule m_module;
    int m_hQbApi = kNotInitialized; ///< What QBInitialize answered.
    std::atomic<QbLink*> m_link = nullptr;

    // Each of these is taken before G_QbapiSection, and never together with the other.
    std::mutex m_CsQBGetAvailableChannel;
    std::vector<QbChannelEntry> m_channels;
    std::mutex m_CsQBGetDeviceID;
    CString m_strDeviceID;
};

} // namespace kelv
