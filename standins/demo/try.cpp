// Runs a host program of the user's on the simulated printer. It installs the sample driver as the demo does, puts the
// printer in the state asked for, runs the program with its arguments on the same console, and ends with its exit
// code. scripts/try runs it in a Wine prefix of its own.
//
//     kelv_try [--model desktop|large_format] [--state STATE] [--screenshot FILE.png] [--trace-log FILE] [--links]
//              PROGRAM [ARGUMENT]...
//
// With --screenshot it saves the status window once that has opened and settled, and then presses its Close button,
// as nobody else may be there to do so. --trace-log switches the library's trace log on before the program starts and
// copies the log to FILE once it has ended. --links registers the sample driver's web links. Before the program starts
// it says which kelv.dll the program will load, and for which processor that and the program are built.
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/programs.h"
#include "standins/demo/onlooker.h"
#include "standins/driver/driver_package.h"
#include "standins/driver/web_links.h"
#include "standins/printer/printer.h"
#include "standins/printer/status_reply.h"
#include "standins/programs/users_start.h"
#include "standins/state/store.h"
#include "support/screenshot.h"

#include <cstdio>
#include <cstring>
#include <format>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace {

namespace printer = standin::printer;
using kelv::CString;
using printer::Condition;

constexpr int kUsageError = 64;
constexpr int kNoScreenshot = 65;
constexpr DWORD kLookEveryMs = 100;
// The window has settled when its heading has stayed the same this long.
constexpr ULONGLONG kSteadyMs = 1500;

struct ModelChoice
{
    const wchar_t* name;
    standin::Model model;
};

constexpr ModelChoice kModels[] = {
    {L"desktop", standin::Model::Desktop},
    {L"large_format", standin::Model::LargeFormat},
};

// An unplugged printer keeps the last status that it had, which no one reads.
struct StateChoice
{
    const wchar_t* name;
    Condition condition;
    bool isUnplugged = false;
};

constexpr StateChoice kStates[] = {
    {L"ready", Condition::Ready},           {L"printing", Condition::Printing},
    {L"paper_out", Condition::PaperOut},    {L"paper_jam", Condition::PaperJam},
    {L"cover_open", Condition::CoverOpen},  {L"ink_low", Condition::InkLow},
    {L"ink_out", Condition::InkOut},        {L"maintenance_box_full", Condition::MaintenanceBoxFull},
    {L"unplugged", Condition::Ready, true},
};

// The links that an installer may register, each where the library looks for it.
struct SampleLink
{
    const wchar_t* valueName; // of the ordering key, or null for the support link
    const wchar_t* link;
};

constexpr SampleLink kSampleLinks[] = {
    {nullptr, L"https://support.norvo.example/help"},
    {L"INK_OrderURL", L"https://shop.norvo.example/ink"},
    {L"INK_SmartURL", L"https://shop.norvo.example/smart-order"},
    {L"INK_IntroURL", L"https://shop.norvo.example/about-ordering"},
    {L"INK_PadURL", L"https://shop.norvo.example/maintenance-box"},
    {L"INK_MailURL", L"https://shop.norvo.example/reminder"},
};

struct Request
{
    standin::Model model = standin::Model::Desktop;
    StateChoice state = kStates[0];
    CString screenshot;
    CString traceLogCopy;
    bool hasLinks = false;
    CString program;
    std::span<wchar_t*> arguments;
};

template <class Choice, size_t count>
std::optional<Choice> FindChoice(const Choice (&choices)[count], const wchar_t* name)
{
    for (const Choice& choice : choices) {
        if (CString(choice.name) == name)
            return choice;
    }
    return std::nullopt;
}

std::optional<Request> ReadRequest(std::span<wchar_t*> arguments)
{
    Request request;
    size_t next = 0;
    while (next < arguments.size() && CString(arguments[next]).StartsWith(L"--")) {
        const CString option = arguments[next++];
        if (option == L"--links") {
            request.hasLinks = true;
            continue;
        }
        if (next == arguments.size())
            return std::nullopt;
        const wchar_t* const value = arguments[next++];
        if (option == L"--model") {
            const auto model = FindChoice(kModels, value);
            if (!model)
                return std::nullopt;
            request.model = model->model;
        } else if (option == L"--state") {
            const auto state = FindChoice(kStates, value);
            if (!state)
                return std::nullopt;
            request.state = *state;
        } else if (option == L"--screenshot") {
            request.screenshot = value;
        } else if (option == L"--trace-log") {
            request.traceLogCopy = value;
        } else {
            return std::nullopt;
        }
    }
    if (next >= arguments.size())
        return std::nullopt;
    request.program = arguments[next];
    request.arguments = arguments.subspan(next + 1);
    return request;
}

void Say(const std::string& line)
{
    std::puts(line.c_str());
    std::fflush(stdout);
}

void PrintUsage()
{
    std::string states;
    for (const StateChoice& state : kStates)
        states += (states.empty() ? "" : "|") + kelv::ToNarrow(state.name);
    Say("usage: kelv_try [--model desktop|large_format] [--state " + states +
        "] [--screenshot FILE.png] [--trace-log FILE] [--links] PROGRAM [ARGUMENT]...");
}

