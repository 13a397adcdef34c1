#pragma once

#include "comm/get_printer_status.h"

namespace kelv {

// The one-shot reader of a printer's device ID, and the one-shot sender of commands.
class CGetPrinterModelID : public CGetPrinterStatus
{
public:
    // Whether the bytes may go into the trace log.
    enum class Dump { Yes, No };

    // These four make their own start and end.
    // One QBGetDeviceID: an empty or short buffer gives QBER_BUFFERSIZE, with the size needed.
    int GetDeviceID(const CString& printerName, std::span<std::uint8_t> buffer, int& size);
    // Copies the terminated model name and gives its length. With kBufferTooSmall, `needed` is set, in characters.
    int GetModelID(const CString& printerName, std::span<wchar_t> buffer, std::uint32_t& needed);
    PrinterReply SendRecv(const CString& printerName, ByteSpan command);
    // Sends nothing, and gives 0, unless the printer's best command channel is the remote one.
    PrinterReply SendRecvRemote(const CString& printerName, ByteSpan command);

    // The rest works between a start and its end.
    // Open the network channel if it answers, else the D4 channel, else the "NOT_D4" or the remote channel.
    int SelectD4CommandChannel(const CString& printerName);
    int SelectCommandChannel(const CString& printerName);
    int SelectD4Channel(const CString& printerName);

    PrinterReply GetPrnStatus(int channel);
    // A command and its reply in the form of the selected channel. The network gets three attempts.
    PrinterReply Exchange(int channel, ByteSpan command);
    int Send(int channel, ByteSpan bytes, Dump dump = Dump::Yes);
    PrinterReply Recv(int channel, Dump dump = Dump::Yes);
    // The same inside SNMP. A command that is too long is not sent, and a bad answer is no reply: both give 0.
    int SendNetwork(int channel, ByteSpan command);
    PrinterReply RecvNetwork(int channel);

private:
    int SelectFirstOf(CNestLog& log, const CString& printerName, std::uint32_t lastResort);
    int OpenNetworkChannel(CNestLog& log, const std::string& name, const ChannelList& list);
    PrinterReply Receive(CNestLog& log, int channel, int timeoutMs);
    // Exchange, tracing into the caller's scope.
    PrinterReply ExchangeIn(CNestLog& log, int channel, ByteSpan command);
    PrinterReply ExchangePlain(CNestLog& log, int channel, ByteSpan command);
    PrinterReply ExchangeOverNetwork(CNestLog& log, int channel, ByteSpan command);
    bool IsBusy(int channel);
};

} // namespace kelv
