#include "standins/services/server_process.h"

#include "platform/files.h"
#include "platform/programs.h"
#include "standins/state/store.h"

#include <stdexcept>

namespace standin {

void ServerProcess::Start(const wchar_t* program)
{
    const kelv::UniqueHandle listening(CreateEventW(nullptr, FALSE, FALSE, kServerListeningEvent));
    m_process = kelv::StartProgram(kelv::CommandLine(kelv::JoinPath(BinFolder(), program)));
    const HANDLE outcomes[] = {listening.Get(), m_process.Get()};
    if (!m_process || WaitForMultipleObjects(ARRAYSIZE(outcomes), outcomes, FALSE, INFINITE) != WAIT_OBJECT_0)
        throw std::runtime_error("a stand-in service did not start");
}

void ServerProcess::Kill()
{
    TerminateProcess(m_process.Get(), 0);
    WaitForSingleObject(m_process.Get(), INFINITE);
}

} // namespace standin
