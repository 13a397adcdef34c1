#include "comm/rpc_binding.h"

#include <rpcndr.h>

#include <cstdlib>

namespace kelv {
namespace {

const CString& ComputerName()
{
    static const CString name = [] {
        wchar_t text[MAX_COMPUTERNAME_LENGTH + 1] = {};
        DWORD length = ARRAYSIZE(text);
        return GetComputerNameW(text, &length) ? CString(text) : CString();
    }();
    return name;
}

RPC_WSTR RpcText(const wchar_t* text)
{
    return reinterpret_cast<RPC_WSTR>(const_cast<wchar_t*>(text));
}

bool Succeeded(RPC_STATUS status)
{
    SetLastError(static_cast<DWORD>(status));
    return status == RPC_S_OK;
}

} // namespace

bool IsThisComputer(const CString& name)
{
    return name.EqualsNoCase(ComputerName());
}

bool CRpcBinding::Connect(const CString& server, const CString& pipeName)
{
    Disconnect();
    if (pipeName.GetLength() >= MAX_PATH)
        return Succeeded(RPC_S_INVALID_ENDPOINT_FORMAT);

    const bool local = server.GetAt(0) == L'.' || server == ComputerName();
    RPC_WSTR text = nullptr;
    RPC_STATUS status = local ? RpcStringBindingComposeW(nullptr, RpcText(L"ncalrpc"), nullptr, nullptr, nullptr, &text)
                              : RpcStringBindingComposeW(nullptr, RpcText(L"ncacn_np"), RpcText(server.GetString()),
                                                         RpcText(pipeName.GetString()), nullptr, &text);
    if (status == RPC_S_OK) {
        status = RpcBindingFromStringBindingW(text, &m_handle);
        RpcStringFreeW(&text);
    }
    return Succeeded(status);
}

bool CRpcBinding::Disconnect()
{
    return !m_handle || Succeeded(RpcBindingFree(&m_handle));
}

} // namespace kelv

// The allocator of every generated stub in the library.
void* __RPC_USER MIDL_user_allocate(size_t size)
{
    return std::malloc(size);
}

void __RPC_USER MIDL_user_free(void* memory)
{
    std::free(memory);
}
