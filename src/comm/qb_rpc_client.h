#pragma once

#include "comm/qb_link.h"
#include "platform/cstring.h"

#include <memory>

namespace kelv {

/// The client of the communication service on the computer that shares a
/// printer.
///
/// The Ptp* operations answer what the service's module answered, or
/// QBER_FAILED without a connection and after any RPC failure. They may be
/// called on several threads at once; PtpInitialize and PtpDestroy must not
/// overlap with them.
class CQbapiRpcIF final : public QbLink
{
public:
    CQbapiRpcIF();
    ~CQbapiRpcIF();
    CQbapiRpcIF(const CQbapiRpcIF&) = delete;
    CQbapiRpcIF& operator=(const CQbapiRpcIF&) = delete;

    /// 0 when connected; QBER_FAILED when the printer is not another computer's
    /// or its service cannot be used; else the service's refusal. Starts nest:
    /// one on a live connection shares it, and needs a PtpDestroy of its own.
    int PtpInitialize(const CString& printerName, const CString& driverName);
    /// Ends one start, and with the last one the connection. The service's
    /// answer, QBER_FAILED without a connection.
    int PtpDestroy();
    bool IsConnected() const { return m_connection != nullptr; }

    int PtpQBGetAvailableChannel(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size);
    int PtpQBGetDeviceID(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size);
    int PtpQBOpenChannel(NameMode mode, const char* name, std::uint32_t channel);
    int PtpQBCloseChannel(int handle);
    int PtpQBSend(int handle, std::span<const std::uint8_t> bytes);
    int PtpQBReceive(int handle, std::span<std::uint8_t> buffer, int& size, int timeoutMs);
    int PtpQBGetStatus(int handle, std::span<std::uint8_t> buffer, int& size);
    int PtpQBReceiveCancel(int handle);

private:
    struct Connection;

    static bool CompareVersion(Connection& connection);
    static int InitializeSub(Connection& connection, const CString& printerName, const CString& driverName);
    template <class Call>
    int Forward(const wchar_t* procedure, Call call);

    int GetAvailableChannel(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size) override
    {
        return PtpQBGetAvailableChannel(mode, name, buffer, size);
    }
    int GetDeviceID(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size) override
    {
        return PtpQBGetDeviceID(mode, name, buffer, size);
    }
    int OpenChannel(NameMode mode, const char* name, std::uint32_t channel) override
    {
        return PtpQBOpenChannel(mode, name, channel);
    }
    int CloseChannel(int handle) override { return PtpQBCloseChannel(handle); }
    int Send(int handle, std::span<const std::uint8_t> bytes) override { return PtpQBSend(handle, bytes); }
    int Receive(int handle, std::span<std::uint8_t> buffer, int& size, int timeoutMs) override
    {
        return PtpQBReceive(handle, buffer, size, timeoutMs);
    }
    int GetStatus(int handle, std::span<std::uint8_t> buffer, int& size) override
    {
        return PtpQBGetStatus(handle, buffer, size);
    }
    int ReceiveCancel(int handle) override { return PtpQBReceiveCancel(handle); }

    std::unique_ptr<Connection> m_connection;
    int m_starts = 0;
};

} // namespace kelv
