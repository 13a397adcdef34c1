#include "platform/files.h"
#include "platform/programs.h"
#include "standins/services/comm_service_state.h"

#include <stdexcept>

namespace standin {

using namespace comm_service;

CommService::CommService(const CommServiceOptions& options)
{
    State().Clear();
    State().SetData(kOptions, kelv::BytesOf(options));

    const kelv::UniqueHandle listening(CreateEventW(nullptr, FALSE, FALSE, kListeningEvent));
    m_process = kelv::StartProgram(kelv::CommandLine(kelv::JoinPath(BinFolder(), L"comm_service.exe")));
    const HANDLE outcomes[] = {listening.Get(), m_process.Get()};
    if (!m_process || WaitForMultipleObjects(ARRAYSIZE(outcomes), outcomes, FALSE, INFINITE) != WAIT_OBJECT_0)
        throw std::runtime_error("the communication service did not start");
}

void CommService::Kill()
{
    TerminateProcess(m_process.Get(), 0);
    WaitForSingleObject(m_process.Get(), INFINITE);
}

int CommService::OpenConnections() const
{
    return State().Number(kConnections);
}

} // namespace standin
