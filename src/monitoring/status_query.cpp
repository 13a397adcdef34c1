#include "monitoring/status_query.h"

#include "app/model_manager.h"
#include "app/resource_module.h"
#include "comm/get_printer_status.h"
#include "comm/status_read_guard.h"
#include "common/open_printer.h"
#include "common/trace_log.h"
#include "driverinfo/install_paths.h"
#include "driverinfo/printer_identity.h"
#include "kelv/results.h"
#include "monitoring/prepare_model.h"
#include "platform/thread.h"
#include "status/cartridge_texts.h"
#include "status/chip_vendor_check.h"
#include "status/printer_codes.h"
#include "status/status_info.h"
#include "status/supply_flags.h"
#include "warnings/part_check.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr DWORD kDriverTurnWaitMs = 3000;
// The guard is asked for again after a pause while another caller holds it, but not for ever: a name too long for a
// mapping, or a holder that never lets go, would keep the host's call from returning. After the last attempt the call
// answers 0, as when the driver's turn does not come.
constexpr int kReadGuardAttempts = 5;
constexpr DWORD kReadGuardPauseMs = 1000;

bool HasForeignMaintenancePart()
{
    const std::uint32_t result = CsicStatusCheck::GetGenuineResult();
    return result != FlagField::kAbsent &&
           std::ranges::any_of(CMainteWaitDlg::CheckMainteGenuineErr(LOWORD(result), CMainteWaitDlg::kPartBits),
                               std::identity());
}

GenuineResult JudgeSupplies(const StatusQuery& query, QbChannelEntry channel, ByteSpan reply)
{
    if (query.printer)
        CreatePrinterDependInfoManagerByHandle(query.printer, query.printerName);
    const auto foreign = JudgeCartridgeLogos(query.printerName, channel, reply);
    if (!foreign)
        return GenuineResult::NotJudged;
    const auto slots = std::span(*foreign).first(ChipSlotCount());
    return std::ranges::count(slots, true) > 0 || HasForeignMaintenancePart() ? GenuineResult::NotGenuine
                                                                              : GenuineResult::Genuine;
}

JudgedStatus ReadAndJudge(const CNestLog& log, const StatusQuery& query)
{
    PrepareModelData(query.printerName, READ_XML_NON_UI);
    CGetPrinterStatus reader;
    JudgedStatus status{reader.ProcMain(query.printerName, query.printer)};
    if (query.judgeSupplies && status.reply.result > 0) {
        status.genuine = JudgeSupplies(query, reader.SelectedChannel(), status.reply.bytes);
        log.Write(L"Genuine result : %#x\n", status.genuine);
    }
    return status;
}

std::optional<CMCCheckMapFile3TApp> AwaitReadGuard(const CString& printerName)
{
    for (int attempt = 0; attempt < kReadGuardAttempts; ++attempt) {
        if (attempt > 0)
            Sleep(kReadGuardPauseMs);
        if (CMCCheckMapFile3TApp guard; guard.DuplProc(printerName))
            return guard;
    }
    return std::nullopt;
}

bool IsInkError(const CPrinterStatus& status)
{
    const StatusNumber number = status.StatusNo();
    return number != StatusNumber::CommunicationError && number != StatusNumber::CommunicationError2 &&
           number != StatusNumber::CommunicationError3 && status.GetStatusRecord().FirstErrorCode() == error_code::kInk;
}

} // namespace

JudgedStatus ReadStatusOnWorker(const CNestLog& log, const StatusQuery& query)
{
    JudgedStatus status{{KELV_E_INTERNAL}};
    Thread worker;
    if (!worker.Start([&] { status = ReadAndJudge(CNestLog(L"ExGetStatus2"), query); })) {
        log.Write(L"Error _beginthreadex\n");
        return {{KELV_E_NO_THREAD}};
    }
    worker.Join();
    return status;
}

JudgedStatus ReadStatusInTurn(const CNestLog& log, const StatusQuery& query)
{
    const CString mutexName = FormatText(L"K_PROC_MUTEX_%s", GetPrinterDriverName(query.printerName));
    const UniqueHandle mutex(CreateMutexW(nullptr, FALSE, mutexName));
    if (!mutex) {
        log.Write(L"CreateMutex() fail\r\n");
        return {};
    }
    const DWORD wait = WaitForSingleObject(mutex.Get(), kDriverTurnWaitMs);
    const ScopeExit release([&] { ReleaseMutex(mutex.Get()); }); // An abandoned mutex is ours too.
    if (wait != WAIT_OBJECT_0) {
        log.Write(L"Already Exist Mutex\r\n");
        return {};
    }

    const auto guard = AwaitReadGuard(query.printerName);
    if (!guard)
        return {};
    if (query.printer)
        return ReadAndJudge(log, query);
    const OpenedPrinter printer(query.printerName);
    return ReadAndJudge(log, {query.printerName, query.judgeSupplies, printer.Get()});
}

EmptyCartridges DescribeEmptyCartridges(const CNestLog& log, const CString& printerName)
{
    constexpr int kDescribedSlots = 6;

    const CString driverName = PrepareModelData(printerName, READ_XML_UI_DISP);
    CreatePrinterDependInfoManager(printerName);
    if (!driverName.IsEmpty())
        SelectStringsFile({driverName, GetModelID(printerName, driverName), printerName});

    CGetPrinterStatus reader;
    const PrinterReply reply = reader.ProcMain(printerName);
    if (reply.result <= 0)
        return {KELV_E_NO_INK_ERROR};
    const QbChannelEntry channel = reader.SelectedChannel();
    const auto status = CStatusInfo().CreateStatusObject(
        {.channel = channel.number, .reply = reply.bytes, .network = channel.IsNetwork()});
    if (status && !status->HasStatus())
        return {KELV_E_FAILED};
    if (!status || !IsInkError(*status)) {
        log.Write(L"nRet = ERR_UNMATCH_STATUS \n");
        return {KELV_E_NO_INK_ERROR};
    }

    const CPrnInkInfoEx texts(printerName);
    const QO_PRINTER_STATUS& record = status->GetStatusRecord();
    const InkMarks empty = InksInGroup(record, InkFlagGroup::Empty);
    CString lines;
    for (int slot = 0; slot < std::min(GetInkNumAlt5(), kDescribedSlots); ++slot) {
        const auto text = empty[slot] ? texts.GetStatusCartride(record, slot) : std::nullopt;
        if (text && !text->IsEmpty())
            lines += *text + L"\r\n";
    }
    return {.lines = lines};
}

} // namespace kelv
