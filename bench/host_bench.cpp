// Measures the library through its DLL, the way a host uses it: a status poll against the calls that it cannot do
// without, an idle status window, and what polling and opening windows leave behind, beyond what a bare dialog of the
// same template leaves. "--plant-leak" leaks a handle, a GDI object and twice the heap limit in the loops of polls and
// of status windows, to show that the growth figures can fail. "--list-calls" measures the polls alone, and shows every
// counted function that one poll calls.
#include "bench/call_counts.h"
#include "bench/figures.h"
#include "kelv/kelv.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/module.h"
#include "standins/driver/driver_package.h"
#include "standins/driver/installed_owners.h"
#include "standins/printer/printer.h"
#include "standins/state/store.h"
#include "statuswindow/resource_ids.h"
#include "support/resources.h"
#include "ui/ink_meter/ink_meter.h"

#include <winspool.h>

#include <malloc.h>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

namespace {

namespace printer = standin::printer;

// The target key of the first printer that the library meets.
constexpr wchar_t kTargetKey[] = L"Software\\NORVO\\KELV3\\KELVData\\QOLTarget\\P0000000000000000";
constexpr const wchar_t* kFlags[] = {L"ComStatus", L"ComStatus2", L"ComStatus3", L"ComStatus5pp", L"ComStatus4stck"};
constexpr DWORD kFresh = 1;

constexpr int kPolls = 10000;
constexpr int kOpenings = 100;
// The system keeps a few GDI objects from the first paintings that need them.
constexpr int kWarmUpOpenings = 3;
constexpr DWORD kIdleMs = 10000;
constexpr DWORD kPatienceMs = 30000;
constexpr double kHeapLimit = 64 * 1024;

bool g_plantLeak = false;
bool g_listCalls = false;

// The most calls of each kind that one poll of an unchanged status may make.
struct CallLimit
{
    bench::CallKind kind;
    std::uint64_t most;
};
constexpr CallLimit kPollCallLimits[] = {
    {bench::CallKind::PrinterOpen, 2},     {bench::CallKind::Registry, 21},        {bench::CallKind::FileSystem, 8},
    {bench::CallKind::MutexOrSecurity, 4}, {bench::CallKind::CriticalSection, 18}, {bench::CallKind::Allocation, 81},
};
constexpr int kCountedPolls = 3;

// What the process holds.
struct Holdings
{
    int handles = rig::CountHandles();
    int gdiObjects = rig::CountGdiObjects();
    double heapBytes = static_cast<double>(rig::HeapBytesInUse());
    // Where the library's own allocations, and those of the C++ library, come from.
    double runTimeHeapBytes = static_cast<double>(rig::HeapBytesInUse(reinterpret_cast<HANDLE>(_get_heap_handle())));
};

// What the process gained from one holding to a later one.
struct Growth
{
    int handles = 0;
    int gdiObjects = 0;
    double heapBytes = 0;
    double runTimeHeapBytes = 0;

