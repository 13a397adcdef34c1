#include "standins/programs/programs.h"

#include "platform/format.h"

namespace standin::programs {
namespace {

Store RunNumbered(const Store& program, int number)
{
    return program.Child(kelv::FormatText(L"Run%d", number));
}

} // namespace

Store StateOf(const CString& fileName)
{
    return Store(L"Programs").Child(CString(fileName).MakeUpper());
}

std::vector<Run> Runs(const CString& fileName)
{
    const StateLock lock;
    const Store program = StateOf(fileName);
    std::vector<Run> runs;
    for (int number = 1; number <= program.Number(L"Runs"); ++number) {
        const Store run = RunNumbered(program, number);
        runs.push_back({
            .commandLine = run.Text(L"CommandLine"),
            .arguments = run.Text(L"Arguments"),
            .optionFile = run.Text(L"OptionFile"),
            .options = run.Text(L"Options"),
            .result = run.Has(L"Result") ? std::optional(run.Number(L"Result")) : std::nullopt,
            .show = run.Has(L"Show") ? std::optional(run.Number(L"Show")) : std::nullopt,
        });
    }
    return runs;
}

void SetExitCode(const CString& fileName, int code)
{
    StateOf(fileName).SetNumber(L"ExitCode", code);
}

void KeepRunning(const CString& fileName, bool keep)
{
    StateOf(fileName).SetNumber(L"KeepRunning", keep);
}

Store AddRun(const CString& fileName, const Run& run)
{
    const StateLock lock;
    const Store program = StateOf(fileName);
    const Store added = RunNumbered(program, program.Add(L"Runs"));
    added.SetText(L"CommandLine", run.commandLine);
    added.SetText(L"Arguments", run.arguments);
    added.SetText(L"OptionFile", run.optionFile);
    added.SetText(L"Options", run.options);
    if (run.show)
        added.SetNumber(L"Show", *run.show);
    return added;
}

void EndRun(const Store& run, int result)
{
    run.SetNumber(L"Result", result);
}

} // namespace standin::programs
