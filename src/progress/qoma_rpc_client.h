#pragma once

#include "comm/rpc_binding.h"
#include "platform/guard.h"
#include "platform/handles.h"

namespace kelv {

// One connection to the print-monitor service.
class CQomaRpcClient : Pinned
{
public:
    ~CQomaRpcClient();

    // No server is this computer, and no pipe name the one of the endpoint.
    bool Bind(const CString& server, const CString& pipeName, const CString& endpoint);
    bool Unbind() { return m_binding.Disconnect(); }

    // Has the service load the interface library for a printer, which opens the context of all other calls.
    bool Load(const CString& printerName, const CString& libraryName);

    // Calls a procedure of qoma_rpc.idl on the context. 0 without one, and after any RPC failure.
    template <typename Procedure, typename... Arguments>
    auto Call(Procedure procedure, Arguments... arguments)
    {
        return GuardForeignCall(0, [&] { return m_context ? procedure(&m_context, arguments...) : 0; });
    }

private:
    CRpcBinding m_binding;
    void* m_context = nullptr;
};

} // namespace kelv