std::string Quoted(const std::wstring& text)
{
    return '"' + kelv::ToNarrow(text.c_str()) + '"';
}

CString TraceLogPath()
{
    return kelv::SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\KELV3\\KELV4.LOG";
}

// The library reads the switch once, as it loads, and writes nothing when the log's folder is missing.
void SwitchTraceLogOn()
{
    const DWORD on = 1;
    if (RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Norvo\\KELV3", L"log", REG_DWORD, &on, sizeof(on)) != 0 ||
        !kelv::CreateFolders(kelv::FolderOf(TraceLogPath())))
        throw std::runtime_error("the trace log cannot be switched on");
    Say("kelv_try: the trace log is on, and goes to " + Quoted(TraceLogPath().GetString()));
}

// The copy is written beside FILE and then put in its place, which replaces whatever FILE is, a link included, and
// never writes through it. A copy that cannot be put there is removed, and FILE stays as it was.
void CopyTraceLog(const CString& copy)
{
    wchar_t written[MAX_PATH]{};
    if (!GetTempFileNameW(kelv::FolderOf(copy), L"kel", 0, written)) {
        Say("kelv_try: the trace log cannot be copied beside " + Quoted(copy.GetString()) + " (error " +
            std::to_string(GetLastError()) + ")");
        return;
    }
    if (!CopyFileW(TraceLogPath(), written, FALSE)) {
        Say("kelv_try: there is no trace log to copy (error " + std::to_string(GetLastError()) + ")");
        DeleteFileW(written);
        return;
    }
    if (!MoveFileExW(written, copy, MOVEFILE_REPLACE_EXISTING)) {
        Say("kelv_try: the trace log cannot be put in place of " + Quoted(copy.GetString()) + " (error " +
            std::to_string(GetLastError()) + ")");
        DeleteFileW(written);
        return;
    }
    Say("kelv_try: the trace log is copied to " + Quoted(copy.GetString()));
}

// The processor of a program or DLL, from its PE header; nothing for a file that is not one.
std::optional<WORD> MachineOf(const CString& path)
{
    const auto bytes = kelv::ReadFileBytes(path);
    IMAGE_DOS_HEADER dos{};
    if (!bytes || bytes->size() < sizeof dos)
        return std::nullopt;
    std::memcpy(&dos, bytes->data(), sizeof dos);
    const auto headers = static_cast<std::size_t>(dos.e_lfanew);
    DWORD signature = 0;
    IMAGE_FILE_HEADER file{};
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
        bytes->size() < headers + sizeof signature + sizeof file)
        return std::nullopt;
    std::memcpy(&signature, bytes->data() + headers, sizeof signature);
    std::memcpy(&file, bytes->data() + headers + sizeof signature, sizeof file);
    if (signature != IMAGE_NT_SIGNATURE)
        return std::nullopt;
    return file.Machine;
}

std::string ProcessorName(std::optional<WORD> machine)
{
    if (!machine)
        return "no processor that can be read";
    switch (*machine) {
    case IMAGE_FILE_MACHINE_AMD64:
        return "x86-64";
    case IMAGE_FILE_MACHINE_ARM64:
        return "ARM64";
    case IMAGE_FILE_MACHINE_I386:
        return "32-bit x86";
    default:
        return std::format("machine 0x{:04X}", *machine);
    }
}

