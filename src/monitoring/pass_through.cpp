#include "monitoring/pass_through.h"

#include "app/application.h"
#include "app/url_service.h"
#include "comm/command_bytes.h"
#include "comm/get_printer_model_id.h"
#include "driverinfo/install_paths.h"
#include "driverinfo/printer_identity.h"
#include "kelv/results.h"

#include <algorithm>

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

std::optional<std::uint32_t> FindCommandChannel(const CString& printerName)
{
    CGetPrinterModelID reader;
    CGetPrinterStatus::Session session(reader, printerName);
    if (session.Failed())
        return std::nullopt;
    session.Own(reader.SelectCommandChannel(printerName));
    return reader.SelectedChannel().number;
}

PrinterReply SendD4Command(const CString& printerName, ByteSpan command)
{
    // The printer is judged by its best command channel, whose choice never falls back to the "NOT_D4" channel: a
    // printer whose only command channel is that one, or the remote one, is refused, as hosts have always seen it,
    // although the exchange itself would open the "NOT_D4" channel.
    constexpr std::uint32_t kChannelsForD4[] = {QBCH_D4, QBCH_NETWORK, QBCH_NOT_D4};
    const auto channel = FindCommandChannel(printerName);
    if (!channel)
        return {};
    if (std::ranges::find(kChannelsForD4, *channel) == std::end(kChannelsForD4))
        return {KELV_E_NO_COMMAND_CHANNEL};
    return CGetPrinterModelID().SendRecv(printerName, command);
}

PrinterReply SendRemoteCommand(const CString& printerName, ByteSpan command)
{
    const auto channel = FindCommandChannel(printerName);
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
