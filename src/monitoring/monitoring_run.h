// A host's monitoring run of the process's printer, from its start to its end. All of it is called from one thread.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <cstdint>
#include <optional>

namespace kelv {

class CNestLog;

// The state of the run, which the application object holds while there is one.
struct MonitorBuffer
{
    std::uint32_t dwStatusChannelNo = 0;
    std::uint16_t wChannelMode = 0;
    int dwStatusChannelHandle = 0;
    HWND hMonWnd = nullptr;

    bool HasChannel() const { return dwStatusChannelNo != 0 && dwStatusChannelHandle != 0; }
};

// The run, if there is one and its printer is known. Otherwise null, with a trace line in the name of `caller`.
MonitorBuffer* CurrentRun(const CNestLog& log, const wchar_t* caller);

// Keeps the communication layer up until EndRun and, if the printer is known, makes the run unless it exists.
bool StartRun(const CNestLog& log, HWND monitorWindow);
// False, with nothing done, when the communication layer is not ready.
bool EndRun();

struct OpenedStatusChannel
{
    std::uint32_t number = 0; // Set once a channel is chosen, even if it does not open.
    bool isOpen = false;
};
// Opens the printer's best status channel in place of the run's. A failure leaves the run as it was.
OpenedStatusChannel OpenStatusChannel(const CNestLog& log);

enum class ModelMatch { Unknown = 0, Same = 1, Other = 2 };
// Compares the model in the printer's device ID with the run's, and notes in the printer's key whether it has the
// genuine-ink commands.
ModelMatch CheckMonitoredModel(const CNestLog& log);

struct PollingPeriod
{
    bool isNetwork = false;
    std::optional<std::uint32_t> period{};
};
// Nothing when there is no run, or the kind of connection cannot be told. `channel` tells it while none is open.
std::optional<PollingPeriod> GetPollingPeriod(const CNestLog& log, std::uint32_t channel);

} // namespace kelv
