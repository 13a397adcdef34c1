/*
 * Carries the module's calls by RPC to the communication service on the computer that shares the
 * printer. PtpInitialize finds the server and its pipe, checks the service's version and opens a
 * context there; the connection is kept only when all of that succeeds. The channel calls then go
 * through Forward, which supplies the context, and CallService, which guards and logs the remote
 * call. Starts are counted, so the context is released by the PtpDestroy that matches the last of
 * them, or by the destructor.
 */
#include "comm/qb_rpc_client.h"

#include "comm/rpc_binding.h"
#include "common/side_logs.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "platform/format.h"
#include "platform/guard.h"
#include "qbapi_rpc.h"

#include <versionhelpers.h>

#include <atomic>
#include <optional>
#include <string_view>

namespace kelv {
namespace {

// The service does not report its system's version but this one, which stands for the version of the protocol.
constexpr int kServicePlatform = VER_PLATFORM_WIN32_NT;
constexpr int kServiceMajorVersion = 5;
constexpr int kServiceMinorVersion = 0;

/// "server" of "\\server\share"; empty for any other name.
CString ServerOf(std::wstring_view printerName)
{
    constexpr std::wstring_view kPrefix = L"\\\\";
    if (!printerName.starts_with(kPrefix))
        return {};
    printerName.remove_prefix(kPrefix.size());
    const auto length = printerName.find(L'\\');
    // A name without a second separator gives npos, which fails the length test just as an
    // overlong server name does. So "\\PC1\Ink" gives "PC1", while "\\PC1" alone gives an empty
    // string.
    return length < MAX_PATH ? CString(printerName.substr(0, length)) : CString();
}

/// Makes one remote call between its log lines.
template <class Call>
int CallService(const wchar_t* procedure, Call call, const wchar_t* nameInError = nullptr)
{
    RpcLogWriteLine(FormatText(L"Enter %s", procedure));
    // The optional tells a call that returned from one that raised an exception. A service answer
    // of -1 is therefore logged as "Leave" and an exception as "Error", though the caller gets
    // QBER_FAILED for both.
    const auto result = GuardForeignCall(std::optional<int>(), [&] { return std::optional(static_cast<int>(call())); });
    if (result)
        RpcLogWriteLine(FormatText(L"Leave %s", procedure));
    else
        RpcLogWriteLine(FormatText(L"Error %s", nameInError ? nameInError : procedure));
    return result.value_or(QBER_FAILED);
}

/// The arguments of a read, as the stubs take them.
struct ReadArguments
{
    ReadArguments(std::span<std::uint8_t> buffer, int& size)
        : capacity(static_cast<int>(buffer.size())), data(buffer.empty() ? nullptr : buffer.data())
    {
        // The stubs take the capacity as an argument of its own and `size` as output. Setting it
        // here gives it a defined value even when the remote call is never made; it is then the
        // capacity, not a count of bytes read, so the result must be checked first.
        size = capacity;
    }

    int capacity;
    std::uint8_t* data;
};

void LogChannels(std::span<const std::uint8_t> list, int count)
{
    RpcLogWriteValue(L"Channel count", count);
    int index = 0;
    // The raw count is logged above, but the records come from what the buffer holds. A failed
    // call or a size query therefore logs its negative code and no channels.
    for (const QbChannelEntry& channel : ParseChannelList(list, count)) {
        RpcLogWriteValue(L"count", index++);
        RpcLogWriteValue(L"Channel", static_cast<int>(channel.number));
        RpcLogWriteValue(L"Mode", channel.mode);
        RpcLogWriteValue(L"CardInfo", channel.cardInfo);
    }
}

} // namespace

// One binding with the context opened over it. The destructor's body runs before the members are
// destroyed, so the context is given up while its binding still exists. It also serves the early
// returns of PtpInitialize, and a context that was never opened is skipped.
struct CQbapiRpcIF::Connection
{
    ~Connection()
    {
        // A context that the service did not close would keep its pipe open.
        if (m_lpQBAPI_Param)
            TryForeignCall([this] { RpcSsDestroyClientContext(&m_lpQBAPI_Param); });
    }

