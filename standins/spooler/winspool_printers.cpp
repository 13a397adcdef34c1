#include "standins/spooler/reply.h"

#include <algorithm>

using namespace standin::spooler;

namespace {

struct SharedName
{
    std::wstring server; // with its two backslashes
    std::wstring share;
};

// Both are empty for a local printer.
SharedName SplitName(const std::wstring& name)
{
    const size_t separator = name.starts_with(L"\\\\") ? name.find(L'\\', 2) : std::wstring::npos;
    return separator == std::wstring::npos ? SharedName{}
                                           : SharedName{name.substr(0, separator), name.substr(separator + 1)};
}

bool IsConnection(const Printer& printer)
{
    return !SplitName(printer.name).server.empty();
}

DWORD AttributesOf(const Printer& printer)
{
    return printer.attributes | (IsConnection(printer) ? PRINTER_ATTRIBUTE_NETWORK : PRINTER_ATTRIBUTE_LOCAL);
}

PRINTER_INFO_2W Level2(const Queue& queue, Reply& reply)
{
    const Printer& printer = queue.printer;
    const SharedName shared = SplitName(printer.name);
    PRINTER_INFO_2W info{};
    info.pServerName = reply.Text(shared.server);
    info.pPrinterName = reply.Text(printer.name);
    info.pShareName = reply.Text(shared.share);
    info.pPortName = reply.Text(printer.port);
    info.pDriverName = reply.Text(printer.driver);
    info.pDevMode = reply.Settings(printer);
    info.pSecurityDescriptor = reply.SecurityDescriptor();
    info.pPrintProcessor = reply.Text(printer.printProcessor);
    info.pDatatype = reply.Text(L"RAW");
    info.Attributes = AttributesOf(printer);
    info.Status = printer.status;
    info.cJobs = static_cast<DWORD>(queue.jobs.size());
    return info;
}

PRINTER_INFO_4W Level4(const Queue& queue, Reply& reply)
{
    const Printer& printer = queue.printer;
    return {reply.Text(printer.name), reply.Text(SplitName(printer.name).server), AttributesOf(printer)};
}

PRINTER_INFO_5W Level5(const Queue& queue, Reply& reply)
{
    const Printer& printer = queue.printer;
    return {reply.Text(printer.name), reply.Text(printer.port), AttributesOf(printer), 0, 0};
}

DWORD DeliverPrinters(std::span<const Queue> queues, DWORD level, Reply& reply)
{
    switch (level) {
    case 2:
        return reply.Deliver(queues, Level2);
    case 4:
        return reply.Deliver(queues, Level4);
    case 5:
        return reply.Deliver(queues, Level5);
    default:
        return ERROR_INVALID_LEVEL;
    }
}

BOOL Open(const std::wstring& name, HANDLE* handle, ACCESS_MASK access)
{
    if (!handle)
        return Report(ERROR_INVALID_PARAMETER);
    *handle = nullptr;
    return Report(Serve({.call = Call::Open}, [&](SpoolerState& state) -> DWORD {
        const Queue* queue = state.FindQueue(name);
        if (!queue)
            return ERROR_INVALID_PRINTER_NAME;
        const bool administers = (access & PRINTER_ACCESS_ADMINISTER) != 0;
        if (administers && !queue->printer.mayAdminister)
            return ERROR_ACCESS_DENIED;
        *handle = AddHandle({queue->printer.name, administers, access});
        ++state.openHandles;
        return ERROR_SUCCESS;
    }));
}

BOOL Read(HANDLE handle, DWORD level, Reply reply)
{
    return Report(Serve(handle, {.call = Call::ReadPrinter, .level = level},
                        [&](SpoolerState&, Queue& queue) { return DeliverPrinters({&queue, 1}, level, reply); }));
}

BOOL List(DWORD flags, DWORD level, Reply reply)
{
    return Report(Serve({.call = Call::ListPrinters, .level = level}, [&](SpoolerState& state) {
        std::vector<Queue> queues = state.queues;
        std::erase_if(queues, [&](const Queue& queue) {
            return !(flags & (IsConnection(queue.printer) ? PRINTER_ENUM_CONNECTIONS : PRINTER_ENUM_LOCAL));
        });
        return DeliverPrinters(queues, level, reply);
    }));
}

DWORD Control(Queue& queue, DWORD command)
{
    switch (command) {
    case PRINTER_CONTROL_PAUSE:
        queue.printer.status |= PRINTER_STATUS_PAUSED;
        return ERROR_SUCCESS;
    case PRINTER_CONTROL_RESUME:
        queue.printer.status &= ~PRINTER_STATUS_PAUSED;
        return ERROR_SUCCESS;
    case PRINTER_CONTROL_PURGE:
        queue.jobs.clear();
        return ERROR_SUCCESS;
    default:
        return ERROR_INVALID_PRINTER_COMMAND;
    }
}

constexpr DWORD kGlobalSettingsLevel = 8;
constexpr DWORD kUserSettingsLevel = 9;

// Microsoft's SetPrinter: a level-2 record whose security descriptor is not null sets the printer's descriptor too,
// which takes the rights to change its owner and its access list besides PRINTER_ACCESS_ADMINISTER.
bool MayWrite(const OpenedPrinter& opened, DWORD level, const BYTE* record)
{
    if (level == kUserSettingsLevel)
        return true;
    if (!opened.administers)
        return false;
    constexpr ACCESS_MASK kDescriptorRights = WRITE_DAC | WRITE_OWNER;
    const bool setsDescriptor =
        level == 2 && record && reinterpret_cast<const PRINTER_INFO_2W*>(record)->pSecurityDescriptor;
    return !setsDescriptor || (opened.access & kDescriptorRights) == kDescriptorRights;
}

DWORD Store(Printer& printer, DWORD level, const BYTE* record)
{
    const DEVMODEW* settings = nullptr;
    if (level == 2) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(record);
        printer.attributes = info->Attributes & ~(PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK);
        settings = info->pDevMode;
    } else if (level == kGlobalSettingsLevel || level == kUserSettingsLevel) {
        settings = reinterpret_cast<const PRINTER_INFO_8W*>(record)->pDevMode;
    } else {
        return ERROR_INVALID_LEVEL;
    }
    if (settings)
        printer.copies = settings->dmCopies;
    return ERROR_SUCCESS;
}

