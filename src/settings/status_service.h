#pragma once

#include "driverinfo/install_paths.h"

namespace kelv {

// One of the two Windows services through which other computers watch a shared printer. It is installed exactly while
// the status agent runs, by its own program, which is first copied out of the driver's folder.
class StatusService
{
public:
    enum class Kind { PrintMonitor, Communication };
    enum class State { NoManager = -2, NotInstalled = -1, Unknown = 0, Stopped = 1, Running = 2 };

    StatusService(Kind kind, const PrinterNames& names);

    [[nodiscard]] State Check() const;

    // Start the program and do not wait for it. False when it is unreadable, or cannot be copied or started.
    bool Install() const;
    bool Remove() const;

    // Whether the driver has a program, and the copy is missing or was written earlier.
    [[nodiscard]] bool IsUpdateNeeded() const;
    // Replaces such a copy, after waiting up to ten seconds for the service to go.
    bool Update() const;

private:
    bool CanBeSet() const;
    bool CopyProgram() const;

    Kind m_kind;
    CString m_name;
    CString m_source;
    CString m_destination;
};

} // namespace kelv
