#pragma once

#include "status/printer_status.h"

#include <optional>

namespace kelv {

class CNestLog;

// What one tick of the host's timer came to.
struct StatusPoll
{
    enum class Result { Failed = -1, NoData = 0, Delivered = 1 };

    Result result = Result::Delivered;
    bool popUp = false;
    bool playSound = false;
    // These two are set only by a reply of the printer.
    PrintingState printing = PrintingState::Unknown;
    StatusNumber realStatus = StatusNumber::None;
    std::optional<SimpleStatus> simpleStatus{};
};

// Reads a status on the run's channel and leaves it in the printer's key for the status window. A printer that cannot
// be read gives an error status: a confirmation error when `enableGetStatusErr` is above 0, else a communication
// error. The trace shows `enableGetStatusErr` as the host gave it. Nothing when there is no run, or the communication
// layer is not ready.
std::optional<StatusPoll> PollStatus(const CNestLog& log, int enableGetStatusErr);

} // namespace kelv
