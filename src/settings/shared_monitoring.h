#pragma once

#include "driverinfo/install_paths.h"

#include <windows.h>

namespace kelv {

// Whether other computers can watch this one's shared printers: the status agent, and the two services that go with it.
class SharedMonitoring
{
public:
    // Questions and the wait dialog come from `resources` and belong to `owner`.
    SharedMonitoring(const PrinterNames& names, HINSTANCE resources, HWND owner);

    [[nodiscard]] bool IsOn() const;

    // Brings the services in step with the agent, where the printer can be shared at all. True when the user may
    // switch.
    bool SetupSharedCheck(bool isSmartType) const;

    void Switch(bool on) const;

    // Whether the oldest communication module has the IPX protocol to work with.
    [[nodiscard]] bool IsNwLinkInstalled() const;

private:
    bool IsEnableSharedCheck() const;
    void SetSAgent7(bool on) const;
    bool AskForFirewallException() const;
    bool JudRtlReading() const;

    PrinterNames m_names;
    HINSTANCE m_resources;
    HWND m_owner;
};

} // namespace kelv
