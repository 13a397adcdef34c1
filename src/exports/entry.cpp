#include "app/application.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        kelv::GetApp().moduleHandle = instance;
        kelv::GetApp().resourceInstance = instance;
    }
    return TRUE;
}
