/*
 * Prepares and starts a mode dialog's status reader, and finds the status stored for a printer.
 */
#include "modes/mode_polling.h"

#include "alerts/alert_periods.h"
#include "common/trace_log.h"

namespace kelv {

bool StartModePolling(CDetailQbStatus& reader, StatusConsumer consumer, HWND receiver)
{
    // The periods and the consumer are set first, so the thread has both from its start.
    GivePeriods(reader, ReadDriverImagePeriods());
    reader.SetConsumer(consumer);
    return reader.StartStatusThread(receiver);
}

std::optional<StoredStatus> ReadStoredStatus(const CString& printerName, const CString& portName, const CNestLog& log)
{
    const auto key = FindTargetKey(printerName, portName);
    if (!key)
        return std::nullopt;
    log.Write(L"CommonReg : %s\n", *key);
    return GetStatusFromReg(*key);
}

} // namespace kelv
