#pragma once

#include "comm/qb_interface.h"

#include <span>
#include <vector>

namespace kelv {

class CNestLog;

/// A way to a printer: the communication module (CQbModule) or the
/// communication service (CQbapiRpcIF).
///
/// Results are the module's. Nothing is thrown and nothing is traced: an
/// exception in the module is QBER_EXCEPTION and a service that cannot be
/// reached is QBER_FAILED. A read with an empty buffer asks for the size;
/// `size` is output only.
class QbLink
{
public:
    virtual int GetAvailableChannel(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size) = 0;
    virtual int GetDeviceID(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size) = 0;
    virtual int OpenChannel(NameMode mode, const char* name, std::uint32_t channel) = 0;
    virtual int CloseChannel(int handle) = 0;
    virtual int Send(int handle, std::span<const std::uint8_t> bytes) = 0;
    virtual int Receive(int handle, std::span<std::uint8_t> buffer, int& size, int timeoutMs) = 0;
    virtual int GetStatus(int handle, std::span<std::uint8_t> buffer, int& size) = 0;
    virtual int ReceiveCancel(int handle) = 0;

protected:
    ~QbLink() = default;
};

/// Traces "Exception Error : <call>" when `result` is QBER_EXCEPTION. Returns
/// `result`.
int TraceIfException(CNestLog& log, const wchar_t* call, int result);

/// No printer says this much at once; a size beyond it is not allocated.
inline constexpr int kMaxQbReadSize = 16 * 1024 * 1024;

constexpr bool IsUsableReadSize(int size)
{
    return size > 0 && size <= kMaxQbReadSize;
}

/// The first `count` records of a channel list, or as many as `bytes` holds.
std::vector<QbChannelEntry> ParseChannelList(std::span<const std::uint8_t> bytes, int count);

} // namespace kelv