    CRpcBinding binding;
    QBAPI_CONTEXT m_lpQBAPI_Param = nullptr;
};

CQbapiRpcIF::CQbapiRpcIF()
{
    // Once on, the log stays on for the life of the process.
    static std::atomic<bool> isLogOn = false;
    // A failed RpcLogInit leaves the flag false, so the next object tries again.
    if (!isLogOn && RpcLogInit(LogFilePath(L"QBAPI_RPC_C.LOG")))
        isLogOn = true;
    RpcLogWriteLine(L"***** QBAPI_RPC_CLIENT START ******");
}

CQbapiRpcIF::~CQbapiRpcIF()
{
    // Puts the count where a single PtpDestroy ends the connection, however many starts were left
    // unmatched.
    m_starts = 1;
    PtpDestroy();
    RpcLogWriteLine(L"***** QBAPI_RPC_CLIENT END ******");
}

int CQbapiRpcIF::PtpInitialize(const CString& printerName, const CString& driverName)
{
    RpcLogWriteLine(L"CQbapiRpcIF::PtpInitialize");
    RpcLogWriteValue(L"*phInst", IsConnected());
    RpcLogWriteValue(L"*phQbapi", IsConnected() ? 0 : QBER_FAILED);
    // A further start joins the open connection without looking at the names passed, and needs a
    // PtpDestroy of its own.
    if (IsConnected()) {
        ++m_starts;
        return 0;
    }

    const CString server = ServerOf(printerName.View());
    RpcLogWriteString(L"csServerName", server);
    // A name without a server part, or one that names this computer, is refused before any remote
    // call. The caller has to reach such a printer another way.
    if (server.IsEmpty() || IsThisComputer(server))
        return QBER_FAILED;

    const CString entry = ReadDriverRegString(printerName, KelvDriverKey(driverName), L"KELVSRV_QBINTERNALNAME");
    if (entry.IsEmpty())
        return QBER_FAILED;
    // The driver setting holds only the last part of the pipe's name: a value of "abc" gives
    // "\pipe\abc".
    const CString pipeName = FormatText(L"\\pipe\\%s", entry);
    RpcLogWriteString(L"csEntry", pipeName);

    // Kept in a local until every step has succeeded. Each early return then destroys it, together
    // with any context already opened, and leaves m_connection as it was.
    auto connection = std::make_unique<Connection>();
    if (!connection->binding.Connect(server, pipeName)) {
        RpcLogWriteLine(L"Error m_lpRpcClient->Connect");
        return QBER_FAILED;
    }
    // Comes before InitializeSub so that no context is opened on a service with another protocol
    // version.
    if (!CompareVersion(*connection)) {
        RpcLogWriteLine(L"Illegal S/C version");
        return QBER_FAILED;
    }

    const int result = InitializeSub(*connection, printerName, driverName);
    const bool opened = connection->m_lpQBAPI_Param != nullptr;
    RpcLogWriteValue(L"m_lpQBAPI_Param", static_cast<int>(reinterpret_cast<INT_PTR>(connection->m_lpQBAPI_Param)));
    RpcLogWriteValue(L"*phInst", opened);
    RpcLogWriteValue(L"*phQbapi", result);
    if (result != 0)
        return result;
    // A success code without a context is still a failure, because Forward would refuse every call
    // on such a connection.
    if (!opened)
        return QBER_FAILED;

    m_connection = std::move(connection);
    m_starts = 1;
    return 0;
}

bool CQbapiRpcIF::CompareVersion(Connection& connection)
{
    RpcLogWriteLine(L"CQbapiRpcIF::CompareVersion");
    const bool clientSupported = IsWindowsXPOrGreater();
    RpcLogWriteLine(clientSupported ? L"Client OS is WinXP or Later" : L"Client OS is not supported");

    int platform = 0;
    int major = 0;
    int minor = 0;
    const int result = CallService(L"QBAPI_RPC_GetServerOsVer", [&] {
        return QBAPI_RPC_GetServerOsVer(connection.binding.Get(), &platform, &major, &minor);
    });
    // The three version values mean nothing after a failed call, so they are neither logged nor
    // compared.
    if (result < 0) {
        RpcLogWriteLine(L"Exit CQbapiRpcIF::CompareVersion(2)");
        return false;
    }

    RpcLogWriteValue(L"dwPlatformId(S)", platform);
    RpcLogWriteValue(L"dwMajorVersion(S)", major);
    RpcLogWriteValue(L"dwMinorVersion(S)", minor);
    // The match is exact, not a minimum: a service that reports 5.1 is refused like one that
    // reports 4.0.
    const bool usable = clientSupported && platform == kServicePlatform && major == kServiceMajorVersion &&
                        minor == kServiceMinorVersion;
    RpcLogWriteValue(L"Exit CQbapiRpcIF::CompareVersion(3) result", usable);
    return usable;
}

int CQbapiRpcIF::InitializeSub(Connection& connection, const CString& printerName, const CString& driverName)
{
    RpcLogWriteLine(L"CQbapiRpcIF::InitializeSub");
    // The stub stores the new context in the connection through its address. The result and the
    // context are judged separately by PtpInitialize.
    const auto open = [&] {
        return QBAPI_RPC_InitializeW(connection.binding.Get(), &connection.m_lpQBAPI_Param, printerName.GetString(),
                                     driverName.GetString(), kQbModuleSetting);
    };
    return CallService(L"QBAPI_RPC_InitializeW", open, L"QBAPI_RPC_Initialize(W)");
}

// Without an open context the answer is QBER_FAILED, with no remote call and no log line. The stub
// gets the context's address, not its value, which is the shape that QBAPI_RPC_Release has too, so
// it can be passed directly.
template <class Call>
int CQbapiRpcIF::Forward(const wchar_t* procedure, Call call)
{
    if (!m_connection || !m_connection->m_lpQBAPI_Param)
        return QBER_FAILED;
    return CallService(procedure, [&] { return call(&m_connection->m_lpQBAPI_Param); });
}

int CQbapiRpcIF::PtpDestroy()
{
    RpcLogWriteLine(L"CQbapiRpcIF::PtpDestroy");
    if (!IsConnected()) {
        RpcLogWriteLine(L"Before PtpInitialeze success(or After PtpDestroy)");
        return QBER_FAILED;
    }
    // After two starts, the first call here only lowers the count to 1 and returns 0; the second
    // releases the context.
    if (--m_starts > 0)
        return 0;

    // The release needs the connection, so it comes before the reset. The connection is dropped
    // even when the release fails, and a context still set is then given up by Connection's
    // destructor.
    const int result = Forward(L"QBAPI_RPC_Release", QBAPI_RPC_Release);
    m_connection.reset();
    return result;
}

int CQbapiRpcIF::PtpQBGetAvailableChannel(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size)
{
    const ReadArguments read(buffer, size);
    if (!name)
        return QBER_FAILED;
    // The result is a number of records when it succeeds, while `size` is in bytes.
    const int count = Forward(L"QBAPI_RPC_GetAvailableChannel", [&](QBAPI_CONTEXT* context) {
        return QBAPI_RPC_GetAvailableChannel(context, static_cast<int>(mode), name, read.capacity, read.data, &size);
    });
    LogChannels(buffer, count);
    return count;
}

int CQbapiRpcIF::PtpQBGetDeviceID(NameMode mode, const char* name, std::span<std::uint8_t> buffer, int& size)
{
    const ReadArguments read(buffer, size);
    if (!name)
        return QBER_FAILED;
    const int result = Forward(L"QBAPI_RPC_GetDeviceID", [&](QBAPI_CONTEXT* context) {
        return QBAPI_RPC_GetDeviceID(context, static_cast<int>(mode), name, read.capacity, read.data, &size);
    });
    RpcLogWriteValue(L"iRet", result);
    RpcLogWriteValue(L"*pSize", size);
    return result;
}

int CQbapiRpcIF::PtpQBOpenChannel(NameMode mode, const char* name, std::uint32_t channel)
{
    if (!name)
        return QBER_FAILED;
    return Forward(L"QBAPI_RPC_QBOpenChannel", [&](QBAPI_CONTEXT* context) {
        // The stub takes a signed channel number; the cast back from it keeps all 32 bits.
        return QBAPI_RPC_QBOpenChannel(context, static_cast<int>(mode), name, static_cast<int>(channel));
    });
}

int CQbapiRpcIF::PtpQBCloseChannel(int handle)
{
    return Forward(L"QBAPI_RPC_QBCloseChannel",
                   [&](QBAPI_CONTEXT* context) { return QBAPI_RPC_QBCloseChannel(context, handle); });
}

int CQbapiRpcIF::PtpQBSend(int handle, std::span<const std::uint8_t> bytes)
{
    return Forward(L"QBAPI_RPC_QBSend", [&](QBAPI_CONTEXT* context) {
        // The length goes before the bytes here, the reverse of the module's QBSend.
        return QBAPI_RPC_QBSend(context, handle, static_cast<int>(bytes.size()), bytes.data());
    });
}

int CQbapiRpcIF::PtpQBReceive(int handle, std::span<std::uint8_t> buffer, int& size, int timeoutMs)
{
    const ReadArguments read(buffer, size);
    return Forward(L"QBAPI_RPC_QBReceive", [&](QBAPI_CONTEXT* context) {
        return QBAPI_RPC_QBReceive(context, handle, read.capacity, read.data, &size, timeoutMs);
    });
}

int CQbapiRpcIF::PtpQBGetStatus(int handle, std::span<std::uint8_t> buffer, int& size)
{
    const ReadArguments read(buffer, size);
    return Forward(L"QBAPI_RPC_QBGetStatus", [&](QBAPI_CONTEXT* context) {
        return QBAPI_RPC_QBGetStatus(context, handle, read.capacity, read.data, &size);
    });
}

int CQbapiRpcIF::PtpQBReceiveCancel(int handle)
{
    return Forward(L"QBAPI_RPC_QBReceiveCancel",
                   [&](QBAPI_CONTEXT* context) { return QBAPI_RPC_QBReceiveCancel(context, handle); });
}

} // namespace kelv
