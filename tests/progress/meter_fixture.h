#pragma once

#include "app/installed_printer.h"
#include "progress/progress_meter.h"
#include "standins/print_monitor/print_monitor.h"
#include "support/rig.h"

#include <algorithm>

namespace rig {

// A window that notes what a meter tells it.
class NoticeWindow : kelv::Pinned
{
public:
    struct Notice
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;

        bool operator==(const Notice&) const = default;
    };

    NoticeWindow() : m_window(CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr))
    {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Note));
    }
    ~NoticeWindow() { DestroyWindow(m_window); }

    HWND Get() const { return m_window; }
    int Count(UINT message) const { return static_cast<int>(std::ranges::count(notices, message, &Notice::message)); }
    [[nodiscard]] bool Gets(UINT message, int times = 1) const
    {
        return WaitUntil([&] { return Count(message) >= times; });
    }

    std::vector<Notice> notices;

private:
    static LRESULT CALLBACK Note(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message < WM_USER)
            return DefWindowProcW(window, message, wParam, lParam);
        reinterpret_cast<NoticeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA))
            ->notices.push_back({message, wParam, lParam});
        return 0;
    }

    HWND m_window;
};

class MeterFixture : public testing::Test
{
protected:
    using Job = standin::print_monitor::Job;
    using Script = standin::print_monitor::Script;

    Job Queue(const Script& script = {}) const { return standin::print_monitor::StartJob(driver.printerName, script); }

    // The first call reads the installation as it is then.
    Job Follow(const Job& job)
    {
        ServePrinter(driver);
        if (meter.Initialize(driver.printerName, driver.portName))
            meter.SetOption(window.Get());
        EXPECT_TRUE(meter.AddPMJob(job.jobId, 1, job.spoolerId));
        return job;
    }

    [[nodiscard]] static bool IsTold(const Job& job, const CString& what)
    {
        return WaitUntil([&] { return std::ranges::count(job.Told(), what) != 0; });
    }

    standin::DriverPackage driver = standin::InstallDriver();
    NoticeWindow window;
    kelv::CProgressMeter meter;
};

} // namespace rig
