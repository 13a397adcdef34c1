#include "monitoring/pass_through.h"

#include "app/application.h"
#include "app/url_service.h"
#include "comm/command_bytes.h"
#include "comm/get_printer_model_id.h"
#include "driverinfo/install_paths.h"
#include "driverinfo/printer_identity.h"
#include "kelv/results.h"

namespace kelv {
namespace {

using namespace std::string_view_literals;

PrinterReply FirmwareVersionIn(ByteSpan reply)
{
    constexpr std::size_t kHeadSize = 6;
    constexpr std::size_t kTailSize = 2;
    if (AsText(reply).starts_with("vi:\0:BUSY;\f"sv))
        return {KELV_E_PRINTER_BUSY};
    if (AsText(reply).starts_with("vi:\0:NA;\f"sv) || reply.size() < kHeadSize + kTailSize)
        return {KELV_E_NOT_AVAILABLE};
    return PrinterReply::Of({reply.begin() + kHeadSize, reply.end() - kTailSize});
}

} // namespace

std::optional<std::uint32_t> FindCommandChannel(const CString& printerName, FallbackChannel fallback)
{
    CGetPrinterModelID reader;
    CGetPrinterStatus::Session session(reader, printerName);
    if (session.Failed())
        return std::nullopt;
    session.Own(fallback == FallbackChannel::Remote ? reader.SelectCommandChannel(printerName)
                                                    : reader.SelectD4CommandChannel(printerName));
    return reader.SelectedChannel().number;
}

PrinterReply SendD4Command(const CString& printerName, ByteSpan command)
{
    const auto channel = FindCommandChannel(printerName, FallbackChannel::NotD4);
    if (!channel)
        return {};
    if (*channel == QBCH_NONE)
        return {KELV_E_NO_COMMAND_CHANNEL};
    return CGetPrinterModelID().SendRecv(printerName, command);
}

PrinterReply SendRemoteCommand(const CString& printerName, ByteSpan command)
{
    const auto channel = FindCommandChannel(printerName, FallbackChannel::Remote);
    if (!channel)
        return {};
    if (*channel != QBCH_REMOTE)
        return {KELV_E_NO_COMMAND_CHANNEL};
    return CGetPrinterModelID().SendRecvRemote(printerName, command);
}

PrinterReply ReadFirmwareVersion(const CString& printerName)
{
    const CString modelName = CGoNorvoUrl(printerName).GetModelName();
    if (modelName.IsEmpty())
        return {KELV_E_NO_DRIVER};
    const PrinterNames names{
        .driverName = GetPrinterDriverAndPort(printerName).driver, .modelId = modelName, .printerName = printerName};
    GetApp().ReadNotD4Value(modelName, GetProfileValue(names));

    return FirmwareVersionIn(CGetPrinterModelID().SendRecv(printerName, D4Command("vi", {0})).bytes);
}

} // namespace kelv
