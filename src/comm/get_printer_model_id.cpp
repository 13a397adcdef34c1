#include "comm/get_printer_model_id.h"

#include "comm/command_bytes.h"
#include "comm/device_id.h"
#include "comm/snmp_message.h"
#include "common/text_conversion.h"
#include "common/trace_log.h"
#include "status/printer_codes.h"
#include "status/reply_decoder.h"
#include "status/status_decoding.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr int kPlainTimeoutMs = 20000;
constexpr int kNetworkTimeoutMs = 2000;
constexpr int kNetworkAttempts = 3;
constexpr DWORD kNetworkRetryPauseMs = 500;

PrinterReply Failure(CNestLog& log, const wchar_t* step, int result)
{
    log.Write(L"Error : %s() : %d\n", step, result);
    return {result};
}

int CheckExchangeArguments(CNestLog& log, const CString& printerName, ByteSpan command)
{
    log.Write(L"PrinterName = %s\n", printerName);
    if (printerName.IsEmpty())
        return one_shot::kNoPrinterName;
    return command.empty() ? one_shot::kMissingArgument : 0;
}

} // namespace

int CGetPrinterModelID::GetDeviceID(const CString& printerName, std::span<std::uint8_t> buffer, int& size)
{
    CNestLog log(L"CGetPrinterModelID::GetDeviceID");
    const Session session(*this, printerName, nullptr, Session::OnFailure::Release);
    if (session.Failed())
        return session.Result();
    const std::string name = WideToMultiByte(printerName.View());
    if (name.empty())
        return one_shot::kOutOfMemory;
    return TraceIfException(log, L"QBGetDeviceID(1st)",
                            Link().GetDeviceID(NameMode::Printer, name.c_str(), buffer, size));
}

int CGetPrinterModelID::GetModelID(const CString& printerName, std::span<wchar_t> buffer, std::uint32_t& needed)
{
    CNestLog log(L"CGetPrinterModelID::GetModelID");
    if (printerName.IsEmpty())
        return one_shot::kNoPrinterName;
    std::ranges::fill(buffer, L'\0');
    log.Write(L"PrinterName = %s\n", printerName);

    const Session session(*this, printerName, nullptr, Session::OnFailure::Release);
    if (session.Failed())
        return session.Result();
    const std::string name = WideToMultiByte(printerName.View());
    if (name.empty())
        return one_shot::kOutOfMemory;
    if (Module().EntryPoints().QBGetLocal) {
        const int local = TraceIfException(log, L"QBGetLocal", Module().GetLocal(name.c_str()));
        log.Write(L"QBGetLocal = %d.\n", local);
        if (local != 0)
            return local == QBER_EXCEPTION ? local : one_shot::kNotAvailable;
    }
    const DeviceId deviceId = ReadDeviceId(log, name);
    if (deviceId.result <= 0)
        return deviceId.result;
    log.Write(L"DeviceID : %s\n", deviceId.text);

    const CString model = DeviceIdModel(deviceId.text);
    const int length = model.GetLength();
    if (length > 0 && static_cast<std::size_t>(length) >= buffer.size()) {
        needed = length + 1;
        return one_shot::kBufferTooSmall;
    }
    std::copy_n(model.GetString(), length, buffer.begin());
    return length;
}

PrinterReply CGetPrinterModelID::SendRecv(const CString& printerName, ByteSpan command)
{
    CNestLog log(L"CGetPrinterModelID::SendRecv");
    if (const int fault = CheckExchangeArguments(log, printerName, command))
        return {fault};
    Session session(*this, printerName);
    if (session.Failed())
        return Failure(log, L"StartProc", session.Result());
    const int channel = session.Own(SelectD4CommandChannel(printerName));
    if (channel <= 0)
        return Failure(log, L"SelectD4CommandChannel", channel);
    if (m_selected.number == QBCH_NOT_D4 && IsBusy(channel))
        return {one_shot::kPrinterBusy};
    return ExchangeIn(log, channel, command);
}

