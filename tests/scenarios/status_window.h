#pragma once

#include "kelv/status_window.h"
#include "standins/driver/driver_package.h"
#include "support/background.h"
#include "support/rig.h"

#include <cstdint>

namespace rig {

// A job as a host describes it to the library.
struct HostJob
{
    std::uint32_t jobId = 0;
    std::uint32_t spoolerId = 0;
    bool wantsProgress = true;
};

kelv::Bytes JobRecord(const HostJob& job);

// PrStartView of the built DLL, on this thread.
int StartView(const standin::DriverPackage& driver, int view = KELV_VIEW_DETAIL, kelv::ByteSpan jobRecord = {});

// The status windows of all processes, hidden ones included.
std::vector<HWND> StatusWindows();

// A status window that runs through the built DLL on a thread of its own, while the test plays the user and the
// printer. It makes the driver's monitoring periods one second, and is closed with this object.
class StatusWindow
{
public:
    explicit StatusWindow(const standin::DriverPackage& driver, int view = KELV_VIEW_DETAIL);
    StatusWindow(const standin::DriverPackage& driver, const HostJob& job, int view = KELV_VIEW_PROGRESS);
    ~StatusWindow();

    // Waits until the window is visible, and ends the case when it does not appear.
    HWND Handle() const;
    // Null while there is none, be it hidden or not.
    HWND Find() const;
    // Waits until a visible control, or the title, has the text.
    [[nodiscard]] testing::AssertionResult Shows(const CString& text) const;

    bool HasEnded() const { return m_call.IsDone(); }
    // WaitUntil for what only the open window can bring about, such as a reply to a command that it repeats: it fails
    // as soon as the window has ended, and says so, in place of waiting out the deadline.
    [[nodiscard]] testing::AssertionResult WaitWhileOpen(const std::function<bool()>& condition) const;
    // Both give the export's result. Join waits for the window to end by itself; Close presses its main button.
    int Join() { return m_call.Join(); }
    int Close();

private:
    StatusWindow(const standin::DriverPackage& driver, int view, kelv::Bytes jobRecord);

    std::atomic<DWORD> m_threadId = 0;
    Background<int> m_call;
};

} // namespace rig
