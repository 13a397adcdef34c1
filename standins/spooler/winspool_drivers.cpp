#include "standins/spooler/reply.h"

#include <algorithm>

using namespace standin::spooler;

namespace {

constexpr DWORD kUserModeDriver = 3;

DRIVER_INFO_1W Level1(const Driver& driver, Reply& reply)
{
    return {reply.Text(driver.name)};
}

template <typename Info>
Info Files(const Driver& driver, Reply& reply)
{
    Info info{};
    info.cVersion = kUserModeDriver;
    info.pName = reply.Text(driver.name);
    info.pEnvironment = reply.Text(L"Windows x64");
    info.pDriverPath = reply.Text(driver.driverPath);
    info.pDataFile = reply.Text(driver.dataFile);
    info.pConfigFile = reply.Text(driver.configFile);
    if constexpr (requires { info.pHelpFile; })
        info.pHelpFile = reply.Text(driver.helpFile);
    return info;
}

DWORD DeliverDrivers(std::span<const Driver> drivers, DWORD level, Reply& reply)
{
    switch (level) {
    case 1:
        return reply.Deliver(drivers, Level1);
    case 2:
        return reply.Deliver(drivers, Files<DRIVER_INFO_2W>);
    case 3:
        return reply.Deliver(drivers, Files<DRIVER_INFO_3W>);
    default:
        return ERROR_INVALID_LEVEL;
    }
}

BOOL Read(HANDLE handle, DWORD level, Reply reply)
{
    const Request request{.call = Call::ReadDriver, .level = level};
    return Report(Serve(handle, request, [&](SpoolerState& state, Queue& queue) -> DWORD {
        const Driver* driver = state.FindDriver(queue.printer.driver);
        return driver ? DeliverDrivers({driver, 1}, level, reply) : ERROR_UNKNOWN_PRINTER_DRIVER;
    }));
}

BOOL List(DWORD level, Reply reply)
{
    return Report(Serve({.call = Call::ListDrivers, .level = level},
                        [&](SpoolerState& state) { return DeliverDrivers(state.drivers, level, reply); }));
}

std::vector<std::uint8_t> BytesIn(Charset charset, const DataValue& value)
{
    if (charset == Charset::Wide || value.type != REG_SZ)
        return value.bytes;
    const std::string narrow = kelv::ToNarrow(
        std::wstring(reinterpret_cast<const wchar_t*>(value.bytes.data()), value.bytes.size() / sizeof(wchar_t)));
    return {narrow.begin(), narrow.end()};
}

DWORD ReadData(Charset charset, HANDLE handle, const std::wstring& key, const std::wstring& name, DWORD* type,
               BYTE* buffer, DWORD size, DWORD* needed)
{
    if (!needed)
        return RPC_X_NULL_REF_POINTER;
    *needed = 0;
    return Serve(handle, {.call = Call::ReadData}, [&](SpoolerState&, Queue& queue) -> DWORD {
        const DataValue* value = queue.FindData(key, name);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        const auto bytes = BytesIn(charset, *value);
        *needed = static_cast<DWORD>(bytes.size());
        if (type)
            *type = value->type;
        if (bytes.size() > (buffer ? size : 0))
            return ERROR_MORE_DATA;
        std::ranges::copy(bytes, buffer);
        return ERROR_SUCCESS;
    });
}

} // namespace

BOOL WINAPI GetPrinterDriverW(HANDLE handle, LPWSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    return Read(handle, level, {Charset::Wide, buffer, size, needed});
}

BOOL WINAPI GetPrinterDriverA(HANDLE handle, LPSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    return Read(handle, level, {Charset::Ansi, buffer, size, needed});
}

BOOL WINAPI EnumPrinterDriversW(LPWSTR, LPWSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                                LPDWORD returned)
{
    return List(level, {Charset::Wide, buffer, size, needed, returned});
}

BOOL WINAPI EnumPrinterDriversA(LPSTR, LPSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed, LPDWORD returned)
{
    return List(level, {Charset::Ansi, buffer, size, needed, returned});
}

BOOL WINAPI GetPrinterDriverDirectoryW(LPWSTR, LPWSTR, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    *needed = 0;
    return Report(Serve({.call = Call::ReadDriver, .level = level}, [&](SpoolerState&) -> DWORD {
        *needed = sizeof kDriverDirectory;
        if (!buffer || size < *needed)
            return ERROR_INSUFFICIENT_BUFFER;
        std::memcpy(buffer, kDriverDirectory, sizeof kDriverDirectory);
        return ERROR_SUCCESS;
    }));
}

DWORD WINAPI GetPrinterDataW(HANDLE handle, LPWSTR name, LPDWORD type, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    return ReadData(Charset::Wide, handle, kDriverDataKey, name, type, buffer, size, needed);
}

DWORD WINAPI GetPrinterDataA(HANDLE handle, LPSTR name, LPDWORD type, LPBYTE buffer, DWORD size, LPDWORD needed)
{
    return ReadData(Charset::Ansi, handle, kDriverDataKey, Widen(name), type, buffer, size, needed);
}

DWORD WINAPI GetPrinterDataExW(HANDLE handle, LPCWSTR key, LPCWSTR name, LPDWORD type, LPBYTE buffer, DWORD size,
                               LPDWORD needed)
{
    return ReadData(Charset::Wide, handle, key, name, type, buffer, size, needed);
}

DWORD WINAPI GetPrinterDataExA(HANDLE handle, LPCSTR key, LPCSTR name, LPDWORD type, LPBYTE buffer, DWORD size,
                               LPDWORD needed)
{
    return ReadData(Charset::Ansi, handle, Widen(key), Widen(name), type, buffer, size, needed);
}