PrinterReply CGetPrinterModelID::SendRecvRemote(const CString& printerName, ByteSpan command)
{
    CNestLog log(L"CGetPrinterModelID::SendRecvRemote");
    if (const int fault = CheckExchangeArguments(log, printerName, command))
        return {fault};
    Session session(*this, printerName);
    if (session.Failed())
        return Failure(log, L"StartProc", session.Result());
    const int channel = session.Own(SelectCommandChannel(printerName));
    if (channel <= 0)
        return Failure(log, L"SelectCommandChannel", channel);
    return m_selected.number == QBCH_REMOTE ? ExchangeIn(log, channel, command) : PrinterReply{};
}

bool CGetPrinterModelID::IsBusy(int channel)
{
    const PrinterReply status = GetPrnStatus(channel);
    if (status.result <= 0)
        return false;
    const auto code = GetStatusCode(status.bytes);
    return code && *code != status_code::kReady;
}

int CGetPrinterModelID::SelectD4CommandChannel(const CString& printerName)
{
    CNestLog log(L"CGetPrinterModelID::SelectD4CommandChannel");
    return SelectFirstOf(log, printerName, QBCH_NOT_D4);
}

int CGetPrinterModelID::SelectCommandChannel(const CString& printerName)
{
    CNestLog log(L"CGetPrinterModelID::SelectCommandChannel");
    return SelectFirstOf(log, printerName, QBCH_REMOTE);
}

int CGetPrinterModelID::SelectD4Channel(const CString& printerName)
{
    CNestLog log(L"CGetPrinterModelID::SelectD4Channel");
    const std::string name = WideToMultiByte(printerName.View());
    const ChannelList list = ReadChannelList(log, name);
    if (list.result <= 0)
        return list.result;
    const QbChannelEntry* entry = FindChannel(log, list, QBCH_D4, QBMODE_COMMAND);
    if (!entry)
        return one_shot::kNotAvailable;
    m_selected = *entry;
    return OpenChannel(log, name, *entry);
}

int CGetPrinterModelID::SelectFirstOf(CNestLog& log, const CString& printerName, std::uint32_t lastResort)
{
    const std::string name = WideToMultiByte(printerName.View());
    const ChannelList list = ReadChannelList(log, name);
    if (list.result <= 0)
        return list.result;
    if (const int channel = OpenNetworkChannel(log, name, list); channel > 0)
        return channel;

    const QbChannelEntry* entry = FindChannel(log, list, QBCH_D4, QBMODE_COMMAND);
    if (!entry)
        entry = FindChannel(log, list, lastResort, QBMODE_COMMAND, QBMODE_NETWORK);
    if (!entry)
        return one_shot::kNotAvailable;
    log.Write(L"Find channel Successfully Channel=%d\n", entry->number);
    log.Write(L"Find channel jj =%d\n", entry - list.entries.data());
    log.Write(L"Find channel Successfully Mode=%d\n", entry->mode);
    m_selected = *entry;
    return OpenChannel(log, name, *entry);
}

int CGetPrinterModelID::OpenNetworkChannel(CNestLog& log, const std::string& name, const ChannelList& list)
{
    const QbChannelEntry* entry = FindChannel(log, list, QBCH_NETWORK, QBMODE_COMMAND | QBMODE_NETWORK);
    const int channel = entry ? OpenChannel(log, name, *entry) : 0;
    if (channel <= 0)
        return 0;
    if (SendNetwork(channel, command::Status()) <= 0 || RecvNetwork(channel).result <= 0) {
        CloseChannel(log, channel);
        return 0;
    }
    m_selected = *entry;
    return channel;
}

PrinterReply CGetPrinterModelID::GetPrnStatus(int channel)
{
    CNestLog log(L"CGetPrinterModelID::GetPrnStatus");
    PrinterReply status = ReadStatus(log, channel, L"nRet");
    log.Write(L"Size = %d\n", status.result);
    return status;
}

PrinterReply CGetPrinterModelID::Exchange(int channel, ByteSpan command)
{
    CNestLog log(L"CGetPrinterModelID::Exchange");
    return ExchangeIn(log, channel, command);
}

PrinterReply CGetPrinterModelID::ExchangeIn(CNestLog& log, int channel, ByteSpan command)
{
    return m_selected.number == QBCH_NETWORK ? ExchangeOverNetwork(log, channel, command)
                                             : ExchangePlain(log, channel, command);
}

