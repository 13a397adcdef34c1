// The demo: installs the sample driver, starts the sample host, and lets things happen to the simulated printer. It
// passes on what the host says and its status window shows, and fails when that is not what the story leads one to
// expect.
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/programs.h"
#include "standins/demo/hang_report.h"
#include "standins/demo/onlooker.h"
#include "standins/driver/driver_package.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/users_start.h"
#include "standins/state/store.h"

#include <cstdio>
#include <stdexcept>

namespace {

namespace printer = standin::printer;
using kelv::UniqueHandle;
using printer::Condition;

constexpr wchar_t kPollingSeconds[] = L"1";
constexpr DWORD kPatienceMs = 30000;
constexpr DWORD kTimeToReadMs = 2500;

struct Scene
{
    const char* event;
    void (*happen)();
    const char* expected;
    const wchar_t* heading = nullptr; // Of the status window; null while that is closed.
    const wchar_t* screenshot = nullptr;
};

void Report(Condition condition)
{
    printer::SetStatus(printer::SampleStatus(standin::Model::Desktop, condition).Binary());
}

constexpr Scene kStory[] = {
    {"The host starts to watch a Norvo Jet 400.", [] {}, "ready"},
    {"Somebody prints a report.", [] { Report(Condition::Printing); }, "printing"},
    {"The last sheet leaves the cassette.", [] { Report(Condition::PaperOut); }, "out of paper", L"Out of paper",
     L"paper_out"},
    {"Paper is loaded, and the report uses up most of the magenta.", [] { Report(Condition::InkLow); }, "low",
     L"Ink is low", L"ink_low"},
    {"Somebody trips over the cable.", printer::Unplug, "does not answer"},
    {"The cable goes back in, and so does a new cartridge.",
     [] {
         Report(Condition::Ready);
         printer::PlugIn();
     },
     "ready"},
};

void Say(const std::string& line)
{
    std::puts(line.c_str());
    std::fflush(stdout);
}

// The sample host, with its input and output in our hands. It is started apart from its making, so that a failure to
// start it is said while what it has made is still held.
class Host
{
public:
    Host() = default;
    ~Host() { hang_report::WatchHost(nullptr); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    void Start(const standin::DriverPackage& driver)
    {
        if (!CreatePipe(m_hostsInput.Put(), m_input.Put(), nullptr, 0) ||
            !CreatePipe(m_output.Put(), m_hostsOutput.Put(), nullptr, 0))
            throw std::runtime_error("no pipe to the host");
        for (const HANDLE end : {m_hostsInput.Get(), m_hostsOutput.Get()})
            SetHandleInformation(end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);

        const kelv::CString program = kelv::JoinPath(standin::BinFolder(), L"kelv_host.exe");
        std::wstring line = L"kelv_host \"" + driver.printerName + L"\" \"" + driver.modelId + L"\" \"" +
                            driver.modelDataFile + L"\" \"" + driver.resourceModule + L"\"";
        STARTUPINFOW startup{.cb = sizeof(startup),
                             .dwFlags = STARTF_USESTDHANDLES,
                             .hStdInput = m_hostsInput.Get(),
                             .hStdOutput = m_hostsOutput.Get(),
                             .hStdError = m_hostsOutput.Get()};
        PROCESS_INFORMATION started{};
        if (!standin::StartAsTheUser(program, line.data(), DETACHED_PROCESS, startup, started))
            throw std::runtime_error("the host does not start");
        m_process.Reset(started.hProcess);
        const UniqueHandle thread(started.hThread);
        // The host has its own copies now; ours would keep its output open once it has ended.
        m_hostsInput.Reset();
        m_hostsOutput.Reset();
        hang_report::WatchHost(m_process.Get());
    }

    std::string NextLine() const
    {
        std::string line;
        for (char next = NextCharacter(); next != '\n'; next = NextCharacter()) {
            if (next != '\r')
                line += next;
        }
        return line;
    }

    // The end of its input is as good as Enter.
    void Stop()
    {
        m_input.Reset();
        DWORD exitCode = EXIT_FAILURE;
        WaitForSingleObject(m_process.Get(), kPatienceMs);
        if (!GetExitCodeProcess(m_process.Get(), &exitCode) || exitCode != EXIT_SUCCESS)
            throw std::runtime_error("the host did not end cleanly");
    }

private:
    char NextCharacter() const
    {
        constexpr DWORD kPauseMs = 20;
        const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
        DWORD count = 0;
        while (PeekNamedPipe(m_output.Get(), nullptr, 0, nullptr, &count, nullptr) && count == 0 &&
               GetTickCount64() < deadline)
            Sleep(kPauseMs);
        char next = 0;
        if (count == 0 || !ReadFile(m_output.Get(), &next, 1, &count, nullptr))
            throw std::runtime_error("the host says nothing more");
        return next;
    }

    UniqueHandle m_hostsInput;
    UniqueHandle m_hostsOutput;
    UniqueHandle m_input;
    UniqueHandle m_output;
    UniqueHandle m_process;
};

void LookAtWindow(const Scene& scene)
{
    if (!scene.heading) {
        onlooker::WaitUntilClosed();
        return;
    }
    const HWND window = onlooker::WaitForHeading(scene.heading);
    Say("    window: " + kelv::ToNarrow(scene.heading));
    Sleep(kTimeToReadMs);
    onlooker::SaveScreenshot(window, scene.screenshot);
}

void TellStory(Host& host)
{
    for (const Scene& scene : kStory) {
        Say(scene.event);
        scene.happen();
        const std::string answer = host.NextLine();
        Say("    host: " + answer);
        if (answer.find(scene.expected) == std::string::npos)
            throw std::runtime_error(std::string("the host should have said \"") + scene.expected + "\"");
        LookAtWindow(scene);
    }
    host.Stop();
    Say("The host has ended its run.");
}

// A failure is said where it is known, with the host still held: releasing the host's handles asks Wine's server,
// which may never answer, and the failure must be in the output even then.
bool Play()
{
    Host host;
    try {
        const auto driver = standin::InstallDriver();
        driver.SetDriverSetting(L"LocalMonitoringTimer", kPollingSeconds);
        host.Start(driver);
        TellStory(host);
        return true;
    } catch (const std::exception& failure) {
        Say(std::string("error: ") + failure.what());
        return false;
    }
}

} // namespace

int main()
{
    hang_report::Watch();
    return Play() ? EXIT_SUCCESS : EXIT_FAILURE;
}
