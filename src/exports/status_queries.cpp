#include "app/model_manager.h"
#include "comm/get_printer_status.h"
#include "common/trace_log.h"
#include "exports/host_memory.h"
#include "kelv/queries.h"
#include "monitoring/status_code_field.h"
#include "monitoring/status_query.h"
#include "platform/guard.h"

using namespace kelv;

namespace {

int CheckArguments(const CString& printerName, BYTE** reply)
{
    if (printerName.IsEmpty())
        return KELV_E_NO_PRINTER_NAME;
    return reply ? 0 : KELV_E_NO_BUFFER;
}

int GetJudgedStatus(const wchar_t* exportName, JudgedStatus (*read)(const CNestLog&, const StatusQuery&),
                    const wchar_t* printerName, BYTE** reply, BYTE* genuine, HANDLE printer)
{
    SetOut(genuine, GenuineResult::NotJudged);
    return GuardExport(KELV_E_INTERNAL, [&] {
        const CNestLog log(exportName);
        if (const int fault = CheckArguments(printerName, reply))
            return fault;
        const JudgedStatus status = read(log, {printerName, genuine != nullptr, printer});
        SetOut(genuine, status.genuine);
        return HandOverReply(status.reply, reply);
    });
}

} // namespace

int PrGetPrinterStatus(const wchar_t* printerName, BYTE** reply)
{
    return GuardExport(KELV_E_INTERNAL, [&] {
        const CNestLog log(L"PrGetPrinterStatus");
        if (const int fault = CheckArguments(printerName, reply))
            return fault;
        CreatePrinterDependInfoManager(printerName);
        return HandOverReply(CGetPrinterStatus().ProcMain(printerName), reply);
    });
}

int PrGetPrinterStatus2(const wchar_t* printerName, BYTE** reply, BYTE* genuine)
{
    return GetJudgedStatus(L"PrGetPrinterStatus2", ReadStatusOnWorker, printerName, reply, genuine, nullptr);
}

int PrGetPrinterStatus3(const wchar_t* printerName, BYTE** reply, BYTE* genuine, HANDLE printer)
{
    return GetJudgedStatus(L"PrGetPrinterStatus3", ReadStatusInTurn, printerName, reply, genuine, printer);
}

void PrReleasePrinterStatus(BYTE* reply)
{
    FreeReply(L"PrReleasePrinterStatus", reply);
}

BOOL PrGetStatusCode(const wchar_t* printerName, BYTE* code)
{
    return GuardExport(false, [&] {
        const CNestLog log(L"PrGetStatusCode");
        if (!printerName || !code)
            return false;
        const JudgedStatus status = ReadStatusOnWorker(log, {printerName});
        if (status.reply.result <= 0)
            return false;
        const StatusCodeField field = FindStatusCodeField(status.reply.bytes);
        if (!field.isReadable)
            log.Write(L"ConvertBinaryStatus error\n");
        if (field.code)
            *code = *field.code;
        return field.isReadable;
    });
}

int PrGetInkRelatedString(const wchar_t* printerName, wchar_t* buffer, DWORD* size)
{
    return GuardExport(KELV_E_FAILED, [&] {
        const CNestLog log(L"PrGetInkRelatedString");
        if (!printerName || !size)
            return KELV_E_FAILED;
        const auto [result, text] = DescribeEmptyCartridges(log, printerName);
        if (result == KELV_E_FAILED)
            return result;
        if (result != 0 || (buffer && text.IsEmpty())) {
            *size = 0;
            return result;
        }
        const DWORD capacity = std::exchange(*size, text.GetLength() + 1);
        if (!buffer || capacity < *size)
            return KELV_E_BUFFER_TOO_SMALL;
        text.CopyTo(buffer, capacity);
        return 0;
    });
}
