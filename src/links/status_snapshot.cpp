#include "links/status_snapshot.h"

#include "comm/get_printer_status.h"
#include "platform/encoding.h"
#include "status/status_info.h"

namespace kelv {

CString StatusSnapshot::SerialId() const
{
    const auto bytes = CStatusInfo::GetSerialIDFromStatus(reply, *status);
    return bytes ? SerialIdText(*bytes) : CString();
}

std::optional<StatusSnapshot> ReadStatusSnapshot(const CString& printerName)
{
    CGetPrinterStatus reader;
    PrinterReply reply = reader.ProcMain(printerName);
    if (reply.bytes.empty())
        return std::nullopt;
    const QbChannelEntry channel = reader.SelectedChannel();
    auto status = CStatusInfo().CreateStatusObject(
        {.channel = channel.number, .reply = reply.bytes, .network = channel.IsNetwork()});
    if (!status)
        return std::nullopt;
    return StatusSnapshot{std::move(reply.bytes), std::move(status)};
}

CString SerialIdText(ByteSpan bytes)
{
    const std::string_view text = AsText(bytes);
    return ToWide(text.substr(0, text.find('\0')));
}

} // namespace kelv
