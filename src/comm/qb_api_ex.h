// Commands that are sent, and answered, on the calling thread.
#pragma once

#include "comm/command_bytes.h"
#include "comm/printer_reply.h"
#include "comm/qb_channel.h"

namespace kelv {

class CNestLog;

// A channel that sends plain commands, and closes itself when it is destroyed. Without an open channel every
// operation gives QBER_NOTOPEN.
class CQbApiEx : public CQbApiChannel
{
public:
    using CQbApiChannel::CQbApiChannel;
    ~CQbApiEx() override;

    // Sends the bytes as they are and reads the reply; no other thread gets between the two.
    PrinterReply CommonQBSend(ByteSpan bytes);
    int CommonOnlyQBSend(ByteSpan bytes);
    virtual PrinterReply GetPrinterReply();

    // The soft reset.
    PrinterReply ResetPrinter();
    // Tell the printer to go on with a replaced, or an invalid, cartridge.
    virtual PrinterReply GetCsicReplacementReset();
    virtual PrinterReply GetInvalidIcReplacementReset();
    // The same in the remote spelling, without waiting for a reply. The result is that of the send.
    int GetCsicReplacementReset_END4();
    int GetInvalivIcReplacementReset_END4();

protected:
    // Remote for a model whose profile says "NOT_D4".
    static CommandSet ModelCommandSet();
    // The "ex" command as the selected channel spells it.
    Bytes PlainEx(ExFunction function) const;
    PrinterReply ReadReply(bool traceEachRead);
};

// How the print server behind the network channel takes commands.
enum class PrintServerType : int {
    Unknown = -1, // commands go out plain
    NetWk = 0,    // as SnmpNetWkPacket
    MibD4 = 1,    // as SnmpD4Packet
};

// A channel that also knows the network forms. An operation that has no form for the selected channel and its print
// server sends nothing and gives QBER_FAILED.
class CQbApiEx2 : public CQbApiEx
{
public:
    using CQbApiEx::CQbApiEx;

    // Probes the open network channel and keeps the result. Unknown, which is not kept, for any other channel and for
    // a printer that does not list D4 commands.
    PrintServerType CheckPrintServer();
    PrintServerType GetPrintServerType() const { return m_printServerType; }
    bool IsOnNetworkChannel() const { return SelectedChannel().number == QBCH_NETWORK; }
    bool IsOnRemoteChannel() const { return SelectedChannel().number == QBCH_REMOTE; }
    int LastSnmpErrorStatus() const { return m_snmpErrorStatus; }

    // On the network channel, takes the reply out of the SNMP answer; a bad answer is no reply.
    PrinterReply GetPrinterReply() override;
    PrinterReply GetCsicReplacementReset() override;
    PrinterReply GetInvalidIcReplacementReset() override;
    PrinterReply GetPrinterStatus();
    // The chip data of slot `index` (from 0) of a model with 4, 6, 7 or 8 slots; kinds 1 and 2 ask for all at once.
    PrinterReply GetCsicCartridgeInfo(int kind, int index);
    // The same three for a print server that takes only the older SNMP form: QBER_FAILED behind any other.
    PrinterReply GetCsicReplacementResetNetWork();
    PrinterReply GetInvalidIcReplacementResetNetWork();
    PrinterReply GetCsicCartridgeInfoNetWork(int kind, int index);
    using CQbApiEx::ResetPrinter;
    // Cancels one job.
    PrinterReply ResetPrinter(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName);

    // The soft reset for either kind of print server.
    static Bytes BuildNetWkRs();
    static Bytes BuildNetWkRsMibD4();

protected:
    void SetPrintServerType(PrintServerType type) { m_printServerType = type; }

    // Unknown unless the network channel is selected.
    PrintServerType ServerInUse() const;

    // The form of a command that only a MibD4 print server takes, and of one that both kinds take.
    Bytes ForMibD4Server(Bytes command) const;
    Bytes ForAnyServer(Bytes command) const;
    Bytes BuildJobCancel(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName) const;

private:
    static Bytes MakeSnmpPacket(ByteSpan command);
    static Bytes BuildLocalRJcommand(Bytes jobCancel);
    PrinterReply SendIfTaken(Bytes command, std::initializer_list<std::uint32_t> plainChannels);
    PrinterReply SendToNetWkServer(ByteSpan command);
    PrinterReply Unwrap(ByteSpan packet, CNestLog& log);

    // An owner reads these while the worker thread sets them.
    std::atomic<PrintServerType> m_printServerType = PrintServerType::Unknown;
    std::atomic<int> m_snmpErrorStatus = 0;
};

} // namespace kelv