CString FullPath(const CString& path)
{
    wchar_t full[MAX_PATH]{};
    const DWORD length = GetFullPathNameW(path, MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? CString(full) : path;
}

CString CurrentFolder()
{
    wchar_t folder[MAX_PATH]{};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    return length > 0 && length < MAX_PATH ? CString(folder) : CString();
}

// Windows looks for a DLL beside the program first, and then, after its own folders, in the current folder and along
// PATH, where scripts/try puts the build. A host that ships no kelv.dll, or one for the other processor, would
// otherwise pass here without a word, and fail where it is installed.
void SayWhichLibrary(const CString& program)
{
    const std::optional<WORD> programMachine = MachineOf(program);
    const CString build = kelv::JoinPath(standin::BinFolder(), L"kelv.dll");
    const CString places[] = {kelv::JoinPath(kelv::FolderOf(FullPath(program)), L"kelv.dll"),
                              kelv::JoinPath(CurrentFolder(), L"kelv.dll"), build};
    for (const CString& path : places) {
        if (!kelv::FileExists(path))
            continue;
        const bool isBeside = &path == &places[0];
        const bool isBuilds = FullPath(path).EqualsNoCase(FullPath(build));
        const char* const place = isBeside ? "beside it" : isBuilds ? "of the build" : "in the current folder";
        const std::optional<WORD> machine = MachineOf(path);
        Say(std::string("kelv_try: the program finds kelv.dll ") + place + ", " + Quoted(path.GetString()) +
            ", built for " + ProcessorName(machine) +
            (isBeside ? "" : "; there is none beside it, where a host that you ship needs its own"));
        if (programMachine && machine != programMachine)
            Say("kelv_try: but the program is built for " + ProcessorName(programMachine) +
                ", and Windows loads no DLL that is built for another processor");
        return;
    }
    Say("kelv_try: the program finds no kelv.dll, neither beside it nor in the build");
}

void RegisterLinks(const standin::DriverPackage& driver)
{
    for (const auto& [valueName, link] : kSampleLinks) {
        if (valueName)
            standin::SetOrderingLink(driver, valueName, link);
        else
            standin::SetSupportLink(driver, link);
    }
    Say("kelv_try: the driver has its web links, such as " + Quoted(kSampleLinks[0].link) + " for support");
}

void Install(const Request& request)
{
    const standin::DriverPackage driver = standin::InstallDriver({.model = request.model});
    printer::SetStatus(printer::SampleStatus(request.model, request.state.condition).Binary());
    if (request.state.isUnplugged)
        printer::Unplug();
    Say("kelv_try: printer " + Quoted(driver.printerName) + ", driver " + Quoted(driver.driverName) + ", port " +
        Quoted(driver.portName) + ", model ID " + Quoted(driver.modelId) + ", " + kelv::ToNarrow(request.state.name));
    Say("kelv_try: model data file " + Quoted(driver.modelDataFile) + ", resource module " +
        Quoted(driver.resourceModule));
    if (request.hasLinks)
        RegisterLinks(driver);
    if (!request.traceLogCopy.IsEmpty())
        SwitchTraceLogOn();
}

kelv::UniqueHandle Start(const Request& request)
{
    SayWhichLibrary(request.program);
    kelv::CommandLine command(request.program);
    for (const wchar_t* argument : request.arguments)
        command.Quoted(argument);
    if (!command.IsValid())
        throw std::runtime_error("that program cannot be named on a command line");
    std::wstring line(command.Text().View());

    constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (const DWORD which : kStandardHandles)
        SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOW startup{.cb = sizeof(startup),
                         .dwFlags = STARTF_USESTDHANDLES,
                         .hStdInput = GetStdHandle(STD_INPUT_HANDLE),
                         .hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE),
                         .hStdError = GetStdHandle(STD_ERROR_HANDLE)};
    PROCESS_INFORMATION started{};
    if (!standin::StartAsTheUser(command.Program(), line.data(), 0, startup, started))
        throw std::runtime_error("the program does not start: error " + std::to_string(GetLastError()));
    const kelv::UniqueHandle thread(started.hThread);
    return kelv::UniqueHandle(started.hProcess);
}

// Watches for the status window while the program runs, and takes its picture once it has settled.
class Photographer
{
public:
    explicit Photographer(CString path) : m_path(std::move(path)) {}

    bool IsDone() const { return m_path.IsEmpty() || m_isTaken; }

    void Look()
    {
        const HWND window = onlooker::FindStatusWindow();
        const CString heading = window ? onlooker::HeadingOf(window) : CString();
        const ULONGLONG now = GetTickCount64();
        if (heading.IsEmpty() || heading != m_heading) {
            m_heading = heading;
            m_since = now;
            return;
        }
        if (now - m_since < kSteadyMs)
            return;
        if (!rig::SavePng(rig::Capture(window), m_path))
            throw std::runtime_error("the screenshot cannot be written to " + kelv::ToNarrow(m_path));
        m_isTaken = true;
        Say("kelv_try: took a picture of the status window, showing \"" + kelv::ToNarrow(heading) + "\"");
        onlooker::Close(window);
    }

private:
    CString m_path;
    CString m_heading;
    ULONGLONG m_since = 0;
    bool m_isTaken = false;
};

int Run(const Request& request)
{
    Install(request);
    const kelv::UniqueHandle program = Start(request);
    Photographer photographer(request.screenshot);
    while (WaitForSingleObject(program.Get(), kLookEveryMs) == WAIT_TIMEOUT) {
        if (!photographer.IsDone())
            photographer.Look();
    }
    DWORD exitCode = EXIT_FAILURE;
    GetExitCodeProcess(program.Get(), &exitCode);
    Say("kelv_try: the program ended with " + std::to_string(exitCode));
    // A Unix exit status keeps only the low 8 bits, so the whole code is told here. Wine ends with 1 where those bits
    // are 0, so that no failure reads as a success.
    if (exitCode > 0xFF)
        Say(std::format("kelv_try: that is 0x{:08X}, of which an exit status keeps only the low 8 bits, {}", exitCode,
                        (exitCode & 0xFF) != 0 ? exitCode & 0xFF : 1));
    if (!request.traceLogCopy.IsEmpty())
        CopyTraceLog(request.traceLogCopy);
    if (!photographer.IsDone()) {
        Say("kelv_try: the status window did not open, so there is no screenshot");
        return kNoScreenshot;
    }
    return static_cast<int>(exitCode);
}

} // namespace

int wmain(int count, wchar_t** arguments)
{
    const auto request = ReadRequest(std::span(arguments, count).subspan(1));
    if (!request) {
        PrintUsage();
        return kUsageError;
    }
    try {
        return Run(*request);
    } catch (const std::exception& failure) {
        Say(std::string("kelv_try: ") + failure.what());
        return EXIT_FAILURE;
    }
}
