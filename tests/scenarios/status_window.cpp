#include "scenarios/status_window.h"

#include "statuswindow/resource_ids.h"
#include "support/diagnostics.h"
#include "support/library.h"
#include "support/window.h"

namespace rig {
namespace {

void Append(kelv::Bytes& bytes, std::initializer_list<std::uint32_t> numbers)
{
    for (const std::uint32_t number : numbers) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(number >> shift));
    }
}

const standin::DriverPackage& PollingEverySecond(const standin::DriverPackage& driver)
{
    driver.SetDriverSetting(L"LocalMonitoringTimer", L"1");
    driver.SetDriverSetting(L"NetworkMonitoringTimer", L"1");
    LoadKelv();
    return driver;
}

} // namespace

kelv::Bytes JobRecord(const HostJob& job)
{
    constexpr std::uint32_t kHeader = 40;
    constexpr std::uint32_t kCount = 3;
    constexpr std::uint32_t kTable = kCount * 16;
    constexpr std::uint32_t kSlot = 24;
    const struct
    {
        std::uint32_t type;
        std::uint32_t value;
    } items[kCount] = {{10, job.jobId}, {11, job.wantsProgress}, {12, job.spoolerId}};

    kelv::Bytes record;
    Append(record, {kHeader + kTable + kCount * kSlot, kHeader, kTable, kSlot, kCount, 0, 0, 0, 0, 0});
    for (std::uint32_t index = 0; index < kCount; ++index)
        Append(record, {kHeader + kTable + index * kSlot, kSlot, items[index].type, 0});
    for (const auto& item : items) {
        const CString text = kelv::FormatText(L"%u", item.value);
        const std::size_t end = record.size() + kSlot;
        std::ranges::copy(kelv::Utf16Bytes(text), std::back_inserter(record));
        record.resize(end);
    }
    return record;
}

int StartView(const standin::DriverPackage& driver, int view, kelv::ByteSpan jobRecord)
{
    return KELV(PrStartView)(view, driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                             driver.modelId.c_str(), driver.modelDataFile.c_str(), driver.resourceModule.c_str(),
                             jobRecord.empty() ? nullptr : jobRecord.data(), nullptr, nullptr,
                             static_cast<DWORD>(jobRecord.size()));
}

// Each control is found by one walk of the window's children (rig::Control), not by GetDlgItem, which under Wine 10
// can send its server round for ever when the window's thread destroys it meanwhile (docs/testing.md).
std::vector<HWND> StatusWindows()
{
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND window, LPARAM found) {
            if (rig::Control(window, IDC_STATUS_MESSAGE) && rig::Control(window, IDC_SIMPLE_MESSAGE))
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

StatusWindow::StatusWindow(const standin::DriverPackage& driver, int view) : StatusWindow(driver, view, kelv::Bytes())
{
}

StatusWindow::StatusWindow(const standin::DriverPackage& driver, const HostJob& job, int view)
    : StatusWindow(driver, view, JobRecord(job))
{
}

StatusWindow::StatusWindow(const standin::DriverPackage& driver, int view, kelv::Bytes jobRecord)
    : m_call([this, driver = PollingEverySecond(driver), view, jobRecord = std::move(jobRecord)] {
          m_threadId = GetCurrentThreadId();
          return StartView(driver, view, jobRecord);
      })
{
}

StatusWindow::~StatusWindow()
{
    // A window that follows a job only hides when it is closed, but no loop outlasts WM_QUIT.
    (void)WaitUntil([this] {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        return HasEnded();
    });
}

HWND StatusWindow::Find() const
{
    for (const HWND window : StatusWindows()) {
        if (GetWindowThreadProcessId(window, nullptr) == m_threadId)
            return window;
    }
    return nullptr;
}

HWND StatusWindow::Handle() const
{
    if (!WaitUntil([this] { return IsWindowVisible(Find()) || HasEnded(); }) || HasEnded())
        AbortCase(HasEnded() ? L"the status window has ended" : L"the status window did not appear");
    return Find();
}

testing::AssertionResult StatusWindow::Shows(const CString& text) const
{
    const HWND window = Handle();
    if (WaitUntil([&] { return VisibleText(window).Contains(text); }))
        return testing::AssertionSuccess();
    PrintLine(L"The window's threads when the wait for \"" + text + L"\" ran out:");
    PrintOtherThreads();
    return testing::AssertionFailure() << "no \"" << text << "\" in:\n" << VisibleText(window);
}

testing::AssertionResult StatusWindow::WaitWhileOpen(const std::function<bool()>& condition) const
{
    if (WaitUntil([&] { return condition() || HasEnded(); }) && condition())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << (HasEnded() ? "the status window ended first" : "the wait ran out");
}

int StatusWindow::Close()
{
    const HWND window = Handle();
    Press(window, IsShown(window, IDC_SIMPLE_ACTION_BTN) ? IDC_SIMPLE_ACTION_BTN : IDOK);
    return Join();
}

} // namespace rig
