#include "standins/spooler/serve.h"

#include <map>
#include <mutex>

namespace standin::spooler {
namespace {

std::mutex handleLock;
std::map<HANDLE, OpenedPrinter> handles;
std::uintptr_t lastHandle = 0x5F000000; // clear of the kernel's handle values

DWORD InjectedError(SpoolerState& state, const Request& request)
{
    if (state.stopped && request.call != Call::Close)
        return RPC_S_SERVER_UNAVAILABLE;
    for (auto& [call, failure] : state.failures) {
        if (call != request.call || failure.level.value_or(request.level) != request.level || failure.times == 0u)
            continue;
        if (failure.after > 0) {
            --failure.after;
            continue;
        }
        if (failure.times)
            --*failure.times;
        return failure.error;
    }
    return ERROR_SUCCESS;
}

bool IsRecorded(const Request& request)
{
    return request.call == Call::ControlJob || request.call == Call::WritePrinter ||
           (request.call == Call::Properties && (request.command & DM_IN_PROMPT));
}

} // namespace

HANDLE AddHandle(const OpenedPrinter& printer)
{
    const std::scoped_lock lock(handleLock);
    const auto handle = reinterpret_cast<HANDLE>(++lastHandle);
    handles[handle] = printer;
    return handle;
}

std::optional<OpenedPrinter> FindHandle(HANDLE handle)
{
    const std::scoped_lock lock(handleLock);
    const auto found = handles.find(handle);
    return found == handles.end() ? std::nullopt : std::optional(found->second);
}

bool RemoveHandle(HANDLE handle)
{
    const std::scoped_lock lock(handleLock);
    return handles.erase(handle) > 0;
}

DWORD Serve(const Request& request, const std::function<DWORD(SpoolerState&)>& body)
{
    DWORD error = ERROR_SUCCESS;
    WithState([&](SpoolerState& state) {
        ++state.callCounts.at(static_cast<size_t>(request.call));
        if (IsRecorded(request))
            state.requests.push_back(request);
        error = InjectedError(state, request);
        if (error == ERROR_SUCCESS)
            error = body(state);
    });
    return error;
}

DWORD Serve(HANDLE handle, Request request, const std::function<DWORD(SpoolerState&, Queue&)>& body)
{
    const auto opened = FindHandle(handle);
    if (!opened)
        return ERROR_INVALID_HANDLE;
    request.printer = opened->name;
    return Serve(request, [&](SpoolerState& state) -> DWORD {
        Queue* queue = state.FindQueue(opened->name);
        return queue ? body(state, *queue) : ERROR_PRINTER_DELETED;
    });
}

BOOL Report(DWORD error)
{
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

std::wstring Widen(const char* text)
{
    return std::wstring(kelv::ToWide(text ? text : "").View());
}

DEVMODEW SettingsOf(const Printer& printer)
{
    DEVMODEW settings{};
    printer.name.copy(settings.dmDeviceName, CCHDEVICENAME - 1);
    settings.dmSpecVersion = DM_SPECVERSION;
    settings.dmSize = sizeof settings;
    settings.dmFields = DM_COPIES;
    settings.dmCopies = printer.copies.value_or(1);
    return settings;
}

} // namespace standin::spooler