    static Growth Between(const Holdings& before, const Holdings& after)
    {
        return {after.handles - before.handles, after.gdiObjects - before.gdiObjects,
                after.heapBytes - before.heapBytes, after.runTimeHeapBytes - before.runTimeHeapBytes};
    }
};

// A heap row, met below the limit. A row of what the process gained beyond what the system's own code kept for the
// same work is not met below 0 either: the system's code then kept more than the whole work did, so the two did not
// do the same, and the difference would hide as much of a leak of the library's.
void ReportHeapGrowth(const char* what, double gainedBytes, double heldBytes, bool isBeyondSystem)
{
    const double gained = gainedBytes / 1024;
    if (isBeyondSystem)
        bench::ReportRange(what, gained, heldBytes / 1024, "KB", 0, kHeapLimit / 1024);
    else
        bench::ReportLimit(what, gained, heldBytes / 1024, "KB", kHeapLimit / 1024, false);
}

// The heap is judged by what the process gained beyond `system`, what the system's own code kept meanwhile for the
// same work, which `beyond` names; handles and GDI objects are judged whole.
void ReportGrowth(const char* over, const Holdings& before, const Holdings& after, const char* beyond = "",
                  const std::optional<Growth>& system = std::nullopt)
{
    const Growth growth = Growth::Between(before, after);
    const Growth kept = system.value_or(Growth{});
    char what[128];
    std::snprintf(what, sizeof(what), "handles gained over %s", over);
    bench::ReportLimit(what, growth.handles, before.handles, "", 0, true);
    std::snprintf(what, sizeof(what), "GDI objects gained over %s", over);
    bench::ReportLimit(what, growth.gdiObjects, before.gdiObjects, "", 0, true);
    std::snprintf(what, sizeof(what), "heap gained over %s%s", over, beyond);
    ReportHeapGrowth(what, growth.heapBytes - kept.heapBytes, before.heapBytes, system.has_value());
    ReportHeapGrowth("  of which in the C run time's heap", growth.runTimeHeapBytes - kept.runTimeHeapBytes,
                     before.runTimeHeapBytes, system.has_value());
}

// One handle, one GDI object and twice the heap limit, never given back: well beyond the limit, whatever else the
// process gives back meanwhile.
void PlantLeak()
{
    if (!g_plantLeak)
        return;
    constexpr auto kPlantedBytes = static_cast<std::size_t>(2 * kHeapLimit);
    CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CreateSolidBrush(RGB(1, 2, 3));
    std::memset(new char[kPlantedBytes], 1, kPlantedBytes);
}

int Poll()
{
    BOOL popUp = FALSE;
    BOOL playSound = FALSE;
    DWORD printing = 0;
    DWORD realStatus = 0;
    DWORD simpleStatus = 0;
    return PrGetStatus(0, &popUp, &playSound, &printing, &realStatus, &simpleStatus);
}

// The least that a poll has to do: read the status from the module in two calls, open the printer and its key, and
// leave the reply and the five flags there.
class BarePoll
{
public:
    BarePoll(const standin::DriverPackage& driver, DWORD channel)
        : m_printerName(driver.printerName), m_channel(channel)
    {
        m_module = GetModuleHandleW(printer::kModuleFile);
        if (!m_module)
            bench::Fail("the library has not loaded the communication module");
        int (*openChannel)(int, const char*, std::uint32_t) = nullptr;
        kelv::FindEntry(m_module, "QBGetStatus", m_getStatus);
        kelv::FindEntry(m_module, "QBOpenChannel", openChannel);
        kelv::FindEntry(m_module, "QBCloseChannel", m_closeChannel);
        if (!m_getStatus || !openChannel || !m_closeChannel)
            bench::Fail("the communication module lacks an export");
        m_handle = openChannel(static_cast<int>(kelv::NameMode::Printer),
                               kelv::ToNarrow(driver.printerName.c_str()).c_str(), channel);
        if (m_handle <= 0)
            bench::Fail("no channel of its own for the bare poll");
    }
    ~BarePoll() { m_closeChannel(m_handle); }

    void operator()(int) const
    {
        int size = 0;
        if (m_getStatus(m_handle, nullptr, &size) != kelv::QBER_BUFFERSIZE || size <= 0)
            bench::Fail("the module gave no size");
        std::vector<std::uint8_t> reply(static_cast<std::size_t>(size));
        if (m_getStatus(m_handle, reply.data(), &size) <= 0)
            bench::Fail("the module gave no status");

        HANDLE opened = nullptr;
        if (!OpenPrinterW(const_cast<wchar_t*>(m_printerName.c_str()), &opened, nullptr))
            bench::Fail("the printer does not open");
        ClosePrinter(opened);

        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kTargetKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr))
            bench::Fail("the target key does not open");
        RegSetValueExW(key, L"Status", 0, REG_BINARY, reply.data(), static_cast<DWORD>(size));
        RegSetValueExW(key, L"Channel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_channel), sizeof(m_channel));
        for (const wchar_t* flag : kFlags)
            RegSetValueExW(key, flag, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kFresh), sizeof(kFresh));
        RegCloseKey(key);
    }

private:
    std::wstring m_printerName;
    DWORD m_channel;
    HMODULE m_module = nullptr;
    int (*m_getStatus)(int, void*, int*) = nullptr;
    int (*m_closeChannel)(int) = nullptr;
    int m_handle = 0;
};

