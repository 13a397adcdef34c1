#include "standins/services/comm_service_state.h"

namespace standin {

using namespace comm_service;

CommService::CommService(const CommServiceOptions& options)
{
    State().Clear();
    State().SetData(kOptions, kelv::BytesOf(options));
    Start(L"comm_service.exe");
}

int CommService::OpenConnections() const
{
    return State().Number(kConnections);
}

} // namespace standin
