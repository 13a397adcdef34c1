#include "comm/get_printer_model_id.h"
#include "common/trace_log.h"
#include "exports/host_memory.h"
#include "kelv/queries.h"
#include "monitoring/pass_through.h"
#include "monitoring/serial_id_query.h"
#include "platform/guard.h"

#include <algorithm>

using namespace kelv;

namespace {

// The version's length or a negative code. A null buffer gives KELV_E_BUFFER_TOO_SMALL only for a version that was
// read.
int GetFirmwareVersion(const wchar_t* exportName, const wchar_t* printerName, BYTE* buffer, DWORD* size)
{
    return GuardExport(KELV_E_INTERNAL, [&] {
        const CNestLog log(exportName);
        if (!printerName)
            return KELV_E_NO_PRINTER_NAME;
        const PrinterReply version = ReadFirmwareVersion(printerName);
        if (version.result < 0)
            return version.result;
        if (!buffer)
            *size = version.result;
        if (!buffer || *size < version.bytes.size())
            return KELV_E_BUFFER_TOO_SMALL;
        std::ranges::copy(version.bytes, buffer);
        return version.result;
    });
}

int GetSerialId(const wchar_t* exportName, decltype(&QuerySerialId) query, const wchar_t* printerName, BYTE* buffer,
                DWORD* size, BYTE* kind)
{
    std::uint32_t sizeCopy = size ? *size : 0;
    const int result = GuardExport(KELV_E_INTERNAL, [&] {
        return query(CNestLog(exportName), printerName, {buffer, size ? &sizeCopy : nullptr, kind});
    });
    SetOut(size, sizeCopy);
    return result;
}

} // namespace

BOOL PrGetDeviceID(const wchar_t* printerName, BYTE* buffer, DWORD* size)
{
    return GuardExport(false, [&] {
        const CNestLog log(L"PrGetDeviceID");
        if (!size)
            return false;
        int reported = 0;
        const int result = CGetPrinterModelID().GetDeviceID(printerName, HostBuffer(buffer, size), reported);
        if (reported > 0)
            *size = reported;
        return result >= 0 || (result == QBER_BUFFERSIZE && !buffer);
    });
}

BOOL PrGetModelIdByComminication(const wchar_t* printerName, wchar_t* buffer, DWORD* size)
{
    return GuardExport(false, [&] {
        const CNestLog log(L"PrGetModelIdByComminication");
        log.Write(L"lpszPrinterName = %s\n", printerName);
        log.Write(L"lpBuffer = %#x\n", reinterpret_cast<std::uintptr_t>(buffer));
        std::uint32_t needed = 0;
        const int result = CGetPrinterModelID().GetModelID(printerName, HostBuffer(buffer, size), needed);
        if (result == one_shot::kBufferTooSmall)
            SetOut(size, needed);
        return result > 0;
    });
}

BOOL PrGetFirmwareVersion(const wchar_t* printerName, BYTE* buffer, DWORD* size)
{
    if (!size)
        return FALSE;
    const int result = GetFirmwareVersion(L"PrGetFirmwareVersion", printerName, buffer, size);
    return result >= 0 || (result == KELV_E_BUFFER_TOO_SMALL && !buffer);
}

int PrGetFirmwareVersion2(const wchar_t* printerName, BYTE* buffer, DWORD* size)
{
    return size ? GetFirmwareVersion(L"PrGetFirmwareVersion2", printerName, buffer, size) : KELV_E_BUFFER_TOO_SMALL;
}

int PrGetSerialID(const wchar_t* printerName, BYTE* buffer, DWORD* size, BYTE* kind)
{
    return GetSerialId(L"PrGetSerialID", QuerySerialId, printerName, buffer, size, kind);
}

int PrGetSerialID2(const wchar_t* printerName, BYTE* buffer, DWORD* size, BYTE* kind, BOOL preferStored)
{
    if (preferStored && !printerName)
        return KELV_E_NO_PRINTER_NAME;
    return GetSerialId(L"PrGetSerialID2", preferStored ? QueryStoredSerialId : QuerySerialId, printerName, buffer, size,
                       kind);
}