// The calls of one poll by kind, beside those of the bare poll. The most of a few polls is taken, though each makes the
// same calls while the status does not change.
void ReportCalls(const BarePoll& bare)
{
    if (!bench::CallCounter::IsAvailable())
        return;
    bench::CallCounter counter({GetModuleHandleW(L"kelv.dll"), GetModuleHandleW(nullptr)});
    bench::CallCounts poll;
    for (int round = 0; round < kCountedPolls; ++round) {
        const bench::CallCounts counts = counter.Count([] { Poll(); });
        for (std::size_t kind = 0; kind < bench::kCallKinds; ++kind)
            poll.byKind[kind] = std::max(poll.byKind[kind], counts.byKind[kind]);
        for (const auto& [name, calls] : counts.byName)
            poll.byName[name] = std::max(poll.byName[name], calls);
        poll.callers = counts.callers;
    }
    const bench::CallCounts baseline = counter.Count([&bare] { bare(0); });
    if (poll[bench::CallKind::PrinterOpen] == 0 || baseline[bench::CallKind::PrinterOpen] == 0)
        bench::Fail("the counting thunks saw no printer open");

    for (const CallLimit& limit : kPollCallLimits) {
        char what[96];
        std::snprintf(what, sizeof(what), "  %s in one PrGetStatus", bench::CallKindName(limit.kind));
        bench::ReportLimit(what, static_cast<double>(poll[limit.kind]), static_cast<double>(baseline[limit.kind]), "",
                           static_cast<double>(limit.most), true);
    }
    if (!g_listCalls)
        return;
    for (const auto& [name, calls] : poll.byName) {
        const auto bareCalls = baseline.byName.find(name);
        bench::ReportFigure(("    " + name).c_str(), static_cast<double>(calls),
                            bareCalls == baseline.byName.end() ? 0 : static_cast<double>(bareCalls->second), "");
        for (const auto& [place, fromThere] : poll.callers[name])
            bench::ReportFigure(("      from " + place).c_str(), static_cast<double>(fromThere), 0, "");
    }
}

void MeasurePolls(const standin::DriverPackage& driver)
{
    if (PrSetRegDefaultValue(driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                             driver.modelId.c_str(), nullptr) != KELV_MONITOR_OK)
        bench::Fail("PrSetRegDefaultValue failed");
    DWORD channel = 0;
    if (PrMonitoringStart(nullptr, driver.printerName.c_str(), driver.driverName.c_str(), driver.portName.c_str(),
                          driver.modelId.c_str(), nullptr, nullptr, nullptr) != KELV_MONITOR_OK ||
        PrGetChannel(&channel) != KELV_MONITOR_OK || channel == 0)
        bench::Fail("the monitoring run does not start");
    PrCheckModelID();
    // The first poll loads the model's data, which is not what is measured.
    for (int warmUp = 0; warmUp < 20; ++warmUp) {
        if (Poll() != KELV_POLL_DELIVERED)
            bench::Fail("PrGetStatus delivers no status");
    }

    {
        const BarePoll bare(driver, channel);
        const auto [poll, baseline] = bench::SideBySide([](int) { Poll(); }, bare, 200);
        bench::ReportRatio("PrGetStatus, against its module calls, opens and writes", poll, baseline, "us", 2.5);
        ReportCalls(bare);
    }

    const Holdings before;
    for (int index = 0; index < kPolls; ++index) {
        Poll();
        if (index == kPolls / 2)
            PlantLeak();
    }
    ReportGrowth("10,000 polls", before, Holdings());
    PrMonitoringEnd();
}