template <typename Char>
BOOL CopyDefaultName(const std::basic_string<Char>& name, Char* buffer, DWORD* size)
{
    if (name.empty())
        return Report(ERROR_FILE_NOT_FOUND);
    const DWORD room = std::exchange(*size, static_cast<DWORD>(name.size() + 1));
    if (!buffer || room < *size)
        return Report(ERROR_INSUFFICIENT_BUFFER);
    std::copy_n(name.c_str(), *size, buffer);
    return TRUE;
}

std::wstring DefaultName()
{
    std::wstring name;
    WithState([&](SpoolerState& state) {
        if (!state.stopped && state.FindQueue(state.defaultPrinter))
            name = state.defaultPrinter;
    });
    return name;
}

} // namespace

BOOL WINAPI OpenPrinterW(LPWSTR name, LPHANDLE handle, LPPRINTER_DEFAULTSW defaults)
{
    return Open(name ? name : L"", handle, defaults ? defaults->DesiredAccess : 0);
}

BOOL WINAPI OpenPrinterA(LPSTR name, LPHANDLE handle, LPPRINTER_DEFAULTSA defaults)
{
    return Open(Widen(name), handle, defaults ? defaults->DesiredAccess : 0);
}

BOOL WINAPI ClosePrinter(HANDLE handle)
{
    return Report(Serve({.call = Call::Close}, [&](SpoolerState& state) -> DWORD {
        if (!RemoveHandle(handle))
            return ERROR_INVALID_HANDLE;
        --state.openHandles;
        return ERROR_SUCCESS;
    }));
}

BOOL WINAPI GetPrinterW(HANDLE handle, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    return Read(handle, level, {Charset::Wide, buffer, size, needed});
}

BOOL WINAPI GetPrinterA(HANDLE handle, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    return Read(handle, level, {Charset::Ansi, buffer, size, needed});
}

BOOL WINAPI EnumPrintersW(DWORD flags, LPWSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned)
{
    return List(flags, level, {Charset::Wide, buffer, size, needed, returned});
}

BOOL WINAPI EnumPrintersA(DWORD flags, LPSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned)
{
    return List(flags, level, {Charset::Ansi, buffer, size, needed, returned});
}

BOOL WINAPI SetPrinterW(HANDLE handle, DWORD level, LPBYTE record, DWORD command)
{
    const Request request{.call = Call::WritePrinter, .level = level, .command = command};
    return Report(Serve(handle, request, [&](SpoolerState&, Queue& queue) -> DWORD {
        if (!MayWrite(FindHandle(handle).value(), level, record))
            return ERROR_ACCESS_DENIED;
        if (level == 0)
            return Control(queue, command);
        return record && command == 0 ? Store(queue.printer, level, record) : ERROR_INVALID_PARAMETER;
    }));
}

BOOL WINAPI GetDefaultPrinterW(LPWSTR buffer, LPDWORD size)
{
    return CopyDefaultName(DefaultName(), buffer, size);
}

BOOL WINAPI GetDefaultPrinterA(LPSTR buffer, LPDWORD size)
{
    return CopyDefaultName(kelv::ToNarrow(DefaultName()), buffer, size);
}

BOOL WINAPI SetDefaultPrinterW(LPCWSTR name)
{
    DWORD error = ERROR_INVALID_PRINTER_NAME;
    WithState([&](SpoolerState& state) {
        if (const Queue* queue = state.FindQueue(name ? name : L"")) {
            state.defaultPrinter = queue->printer.name;
            error = ERROR_SUCCESS;
        }
    });
    return Report(error);
}

LONG WINAPI DocumentPropertiesW(HWND, HANDLE handle, LPWSTR, PDEVMODEW output, PDEVMODEW input, DWORD mode)
{
    constexpr LONG kFailed = -1;
    constexpr DWORD kPollMs = 20;
    Printer printer;
    if (!Report(Serve(handle, {.call = Call::Properties, .command = mode}, [&](SpoolerState&, Queue& queue) -> DWORD {
            printer = queue.printer;
            return ERROR_SUCCESS;
        })))
        return kFailed;
    if (mode == 0)
        return sizeof(DEVMODEW);

    if ((mode & DM_IN_BUFFER) && input)
        printer.copies = input->dmCopies;
    for (bool open = (mode & DM_IN_PROMPT) != 0; open;) {
        WithState([&](SpoolerState& state) {
            open = state.dialogHeld;
            printer.copies = state.dialogAnswer;
        });
        if (open)
            Sleep(kPollMs);
        else if (!printer.copies)
            return IDCANCEL;
    }
    if (mode & DM_UPDATE) {
        WithState([&](SpoolerState& state) {
            if (Queue* queue = state.FindQueue(printer.name))
                queue->printer.copies = printer.copies;
        });
    }
    if ((mode & DM_OUT_BUFFER) && output)
        *output = SettingsOf(printer);
    return IDOK;
}
