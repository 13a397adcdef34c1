#pragma once

#include <windows.h>

#include <chrono>
#include <optional>

namespace kelv {

class CNestLog;
struct QO_PRINTER_STATUS;

// Decides, for the status window, whether a notice is due, and has the separate monitor program show it.
class PrintNotices
{
public:
    // False for a message that is not about a notice. `record` is that of the window's current status.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, const QO_PRINTER_STATUS& record);

private:
    void OnPrintNotify(const QO_PRINTER_STATUS& record);
    void NotifyByInkLevel(const QO_PRINTER_STATUS& record, const CNestLog& log);
    void NotifyByCounter(const QO_PRINTER_STATUS& record, const CNestLog& log);
    bool HasJustNotified() const;

    std::optional<std::chrono::steady_clock::time_point> m_tLastPrintNotify;
};

} // namespace kelv
