#pragma once

#include "platform/handles.h"

namespace standin {

/// A server sets this event when it listens.
inline constexpr wchar_t kServerListeningEvent[] = L"KelvStandInServerListening";

/// Runs a server program of the bin folder for as long as it lives.
class ServerProcess : kelv::Pinned
{
public:
    ServerProcess() = default;
    explicit ServerProcess(const wchar_t* program) { Start(program); }
    ~ServerProcess() { Kill(); }

    /// Returns when the server listens, or throws.
    void Start(const wchar_t* program);
    void Kill();

private:
    kelv::UniqueHandle m_process;
};

} // namespace standin
