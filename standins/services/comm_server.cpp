// The program of the communication service. Each connection is one initialisation of the module.
#include "comm/qb_interface.h"
#include "platform/files.h"
#include "platform/module.h"
#include "qbapi_rpc.h"
#include "standins/printer/printer.h"
#include "standins/services/comm_service_state.h"
#include "standins/services/rpc_server.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace standin;
using namespace standin::comm_service;

namespace {

CommServiceOptions g_options;
kelv::QbEntryPoints g_module;

bool FindEntries(HMODULE module)
{
    using kelv::FindEntry;
    return FindEntry(module, "QBInitialize", g_module.QBInitialize) &&
           FindEntry(module, "QBRelease", g_module.QBRelease) &&
           FindEntry(module, "QBGetDeviceID", g_module.QBGetDeviceID) &&
           FindEntry(module, "QBGetAvailableChannel", g_module.QBGetAvailableChannel) &&
           FindEntry(module, "QBOpenChannel", g_module.QBOpenChannel) &&
           FindEntry(module, "QBCloseChannel", g_module.QBCloseChannel) &&
           FindEntry(module, "QBReceiveCancel", g_module.QBReceiveCancel) &&
           FindEntry(module, "QBGetStatus", g_module.QBGetStatus) &&
           FindEntry(module, "QBReceive", g_module.QBReceive) && FindEntry(module, "QBSend", g_module.QBSend);
}

/// The module believes `*size`; only `bufferSize` says how much room the run time has made.
template <class Read>
int ReadWithin(int bufferSize, int* size, Read read)
{
    if (!size)
        return kelv::QBER_FAILED;
    *size = std::min(*size, bufferSize);
    return read();
}

} // namespace

__int3264 Serve_QBAPI_RPC_GetServerOsVer(handle_t, int* platformId, int* majorVersion, int* minorVersion)
{
    if (!platformId || !majorVersion || !minorVersion)
        return kelv::QBER_FAILED;
    *platformId = g_options.platform;
    *majorVersion = g_options.majorVersion;
    *minorVersion = g_options.minorVersion;
    return 0;
}

__int3264 Serve_QBAPI_RPC_InitializeW(handle_t, QBAPI_CONTEXT* context, const wchar_t*, const wchar_t*, const wchar_t*)
{
    *context = nullptr;
    const int result = g_options.refusal != 0 ? g_options.refusal : g_module.QBInitialize();
    if (result == 0) {
        *context = &g_module;
        State().Add(kConnections);
    }
    return result;
}

__int3264 Serve_QBAPI_RPC_Release(QBAPI_CONTEXT* context)
{
    *context = nullptr;
    State().Add(kConnections, -1);
    return g_module.QBRelease();
}

void __RPC_USER QBAPI_CONTEXT_rundown(QBAPI_CONTEXT context)
{
    Serve_QBAPI_RPC_Release(&context);
}

__int3264 Serve_QBAPI_RPC_GetAvailableChannel(QBAPI_CONTEXT*, int nameMode, const char* name, int bufferSize,
                                              byte* buffer, int* size)
{
    return ReadWithin(bufferSize, size, [&] { return g_module.QBGetAvailableChannel(nameMode, name, buffer, size); });
}

__int3264 Serve_QBAPI_RPC_GetDeviceID(QBAPI_CONTEXT*, int nameMode, const char* name, int bufferSize, byte* buffer,
                                      int* size)
{
    return ReadWithin(bufferSize, size, [&] { return g_module.QBGetDeviceID(nameMode, name, buffer, size); });
}

__int3264 Serve_QBAPI_RPC_QBOpenChannel(QBAPI_CONTEXT*, int nameMode, const char* name, int channel)
{
    return g_module.QBOpenChannel(nameMode, name, static_cast<std::uint32_t>(channel));
}

__int3264 Serve_QBAPI_RPC_QBCloseChannel(QBAPI_CONTEXT*, int channelHandle)
{
    return g_module.QBCloseChannel(channelHandle);
}

__int3264 Serve_QBAPI_RPC_QBSend(QBAPI_CONTEXT*, int channelHandle, int length, const byte* bytes)
{
    return g_module.QBSend(channelHandle, bytes, length);
}

__int3264 Serve_QBAPI_RPC_QBReceive(QBAPI_CONTEXT*, int channelHandle, int bufferSize, byte* buffer, int* size,
                                    int timeoutMs)
{
    return ReadWithin(bufferSize, size, [&] { return g_module.QBReceive(channelHandle, buffer, size, timeoutMs); });
}

__int3264 Serve_QBAPI_RPC_QBGetStatus(QBAPI_CONTEXT*, int channelHandle, int bufferSize, byte* buffer, int* size)
{
    return ReadWithin(bufferSize, size, [&] { return g_module.QBGetStatus(channelHandle, buffer, size); });
}

__int3264 Serve_QBAPI_RPC_QBReceiveCancel(QBAPI_CONTEXT*, int channelHandle)
{
    return g_module.QBReceiveCancel(channelHandle);
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int)
{
    if (const Bytes options = State().Data(kOptions); options.size() == sizeof(g_options))
        std::memcpy(&g_options, options.data(), sizeof(g_options));

    const kelv::UniqueModule module = kelv::LoadModule(kelv::JoinPath(BinFolder(), printer::kModuleFile));
    if (!FindEntries(module.Get()))
        return EXIT_FAILURE;
    return RunRpcServer(Serve_QbapiRpcInterface_v1_0_s_ifspec, {kCommServiceEntry}, g_options.localRpc);
}