PrinterReply CGetPrinterModelID::ExchangePlain(CNestLog& log, int channel, ByteSpan command)
{
    constexpr std::size_t kTracedBytes = 5;
    log.Write(L"hChannel : %d\n", channel);
    log.Write(L"lpCommand : %s\n", TextOf(command));
    for (std::size_t i = 0; i < std::min(command.size(), kTracedBytes); ++i)
        log.Write(L"lpCommand[%d] : %d\n", i, command[i]);
    log.Write(L"nCommandSize : %d\n", command.size());

    if (const int sent = Send(channel, command); sent <= 0)
        return Failure(log, L"Send", sent);
    PrinterReply reply = Recv(channel);
    return reply.result > 0 ? reply : Failure(log, L"Recv", reply.result);
}

PrinterReply CGetPrinterModelID::ExchangeOverNetwork(CNestLog& log, int channel, ByteSpan command)
{
    PrinterReply reply;
    for (int attempt = 0; attempt < kNetworkAttempts; ++attempt) {
        const int sent = SendNetwork(channel, command);
        reply = sent > 0 ? RecvNetwork(channel) : PrinterReply{sent};
        if (reply.result > 0)
            break;
        Failure(log, sent > 0 ? L"RecvNetwork" : L"SendNetwork", reply.result);
        Sleep(kNetworkRetryPauseMs);
    }
    return reply;
}

int CGetPrinterModelID::Send(int channel, ByteSpan bytes, Dump dump)
{
    CNestLog log(L"CGetPrinterModelID::Send");
    if (bytes.empty())
        return 0;
    const int result = TraceIfException(log, L"QBSend", Link().Send(channel, bytes));
    if (result > 0 && dump == Dump::Yes)
        TraceHexDump(log, bytes, L"*** SEND ***\n");
    return result;
}

PrinterReply CGetPrinterModelID::Receive(CNestLog& log, int channel, int timeoutMs)
{
    return ReadBytes(log, {.call = L"QBReceive", .sizeQueryTrace = L"iRet", .channel = channel},
                     [&](auto buffer, int& size) { return Link().Receive(channel, buffer, size, timeoutMs); });
}

PrinterReply CGetPrinterModelID::Recv(int channel, Dump dump)
{
    CNestLog log(L"CGetPrinterModelID::Recv");
    PrinterReply reply = Receive(log, channel, kPlainTimeoutMs);
    log.Write(L"iRecvSize = %d\n", reply.result);
    if (dump == Dump::Yes && CNestLog::IsOn())
        TraceHexDump(log, MaskSerialsInDump(reply.bytes), L"*** RECIEVE ***\n");
    return reply;
}

int CGetPrinterModelID::SendNetwork(int channel, ByteSpan command)
{
    CNestLog log(L"CGetPrinterModelID::SendNetwork");
    const Bytes escaped = EscapeSubIdentifiers(command);
    if (escaped.empty() || escaped.size() > kMaxEscapedCommandSize)
        return 0;
    const Bytes packet = SnmpD4Packet(command);
    const int result = TraceIfException(log, L"QBSend", Link().Send(channel, packet));
    if (result > 0) {
        TraceHexDump(log, packet, L"*** SEND(packet) ***\n");
        TraceHexDump(log, escaped, L"*** SEND(command) ***\n");
    }
    return result;
}

PrinterReply CGetPrinterModelID::RecvNetwork(int channel)
{
    CNestLog log(L"CGetPrinterModelID::RecvNetwork");
    const PrinterReply packet = Receive(log, channel, kNetworkTimeoutMs);
    if (packet.result <= 0)
        return packet;
    log.Write(L"iRecvSize(packet) = %d\n", packet.result);
    if (CNestLog::IsOn())
        TraceHexDump(log, MaskSerialsInDump(packet.bytes), L"*** RECIEVE(packet) ***\n");

    const auto message = CSnmpMessage::Parse(packet.bytes);
    if (!message || message->ReportsError() || !message->bindings)
        return {};
    ByteSpan reply;
    for (const CSnmpNode& binding : *message->bindings) {
        if (const auto value = CommandReplyOf(binding); !value.empty())
            reply = value;
    }
    log.Write(L"iRecvSize(response) = %d\n", reply.size());
    if (CNestLog::IsOn())
        TraceHexDump(log, MaskSerialsInDump(reply), L"*** RECIEVE(response) ***\n");
    return PrinterReply::Of({reply.begin(), reply.end()});
}

} // namespace kelv
