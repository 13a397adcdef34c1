/*
 * Keeps an RPC binding and the context handle of one session with the service. Bind comes first,
 * then Load lets the service fill the context, without which Call gives 0.
 */
#include "progress/qoma_rpc_client.h"

#include "platform/format.h"
#include "qoma_rpc.h"

namespace kelv {

CQomaRpcClient::~CQomaRpcClient()
{
    // A context that the service did not close would keep its pipe open.
    if (m_context)
        TryForeignCall([this] { RpcSsDestroyClientContext(&m_context); });
}

bool CQomaRpcClient::Bind(const CString& server, const CString& pipeName, const CString& endpoint)
{
    // The length is checked before connecting, so an endpoint that is too long fails even when a
    // pipe name is given.
    const CString endpointPipe = FormatText(L"\\pipe\\%s", endpoint);
    return endpointPipe.GetLength() < MAX_PATH &&
           m_binding.Connect(server.IsEmpty() ? CString(L".") : server, pipeName.IsEmpty() ? endpointPipe : pipeName);
}

bool CQomaRpcClient::Load(const CString& printerName, const CString& libraryName)
{
    if (printerName.IsEmpty() || libraryName.IsEmpty())
        return false;
    return GuardForeignCall(false, [&] {
        return QOMA_RPC_Load(m_binding.Get(), &m_context, printerName.GetString(), libraryName.GetString()) != 0;
    });
}

} // namespace kelv