// A modal window on a thread of its own, closed by its main button as a user would. `run` shows it and says whether
// it ended well.
class OpenWindow
{
public:
    explicit OpenWindow(std::function<bool()> run)
        : m_thread([this, run = std::move(run)] {
              m_threadId = GetCurrentThreadId();
              m_endedWell = run();
          })
    {
        for (const double deadline = bench::Now() + kPatienceMs / 1000.0; !Find(); Sleep(20)) {
            if (bench::Now() > deadline)
                bench::Fail("the window did not appear");
        }
    }
    ~OpenWindow()
    {
        SendMessageW(Find(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        m_thread.join();
        if (!m_endedWell)
            bench::Fail("the window did not end well");
    }

    HWND Find() const
    {
        HWND found = nullptr;
        EnumThreadWindows(
            m_threadId,
            [](HWND window, LPARAM result) {
                if (!IsWindowVisible(window) || !GetDlgItem(window, IDOK))
                    return TRUE;
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

private:
    std::atomic<DWORD> m_threadId = 0;
    bool m_endedWell = false;
    std::thread m_thread;
};

std::function<bool()> StatusWindow(const standin::DriverPackage& driver)
{
    return [&driver] {
        return PrStartView(KELV_VIEW_DETAIL, driver.printerName.c_str(), driver.driverName.c_str(),
                           driver.portName.c_str(), driver.modelId.c_str(), driver.modelDataFile.c_str(),
                           driver.resourceModule.c_str(), nullptr, nullptr, nullptr, 0) == 0;
    };
}

// The status window's own template, shown by a dialog procedure that does nothing but show its controls and close:
// what the system's dialog code costs without the library. Its ink meters are windows of a class that only paints
// the background.
class BareDialog
{
public:
    explicit BareDialog(const standin::DriverPackage& driver)
        : m_resources(LoadLibraryExW(driver.resourceModule.c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
        const HRSRC found = FindResourceW(m_resources.Get(), MAKEINTRESOURCEW(IDD_STATUS_WINDOW), RT_DIALOG);
        m_template =
            found ? static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(m_resources.Get(), found))) : nullptr;
        if (!m_template)
            bench::Fail("the resource module has no status window");
        const WNDCLASSW meterClass{.lpfnWndProc = DefWindowProcW,
                                   .hInstance = GetModuleHandleW(nullptr),
                                   .hbrBackground = GetSysColorBrush(COLOR_BTNFACE),
                                   .lpszClassName = kelv::kInkMeterClassName};
        if (!RegisterClassW(&meterClass))
            bench::Fail("the stand-in ink meter class cannot be registered");
    }
    ~BareDialog() { UnregisterClassW(kelv::kInkMeterClassName, GetModuleHandleW(nullptr)); }

    std::function<bool()> Shown() const
    {
        return [this] {
            return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), m_template, nullptr, Procedure, 0) == IDOK;
        };
    }

private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
    {
        if (message == WM_INITDIALOG) {
            EnumChildWindows(dialog, [](HWND control, LPARAM) { return ShowWindow(control, SW_SHOWNA), TRUE; }, 0);
            return TRUE;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    }

    kelv::UniqueModule m_resources;
    const DLGTEMPLATE* m_template = nullptr;
};

double ProcessSeconds()
{
    FILETIME created{}, ended{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto seconds = [](FILETIME time) {
        return static_cast<double>(ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// The share of one core that the process used while it waited.
double ShareOfCore(DWORD milliseconds)
{
    const double wallStart = bench::Now();
    const double cpuStart = ProcessSeconds();
    Sleep(milliseconds);
    return 100 * (ProcessSeconds() - cpuStart) / (bench::Now() - wallStart);
}

// Opens and closes a window `count` times.
void OpenAndClose(const std::function<bool()>& show, int count, bool plantLeak = false)
{
    for (int index = 0; index < count; ++index) {
        const OpenWindow window(show);
        if (plantLeak && index == count / 2)
            PlantLeak();
    }
}

void MeasureWindows(const standin::DriverPackage& driver)
{
    driver.SetDriverSetting(L"LocalMonitoringTimer", L"1");
    {
        const double idleProcess = ShareOfCore(kIdleMs);
        const OpenWindow window(StatusWindow(driver));
        Sleep(2000); // It settles after its first status.
        bench::ReportLimit("an open status window, nothing changing, polling each second", ShareOfCore(kIdleMs),
                           idleProcess, "% of a core", 1, false);
    }
    OpenAndClose(StatusWindow(driver), kWarmUpOpenings);
    const Holdings before;
    OpenAndClose(StatusWindow(driver), kOpenings, true);
    const Holdings after;

    // Under Wine the system's dialog code keeps some heap for each opening of this template: a host's own dialog
    // leaves as much, so only what the status window keeps beyond that is the library's.
    const BareDialog bare(driver);
    OpenAndClose(bare.Shown(), kWarmUpOpenings);
    const Holdings bareBefore;
    OpenAndClose(bare.Shown(), kOpenings);
    const Growth bareGrowth = Growth::Between(bareBefore, Holdings());

    ReportGrowth("100 openings of the status window", before, after, ", beyond a bare dialog's", bareGrowth);
    bench::ReportFigure("  the window's heap gained all told, beside the bare dialog's",
                        Growth::Between(before, after).heapBytes / 1024, bareGrowth.heapBytes / 1024, "KB");
}

} // namespace

int main(int argc, char** argv)
{
    // The library judges the installation's files, which an installer would have left to the administrators.
    standin::PlayInstallationOwners();
    for (int index = 1; index < argc; ++index) {
        g_plantLeak = g_plantLeak || std::strcmp(argv[index], "--plant-leak") == 0;
        g_listCalls = g_listCalls || std::strcmp(argv[index], "--list-calls") == 0;
    }
    const auto driver = standin::InstallDriver();
    MeasurePolls(driver);
    if (!g_listCalls)
        MeasureWindows(driver);
    return bench::ExitStatus();
}
