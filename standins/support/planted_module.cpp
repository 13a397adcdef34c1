// Another party's module, under the name of one that the unclog tool's installer imports. It notes where it was
// loaded, and does nothing else: the installer never calls what it imports from there.

#include "platform/module.h"
#include "standins/support/unclog_tool.h"

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        standin::unclog_tool::InstallerState().Record(L"PlantedLoads", kelv::ModulePath(module));
    return TRUE;
}

extern "C" BOOL WINAPI PlantedCall()
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
