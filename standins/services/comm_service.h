// The communication service of the computer that shares the simulated printer: a real RPC server, in a process of its
// own, over the printer's communication module.
#pragma once

#include "standins/services/server_process.h"

namespace standin {

/// The driver's "KELVSRV_QBINTERNALNAME".
inline constexpr wchar_t kCommServiceEntry[] = L"KelvCommService";

struct CommServiceOptions
{
    int platform = 2;
    int majorVersion = 5;
    int minorVersion = 0;
    /// Not 0: every connection is refused with this answer.
    int refusal = 0;
    /// Also serve local RPC, for a printer named "\\.\share". The endpoint mapper takes a moment to start.
    bool localRpc = false;
};

/// Runs the service for as long as it lives. The constructor returns when the service listens, or throws.
class CommService : public ServerProcess
{
public:
    explicit CommService(const CommServiceOptions& options = {});

    int OpenConnections() const;
};

} // namespace standin
