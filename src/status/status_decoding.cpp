#include "status/status_decoding.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/known_serial_ids.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "status/reply_decoder.h"
#include "status/status_record.h"

#include <algorithm>

namespace kelv {
namespace {

ReplyTrace TraceInto(const CNestLog& log)
{
    return [&log](const wchar_t* format, int first, int second, int third) { log.Write(format, first, second, third); };
}

ReplyContext ContextOfModel(const CNestLog& log)
{
    ReplyContext context{
        .rollPaperAlert = GetDependInfoValueByIndex(kRollPaperAlertIndex) != 0,
        .discTrayAlert = GetDependInfoValueByIndex(kTrayPositionAlertIndex) != 0,
        .feederTrayAlert = GetDependInfoValueByIndex(kTrayPosition2AlertIndex) != 0,
        .trace = TraceInto(log),
    };
    for (const auto& row : GetPrinterDependInfoManager().cartColorCodes)
        context.inks.push_back({row.byCartCodeInfo, row.byColorCodeInfo});
    if (const CLoadDependXml* xml = GetApp().XmlData()) {
        const PrinterCategory category = xml->commonInfo.PRINTER_MODEL;
        context.largeFormat = category == PrinterCategory::Lfp || category == PrinterCategory::LfpA3;
        context.secondInkView = xml->GetICViewType2() != 0;
    }
    return context;
}

template <typename Remember>
void ForEachSerialId(const QO_PRINTER_STATUS& record, const Remember& remember)
{
    for (const SerialField* field : {&record.serialNumber, &record.serialId}) {
        if (field->length != 0)
            remember(ByteSpan(field->bytes).first(std::min<std::size_t>(field->length, field->bytes.size())));
    }
}

// From now on no log of the process shows them.
void RememberSerialIds(const QO_PRINTER_STATUS& record)
{
    ForEachSerialId(record, [](ByteSpan id) { RememberSerialId(id); });
}

} // namespace

void RememberPrinterSerialIds(const CString& printerName, const QO_PRINTER_STATUS& record)
{
    ForEachSerialId(record, [&](ByteSpan id) { RememberPrinterSerialId(printerName, id); });
}

void TraceStatusReply(const CNestLog& log, ByteSpan reply)
{
    log.Write(L"iBuffSize = %d\n", reply.size());
    // A printer's serial ID says whose it is, and the log is no secret.
    if (CNestLog::IsOn())
        TraceBinaryStatusReply(log, MaskSerialIds(reply));
}

bool ConvertStatusInfo(QO_PRINTER_STATUS& record, ByteSpan reply)
{
    const CNestLog outer(L"CStatusInfo::ConvertStatusInfo");
    record.Reset();
    const ReplyForm form = FormOfReply(reply);
    if (form == ReplyForm::Binary) {
        const CNestLog log(L"CStatusInfo::ConvertBinaryStatus");
        TraceStatusReply(log, reply);
        const bool isDecoded = ConvertBinaryStatus(record, reply, ContextOfModel(log));
        RememberSerialIds(record);
        return isDecoded;
    }
    if (form == ReplyForm::Text) {
        const CNestLog log(L"CStatusInfo::ConvertAsciiStatus");
        const bool isDecoded = ConvertAsciiStatus(record, reply, {.trace = TraceInto(log)});
        RememberSerialIds(record);
        return isDecoded;
    }
    return false;
}

std::optional<std::uint8_t> GetStatusCode(ByteSpan reply)
{
    const CNestLog log(L"CStatusInfo::GetStatusCode");
    TraceStatusReply(log, reply);
    if (reply.empty())
        log.Write(L"paramater error\n");
    const auto code = FindStatusCode(reply, TraceInto(log));
    log.Write(L"bRet = %d\r\n", code.has_value());
    return code;
}

} // namespace kelv
