#include "comm/qb_api.h"

#include "comm/qb_api_base.h"
#include "common/trace_log.h"

#include <cwchar>

namespace kelv {
namespace {

constexpr int kReceiveTimeoutMs = 5000;

/// `scope` is "CQbApi::" and the name of the module's function.
template <class Operation>
int OnChannel(const CQbApiBase& layer, const wchar_t* scope, Operation operation)
{
    CNestLog log(scope);
    QbLink* const link = layer.Link();
    const wchar_t* const separator = std::wcsrchr(scope, L':');
    return link ? TraceIfException(log, separator ? separator + 1 : scope, operation(*link)) : QBER_FAILED;
}

} // namespace

CQbApi::CQbApi() : m_pQbApiBase(CQbApiBase::Instance())
{
    Layer().AddReference();
}

CQbApi::~CQbApi()
{
    Layer().DropReference();
}

bool CQbApi::IsEnabled() const
{
    return Layer().Link() != nullptr;
}

int CQbApi::QBGetAvailableChannel(NameMode mode, const wchar_t* name)
{
    if (!name)
        return m_lastError = QBER_NONAME;
    auto [count, channels] = Layer().QBGetAvailableChannel(mode, name);
    m_channels = std::move(channels);
    return m_lastError = count;
}

CString CQbApi::QBGetDeviceID(NameMode mode, const wchar_t* name)
{
    CNestLog log(L"CQbApi::QBGetDeviceID");
    const auto [result, deviceId] = Layer().QBGetDeviceID(mode, name);
    m_lastError = result;
    log.Write(L"m_strDeviceID=[%s]\n", deviceId);
    return deviceId;
}

void CQbApi::ResetDeviceIdData()
{
    Layer().ResetDeviceIdData();
}

int CQbApi::QBOpenChannel(NameMode mode, const wchar_t* name, std::uint32_t channel)
{
    return m_lastError = Layer().QBOpenChannel(mode, name, channel);
}

int CQbApi::QBCloseChannel(int handle)
{
    return OnChannel(Layer(), L"CQbApi::QBCloseChannel", [&](QbLink& link) { return link.CloseChannel(handle); });
}

int CQbApi::QBSend(int handle, std::span<const std::uint8_t> bytes)
{
    return OnChannel(Layer(), L"CQbApi::QBSend", [&](QbLink& link) { return link.Send(handle, bytes); });
}

int CQbApi::QBReceive(int handle, std::span<std::uint8_t> buffer, int& size)
{
    size = 0;
    return OnChannel(Layer(), L"CQbApi::QBReceive",
                     [&](QbLink& link) { return link.Receive(handle, buffer, size, kReceiveTimeoutMs); });
}

int CQbApi::QBGetStatus(int handle, std::span<std::uint8_t> buffer, int& size)
{
    size = 0;
    return OnChannel(Layer(), L"CQbApi::QBGetStatus",
                     [&](QbLink& link) { return link.GetStatus(handle, buffer, size); });
}

int CQbApi::QBReceiveCancel(int handle)
{
    return OnChannel(Layer(), L"CQbApi::QBReceiveCancel", [&](QbLink& link) { return link.ReceiveCancel(handle); });
}

} // namespace kelv
