// The programs that the library starts. Each notes its runs under the file name by which it was installed.
#pragma once

#include "standins/state/store.h"

#include <optional>

namespace standin::programs {

// The separate monitor program, which every driver package has. It calls the export that its options ask for.
inline constexpr wchar_t kMonitorProgram[] = L"K_R67WU4.EXE";
// A program that only notes its run and deletes its option file. It can stand in for any other:
// driver.InstallFile(kRecorder, L"K_R67ZA9.EXE").
inline constexpr wchar_t kRecorder[] = L"recorder.exe";

struct Run
{
    CString commandLine{};
    CString arguments{};         // What follows the program in the command line.
    CString optionFile{};        // As /FU names it,
    CString options{};           // and its text.
    std::optional<int> result{}; // The exit code, once it is ending. The monitor program's is that of the export.
    std::optional<int> show{};   // The window state that its start-up record asks for, if any.
};

// The monitor program's result when no export matches its options.
inline constexpr int kNothingToDo = -1000;

// Oldest first.
std::vector<Run> Runs(const CString& fileName);

// Sets the recorder's exit code, which is 0 otherwise.
void SetExitCode(const CString& fileName, int code);
// While this is on, the recorder does not end.
void KeepRunning(const CString& fileName, bool keep);

// For the programs.
Store StateOf(const CString& fileName);
Store AddRun(const CString& fileName, const Run& run);
void EndRun(const Store& run, int result);

} // namespace standin::programs
