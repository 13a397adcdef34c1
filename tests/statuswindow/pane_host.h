#pragma once

#include "app/resource_module.h"
#include "progress/progress_info.h"
#include "standins/printer/status_reply.h"
#include "status/printer_status.h"
#include "statuswindow/dialog_view.h"
#include "support/layout.h"

#include <memory>

namespace kelv {

// The status window's template and pane container without the controller, on the test's own thread. It serves the
// printer for the rest of the process, so change the driver's profile and XML data first.
class PaneHost : Pinned
{
public:
    explicit PaneHost(const standin::DriverPackage& driver, bool rightToLeft = false);
    ~PaneHost();

    HWND Window() const { return m_window; }
    HINSTANCE Resources() const { return m_resources->Get(); }
    CDialogView& View() { return *m_view; }

    // Changes the dialog type and shows the last status anew, as the controller does.
    void ChangeType(DialogType type);
    void Show(const standin::printer::StatusReply& reply);
    // A status that the library makes up, without a reply.
    void Show(StatusNumber number);
    void Show(const ProgressJobInfo& job);
    void Show(const CPrinterStatus& status);

    void Review(const CString& name, rig::LayoutExceptions exceptions = {}) const;

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    HBRUSH BrushFor(HDC dc, HWND control);

    std::unique_ptr<ScopedResourceModule> m_resources;
    std::unique_ptr<CDialogView> m_view;
    std::unique_ptr<CPrinterStatus> m_status;
    CProgressInfo m_progress;
    HWND m_window = nullptr;
};

} // namespace kelv
