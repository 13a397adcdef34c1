// Stands in for any program that the library starts and of which only the start matters.
#include "settings/command_option.h"
#include "standins/driver/installed_owners.h"
#include "standins/programs/this_run.h"

using namespace standin;
using namespace standin::programs;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t* arguments, int)
{
    constexpr DWORD kPollMs = 20;

    // An elevated host hands its option file over in a folder that Windows would say the administrators own.
    standin::PlayInstallationOwners();
    const Store run = NoteThisRun(arguments);
    kelv::DeleteTempFileByName(OptionFileIn(arguments));

    const Store state = StateOf(OwnFileName());
    while (state.Number(L"KeepRunning") != 0)
        Sleep(kPollMs);
    const int exitCode = state.Number(L"ExitCode");
    EndRun(run, exitCode);
    return exitCode;
}
