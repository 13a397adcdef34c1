#pragma once

#include "platform/encoding.h"
#include "standins/spooler/spooler_state.h"

// What every entry point of winspool.drv has in common. Results are Win32 error codes.
namespace standin::spooler {

struct OpenedPrinter
{
    std::wstring name{};
    bool administers = false;
    ACCESS_MASK access = 0; // as asked for
};

// Handles are never reused, so that a second close or a use after the close fails.
HANDLE AddHandle(const OpenedPrinter& printer);
std::optional<OpenedPrinter> FindHandle(HANDLE handle);
bool RemoveHandle(HANDLE handle);

// Counts and records the call, and runs `body` unless a failure is injected.
DWORD Serve(const Request& request, const std::function<DWORD(SpoolerState&)>& body);
DWORD Serve(HANDLE handle, Request request, const std::function<DWORD(SpoolerState&, Queue&)>& body);

// Sets the thread's last error.
BOOL Report(DWORD error);

std::wstring Widen(const char* text);

DEVMODEW SettingsOf(const Printer& printer);

} // namespace standin::spooler
