#pragma once

#include "platform/cstring.h"
#include "platform/sync.h"

#include <optional>

namespace kelv {

// Keeps a second BRS run away, in any process. What these functions make does so for as long as it is kept.
class CBRSMultiExec
{
public:
    // The mutex's name, and the same with the device's serial masked, for the trace.
    struct MutexName
    {
        CString name;
        CString traced;
    };
    static MutexName GuardName(const CString& qualifier, const CString& serial);
    // Whether the mutex exists.
    static bool MultiExecCheckByMutex(const MutexName& name);
    // Nothing when it exists already, or cannot be made.
    static std::optional<InstanceMarker> CreateMutex(const MutexName& name);

    // The same for one printer of this session, by a section of shared memory that holds the number 1.
    static UniqueHandle CreateSharedMemory(const CString& printerName, bool useNamespace);
    static UniqueHandle CreateSharedMemoryForOs(const CString& printerName);
};

} // namespace kelv
