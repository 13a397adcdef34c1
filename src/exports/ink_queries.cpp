#include "kelv/ink.h"

#include "common/trace_log.h"
#include "exports/host_memory.h"
#include "monitoring/genuine_slots.h"
#include "monitoring/ink_facts.h"
#include "monitoring/ink_status.h"
#include "platform/guard.h"

using namespace kelv;

namespace {

constexpr DWORD kSupportedLevel = 1;

int CheckName(const CNestLog& log, const WCHAR* printerName, bool hasOtherArguments)
{
    log.Write(L"FriendlyName = %s\n", printerName);
    if (!printerName || !hasOtherArguments)
        return KELV_INK_E_NULL_ARGUMENT;
    return *printerName ? 0 : KELV_INK_E_EMPTY_NAME;
}

int QueryRecord(const wchar_t* exportName, int (*query)(const CString&, void*, DWORD&), const WCHAR* printerName,
                DWORD level, DWORD* supportedLevel, void* data, DWORD* size)
{
    return GuardExport(KELV_INK_E_FAILED, [&] {
        const CNestLog log(exportName);
        const int checked = CheckName(log, printerName, size != nullptr);
        log.Write(L"Level = %d\n", level);
        log.Write(L"lpdwSupportLevel = %#x\n", supportedLevel);
        log.Write(L"lpData = %#x\n", data);
        log.Write(L"lpdwData = %#x\n", size);
        if (checked != 0)
            return checked;
        if (level == kSupportedLevel)
            return query(printerName, data, *size);
        if (supportedLevel)
            *supportedLevel = kSupportedLevel;
        return KELV_INK_E_LEVEL;
    });
}

} // namespace

int PrGetKelvSpec(const WCHAR* printerName, DWORD level, DWORD* supportedLevel, void* data, DWORD* size)
{
    return QueryRecord(L"PrGetKelvSpec", GetKelvSpec1, printerName, level, supportedLevel, data, size);
}

int PrGetStaticInkInfo(const WCHAR* printerName, DWORD level, DWORD* supportedLevel, void* data, DWORD* size)
{
    return QueryRecord(L"PrGetStaticInkInfo", GetStaticInkInfo1, printerName, level, supportedLevel, data, size);
}

int PrGetInkStatus(const WCHAR* printerName, DWORD level, DWORD* supportedLevel, void* data, DWORD* size)
{
    return QueryRecord(L"PrGetInkStatus", GetInkStatus1, printerName, level, supportedLevel, data, size);
}

int PrGetInkStatusEx(const WCHAR* printerName, DWORD level, DWORD* supportedLevel, void* data, DWORD* size)
{
    return QueryRecord(L"PrGetInkStatusEx", GetInkStatusEx1, printerName, level, supportedLevel, data, size);
}

int PrGetKelvMonitorTimer(const WCHAR* printerName, DWORD* network, DWORD* period)
{
    return GuardExport(KELV_INK_E_FAILED, [&] {
        const CNestLog log(L"PrGetKelvMonitorTimer");
        // A call turned away by its arguments has nothing to clean up, and no exit line.
        if (const int checked = CheckName(log, printerName, network && period); checked != 0)
            return checked;
        const int result = GetKelvMonitorTimer(log, printerName, *network, *period);
        log.Write(L"Exit PrGetKelvMonitorTimer\n");
        return result;
    });
}

int PrGetInkName(const WCHAR* printerName, DWORD colorCode, WCHAR* name, DWORD* size)
{
    return GuardExport(KELV_INK_E_FAILED, [&] {
        const CNestLog log(L"PrGetInkName");
        const int checked = CheckName(log, printerName, size != nullptr);
        log.Write(L"dwColorCode = %#x\n", colorCode);
        log.Write(L"lpdwData = %#x\n", size);
        if (checked != 0)
            return checked;
        const int result = GetInkName(log, printerName, colorCode, name, *size);
        log.Write(L"Exit PrGetInkName\n");
        return result;
    });
}

int PrGetGenuineCartridge(const WCHAR* printerName, BYTE** status, DWORD* mask)
{
    SetOut(mask, 0);
    if (!status)
        return 0;
    return GuardExport(0, [&] {
        const GenuineSlots slots = GetGenuineCartridge(printerName, mask != nullptr);
        if (HandOverReply(slots.reply, status) < 0)
            return 0;
        SetOut(mask, slots.mask);
        return slots.result;
    });
}
