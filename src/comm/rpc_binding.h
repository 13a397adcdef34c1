#pragma once

#include "platform/cstring.h"

#include <rpc.h>

namespace kelv {

/// Whether `name` is this computer's, in any letter case.
bool IsThisComputer(const CString& name);

/// Owns the binding to one of the driver's services. Binding sends nothing: the first call finds out whether the
/// service is there. Each operation leaves its RPC status as the thread's last error.
class CRpcBinding
{
public:
    CRpcBinding() = default;
    ~CRpcBinding() { Disconnect(); }
    CRpcBinding(const CRpcBinding&) = delete;
    CRpcBinding& operator=(const CRpcBinding&) = delete;

    /// Binds to a named pipe of `server`. For this computer (its exact name, or one that begins with ".") it binds by
    /// local RPC instead, and the endpoint mapper finds the service.
    bool Connect(const CString& server, const CString& pipeName);
    /// True also when there was no binding.
    bool Disconnect();

    RPC_BINDING_HANDLE Get() const { return m_handle; }

private:
    RPC_BINDING_HANDLE m_handle = nullptr;
};

} // namespace kelv
