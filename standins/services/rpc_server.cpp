#include "standins/services/rpc_server.h"

#include "platform/cstring.h"
#include "standins/services/server_process.h"

#include <rpcndr.h>

#include <cstdlib>

namespace standin {
namespace {

bool UseEndpoint(const wchar_t* protocol, const kelv::CString& endpoint)
{
    const auto text = [](const wchar_t* value) { return reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(value)); };
    return RpcServerUseProtseqEpW(text(protocol), RPC_C_PROTSEQ_MAX_REQS_DEFAULT, text(endpoint), nullptr) == RPC_S_OK;
}

bool ServeLocalRpc(RPC_IF_HANDLE served, const wchar_t* entry)
{
    RPC_BINDING_VECTOR* bindings = nullptr;
    if (!UseEndpoint(L"ncalrpc", entry) || RpcServerInqBindings(&bindings) != RPC_S_OK)
        return false;
    const RPC_STATUS status = RpcEpRegisterW(served, bindings, nullptr, nullptr);
    RpcBindingVectorFree(&bindings);
    return status == RPC_S_OK;
}

} // namespace

int RunRpcServer(RPC_IF_HANDLE served, std::initializer_list<const wchar_t*> entries, bool localRpc)
{
    if (RpcServerRegisterIf(served, nullptr, nullptr) != RPC_S_OK ||
        (localRpc && !ServeLocalRpc(served, *entries.begin())))
        return EXIT_FAILURE;
    for (const wchar_t* entry : entries) {
        if (!UseEndpoint(L"ncacn_np", kelv::CString(L"\\pipe\\") + entry))
            return EXIT_FAILURE;
    }
    if (RpcServerListen(1, RPC_C_LISTEN_MAX_CALLS_DEFAULT, TRUE) != RPC_S_OK)
        return EXIT_FAILURE;

    SetEvent(kelv::UniqueHandle(OpenEventW(EVENT_MODIFY_STATE, FALSE, kServerListeningEvent)).Get());
    return RpcMgmtWaitServerListen() == RPC_S_OK ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace standin

void* __RPC_USER MIDL_user_allocate(size_t size)
{
    return std::malloc(size);
}

void __RPC_USER MIDL_user_free(void* memory)
{
    std::free(memory);
}
