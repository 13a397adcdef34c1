#include "status/status_info.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "comm/status_channels.h"
#include "common/known_serial_ids.h"
#include "common/open_printer.h"
#include "common/registry.h"
#include "common/spooler_query.h"
#include "common/trace_log.h"
#include "modeldata/warning_choice.h"
#include "status/job_clog_tool.h"
#include "status/reply_decoder.h"
#include "status/status_decoding.h"
#include "status/supply_flags.h"

namespace kelv {
namespace {

struct ReadReply
{
    std::optional<QO_PRINTER_STATUS> record{};
    StatusNumber number = StatusNumber::Unknown;
};

std::optional<ReadReply> ReadStatusReply(ByteSpan reply, TroubleInfo& trouble)
{
    QO_PRINTER_STATUS record;
    if (!ConvertStatusInfo(record, reply))
        return std::nullopt;
    if (record.HasSupplyDisplayBit(QO_PRINTER_STATUS::kSuppressSupplyWarnings)) {
        RemoveCategory1Codes(record.warningCodes);
        RemoveCodes20_22_24(record.warningCodes);
    }
    const StatusNumber number = CStatusInfo::GetStatusNo2(record, trouble);
    SetSupplyFlags(record, GetApp().profile.INKCOLORNUM);
    return ReadReply{std::move(record), number};
}

// Nothing when there is a reply that cannot be decoded.
std::optional<ReadReply> Read(const StatusRequest& request, TroubleInfo& trouble)
{
    const ReplyKind kind = request.reply.empty() ? ReplyKind::None : ReplyKindOf(request.channel);
    if (kind == ReplyKind::StatusReply)
        return ReadStatusReply(request.reply, trouble);
    if (kind == ReplyKind::None)
        return ReadReply{};
    const auto portStatus = FindPortStatus(request.reply);
    if (!portStatus)
        return std::nullopt;
    return ReadReply{.number = static_cast<StatusNumber>(*portStatus)};
}

bool IsQueueEmpty(const CNestLog& log)
{
    const OpenedPrinter printer(GetApp().baseInfo.printerName);
    if (!printer)
        return false;
    log.Write(L"QoOpenPrinter Success\n");
    const auto info = ReadPrinterInfo(printer.Get());
    return info && info->cJobs == 0;
}

// Only a local D4 channel carries the commands behind most buttons; elsewhere all that can be done is to stop the job.
void LimitButtonsToStop(TroubleInfo& trouble, bool drelva, const CNestLog& log)
{
    log.Write(L"Button info changing\n");
    ButtonId& main = trouble.mainButton.id;
    if (drelva) {
        if (main == ButtonId::DischargePaper)
            main = ButtonId::Stop;
    } else if (GetApp().IsDeviceIDCmdNotD4()) {
        log.Write(L"非D4なら dwMainBtnStrID 変更しない\n");
    } else {
        log.Write(L"非D4でないなら dwMainBtnStrID = IDS_STOP\n");
        main = ButtonId::Stop;
    }
    if (GetApp().profile.PrinterCategoryLFP == 0)
        trouble.subButton.id = ButtonId::None;
}

void AdjustButtons(TroubleInfo& trouble, const StatusRequest& request, const CNestLog& log)
{
    const bool cancelIsMain = GetDependInfoExtPtr().offlineStatus == 1;
    ButtonId& cancel = cancelIsMain ? trouble.mainButton.id : trouble.subButton.id;
    if (cancel == ButtonId::CancelOffline) {
        log.Write(L"Status is Offline\n");
        if (IsQueueEmpty(log)) {
            log.Write(L"Job Not found\n");
            cancel = cancelIsMain ? ButtonId::Close : ButtonId::None;
        }
        return;
    }
    const bool takesCommands = !request.network && (request.channel == QBCH_D4 || request.channel == QBCH_NONE);
    const bool onlyCloses = trouble.mainButton.id == ButtonId::Close && trouble.subButton.id == ButtonId::None;
    if (!takesCommands && !onlyCloses)
        LimitButtonsToStop(trouble, request.drelva, log);
}

} // namespace

void CStatusInfo::SetPath(const CString& path)
{
    m_path = path;
    m_isPathSet = m_isPathSet || !path.IsEmpty();
}

bool CStatusInfo::HasHtmlAssociation() const
{
    // Looked for when first wanted after a path was set, rather than when it was set: nothing outside the object can
    // tell when, and a status poll, which binds a new object to the path every time, never wants it. Once found, it
    // stays found, as it would have when looked for with the path.
    if (m_isPathSet && !m_hasHtmlAssociation)
        m_hasHtmlAssociation = CRegistry(HKEY_CLASSES_ROOT, L".HTM").IsOpen();
    return m_hasHtmlAssociation;
}

void CStatusInfo::DetermineComError3WithMonitorItem()
{
    const CNestLog log(L"CStatusInfo::DetermineComError3WithMonitorItem\n");
    m_bDetermineComError3WithMonitorItem = true;
    log.Write(L"m_bDetermineComError3WithMonitorItem=[%d]\n", m_bDetermineComError3WithMonitorItem);
}

StatusNumber CStatusInfo::JudgeCommunicationError(StatusNumber number, const CNestLog& log) const
{
    const bool withCare = m_bDetermineComError3WithMonitorItem;
    log.Write(L"StatusNo : %d\n", number);
    log.Write(L"m_bDetermineComError3WithMonitorItem=[%d]\n", withCare);
    log.Write(withCare ? L"MONITOR_ITEM_WITH_CARE\n" : L"MONITOR_ITEM_NO_CARE\n");
    if (!CJobClogUtyTool::DetermineCommunicationError3(
            GetApp().baseInfo.printerName, withCare ? MONITOR_ITEM_WITH_CARE : MONITOR_ITEM_NO_CARE, number))
        log.Write(L"DetermineCommunicationError3() FALSE\n");
    return number;
}

std::unique_ptr<CPrinterStatus> CStatusInfo::CreateStatusObject(const StatusRequest& request) const
{
    const CNestLog log(L"CStatusInfo::CreateStatusObject");
    log.Write(L"Channel : %08x\n", request.channel);
    if (GetApp().CreatePrinterDependInfoManager() != kManagerReady)
        return nullptr;

    StatusClassInfo info;
    const auto read = Read(request, info.trouble);
    if (!read)
        return nullptr;
    if (request.number != StatusNumber::None || request.reply.empty()) {
        const StatusNumber number = read->number == StatusNumber::PrintJobError ? read->number : request.number;
        if (!SearchStatusInfo2(JudgeCommunicationError(number, log), info.trouble))
            return nullptr;
    }
    AdjustButtons(info.trouble, request, log);

    // What another model reports would be misread.
    if (read->record && request.number != StatusNumber::DeviceIdError)
        info.record = &*read->record;
    info.imageBlock.image = info.trouble.image;
    info.network = request.network;
    info.createParam = request.drelva;
    if (!m_path.IsEmpty())
        SetTroubleDialogInfo(info);

    log.Write(
        L"CStatusInfo::CreateStatusObject pCNowStatus = (CPrinterStatus *)new CPrinterStatus(&StatusClassInfo)\n");
    auto status = std::make_unique<CPrinterStatus>(info);
    log.Write(L"CreateStatusObject success\n");
    return status;
}

std::optional<SerialBytes> CStatusInfo::GetSerialIDFromStatus(ByteSpan reply, const CPrinterStatus& fallback)
{
    const CNestLog log(L"CStatusInfo::GetSerialIDFromStatus");
    TraceStatusReply(log, reply);
    if (reply.empty())
        log.Write(L"paramater error");

    if (const auto id =
            FindSerialId(reply, [&](const wchar_t* format, int value, int, int) { log.Write(format, value); })) {
        RememberSerialId(*id);
        log.Write(L"GetSerialIDFromStatus success!!\n");
        SerialBytes serial{};
        std::copy_n(id->begin(), std::min(id->size(), serial.size()), serial.begin());
        return serial;
    }
    log.Write(L"GetSerialIDFromStatus fail, call GetSerialNo2\n");
    const auto serial = fallback.GetSerialNo2();
    log.Write(serial ? L"call GetSerialNo2 success!!\n" : L"call GetSerialNo2 fail\n");
    return serial;
}

} // namespace kelv
