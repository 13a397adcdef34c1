#include "comm/qb_api_ex.h"

#include "app/application.h"
#include "comm/device_id.h"
#include "comm/qb_link.h"
#include "comm/qbapi_section.h"
#include "comm/snmp_message.h"
#include "common/trace_log.h"
#include "status/reply_decoder.h"

#include <algorithm>

namespace kelv {
namespace {

std::optional<Bytes> CartridgeInfoCommand(int kind, int index)
{
    switch (kind) {
    case 1:
        return command::InkInformation(command::kAllSlots);
    case 2:
        return command::ShortInkInformation();
    case 4:
    case 6:
    case 7:
    case 8:
        if (index >= 0 && index < kind)
            return command::InkInformation(static_cast<std::uint8_t>(index + 1));
        [[fallthrough]];
    default:
        return std::nullopt;
    }
}

PrinterReply FailedRead(int result)
{
    return {result == QBER_NOREPLY ? 0 : result};
}

int TracedSend(CQbApiChannel& channel, CNestLog& log, ByteSpan bytes)
{
    log.Write(L"QBSend : before\n");
    const int result = channel.QBSend(channel.ChannelHandle(), bytes);
    log.Write(L"QBSend : after\n");
    log.Write(L"Result : %d\n", result);
    return result;
}

} // namespace

CQbApiEx::~CQbApiEx()
{
    CloseChannel();
}

CommandSet CQbApiEx::ModelCommandSet()
{
    return GetApp().IsDeviceIDCmdNotD4() ? CommandSet::Remote : CommandSet::D4;
}

Bytes CQbApiEx::PlainEx(ExFunction function) const
{
    return command::Ex(function, SelectedChannel().number == QBCH_NOT_D4 ? ModelCommandSet() : CommandSet::D4);
}

PrinterReply CQbApiEx::CommonQBSend(ByteSpan bytes)
{
    CNestLog log(L"CQbApiEx::CommonQBSend");
    if (!IsOpen())
        return {QBER_NOTOPEN};
    const CQbapiSectionLock lock(log);
    const int result = TracedSend(*this, log, bytes);
    return result < 0 ? PrinterReply{result} : GetPrinterReply();
}

int CQbApiEx::CommonOnlyQBSend(ByteSpan bytes)
{
    CNestLog log(L"CQbApiEx::CommonOnlyQBSend");
    if (!IsOpen())
        return QBER_NOTOPEN;
    const CQbapiSectionLock lock(log);
    return TracedSend(*this, log, bytes);
}

PrinterReply CQbApiEx::GetPrinterReply()
{
    return ReadReply(false);
}

PrinterReply CQbApiEx::ReadReply(bool traceEachRead)
{
    CNestLog log(L"CQbApiEx::GetPrinterReply");
    int size = 0;
    int result = QBReceive(ChannelHandle(), {}, size);
    if (traceEachRead)
        log.Write(L"QBReceive(1st) : iResult = %d, iSize = %d\n", result, size);
    if (result < 0 && result != QBER_BUFFERSIZE)
        return FailedRead(result);
    if (!IsUsableReadSize(size))
        return {size == 0 ? 0 : QBER_FAILED};

    Bytes bytes(size);
    result = QBReceive(ChannelHandle(), bytes, size);
    log.Write(L"%siResult = %d, iSize = %d\n", traceEachRead ? L"QBReceive(2nd) : " : L"", result, size);
    if (result < 0)
        return FailedRead(result);
    bytes.resize(std::clamp(size, 0, static_cast<int>(bytes.size())));
    return PrinterReply::Of(std::move(bytes));
}

PrinterReply CQbApiEx::ResetPrinter()
{
    CNestLog log(L"CQbApiEx::ResetPrinter");
    const CommandSet set = ModelCommandSet();
    log.Write(L"%s\n", set == CommandSet::D4 ? L"tCmdReset=D4" : L"tCmdRemoteReset=NotD4");
    return CommonQBSend(command::SoftReset(set));
}

PrinterReply CQbApiEx::GetCsicReplacementReset()
{
    return CommonQBSend(PlainEx(ExFunction::CsicReplacementReset));
}

PrinterReply CQbApiEx::GetInvalidIcReplacementReset()
{
    return CommonQBSend(PlainEx(ExFunction::InvalidIcReplacementReset));
}

int CQbApiEx::GetCsicReplacementReset_END4()
{
    return CommonOnlyQBSend(command::Ex(ExFunction::CsicReplacementReset, CommandSet::Remote));
}

int CQbApiEx::GetInvalivIcReplacementReset_END4()
{
    return CommonOnlyQBSend(command::Ex(ExFunction::InvalidIcReplacementReset, CommandSet::Remote));
}

PrintServerType CQbApiEx2::CheckPrintServer()
{
    CNestLog log(L"CQbApiEx2::CheckPrintServer");
    if (!IsOnNetworkChannel() || DeviceIdCommandSet(QBGetDeviceID(GetNameMode(), Name())).Find(L"D4") < 0)
        return PrintServerType::Unknown;
    const bool answers = CommonQBSend(MakeSnmpPacket(command::Status())).result > 0;
    const PrintServerType type = answers ? PrintServerType::MibD4 : PrintServerType::NetWk;
    SetPrintServerType(type);
    log.Write(L"result : Print Server Type = %d\n", static_cast<int>(type));
    return type;
}

PrintServerType CQbApiEx2::ServerInUse() const
{
    return IsOnNetworkChannel() ? GetPrintServerType() : PrintServerType::Unknown;
}

PrinterReply CQbApiEx2::GetPrinterReply()
{
    if (!IsOnNetworkChannel())
        return CQbApiEx::GetPrinterReply();
    CNestLog log(L"CQbApiEx2::GetPrinterReply");
    const PrinterReply packet = ReadReply(true);
    return packet.result > 0 ? Unwrap(packet.bytes, log) : packet;
}

PrinterReply CQbApiEx2::Unwrap(ByteSpan packet, CNestLog& log)
{
    if (CNestLog::IsOn())
        TraceHexDump(log, MaskSerialsInDump(packet), L"< REAL DATA >\n");
    const auto message = CSnmpMessage::Parse(packet);
    if (!message) {
        log.Write(L"Packet result error\n");
        return {};
    }
    m_snmpErrorStatus = message->errorStatus;
    if (message->ReportsError()) {
        log.Write(L"Packet error : error status = %d, error index = %d\n", message->errorStatus, message->errorIndex);
        return {};
    }
    log.Write(L"iObjectIDNum : %d\n", message->VarBindCount());
    if (message->VarBindCount() != 1 || message->GetVarBind(0)->children.empty())
        return {};

    const CSnmpNode& binding = *message->GetVarBind(0);
    if (binding.children.front().tag == snmp_tag::kObjectIdentifier)
        TraceHexDump(log, binding.children.front().content, L"< OBJECT ID >\n");
    log.Write(L"< VALUE >\n");
    log.Write(L"iObjectValueLen = %d\n", binding.children.back().content.size());
    if (CNestLog::IsOn())
        TraceHexDump(log, MaskSerialsInDump(binding.children.back().content), L"");
    const auto reply = CommandReplyOf(binding);
    return PrinterReply::Of({reply.begin(), reply.end()});
}

PrinterReply CQbApiEx2::SendIfTaken(Bytes command, std::initializer_list<std::uint32_t> plainChannels)
{
    if (!IsOpen())
        return {QBER_NOTOPEN};
    if (ServerInUse() != PrintServerType::MibD4 && std::ranges::count(plainChannels, SelectedChannel().number) == 0)
        return {QBER_FAILED};
    return CommonQBSend(ForMibD4Server(std::move(command)));
}

PrinterReply CQbApiEx2::GetCsicReplacementReset()
{
    return SendIfTaken(PlainEx(ExFunction::CsicReplacementReset), {QBCH_D4, QBCH_NOT_D4});
}

PrinterReply CQbApiEx2::GetInvalidIcReplacementReset()
{
    return SendIfTaken(PlainEx(ExFunction::InvalidIcReplacementReset), {QBCH_D4, QBCH_NOT_D4});
}

PrinterReply CQbApiEx2::GetPrinterStatus()
{
    return SendIfTaken(command::Status(), {QBCH_D4});
}

PrinterReply CQbApiEx2::GetCsicCartridgeInfo(int kind, int index)
{
    if (auto command = CartridgeInfoCommand(kind, index))
        return SendIfTaken(std::move(*command), {QBCH_D4});
    return {IsOpen() ? QBER_FAILED : QBER_NOTOPEN};
}

PrinterReply CQbApiEx2::SendToNetWkServer(ByteSpan command)
{
    if (!IsOpen())
        return {QBER_NOTOPEN};
    if (ServerInUse() != PrintServerType::NetWk)
        return {QBER_FAILED};
    return CommonQBSend(SnmpNetWkPacket(command));
}

PrinterReply CQbApiEx2::GetCsicReplacementResetNetWork()
{
    return SendToNetWkServer(PlainEx(ExFunction::CsicReplacementReset));
}

PrinterReply CQbApiEx2::GetInvalidIcReplacementResetNetWork()
{
    return SendToNetWkServer(PlainEx(ExFunction::InvalidIcReplacementReset));
}

PrinterReply CQbApiEx2::GetCsicCartridgeInfoNetWork(int kind, int index)
{
    if (const auto command = CartridgeInfoCommand(kind, index))
        return SendToNetWkServer(*command);
    return {IsOpen() ? QBER_FAILED : QBER_NOTOPEN};
}

PrinterReply CQbApiEx2::ResetPrinter(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName)
{
    return CommonQBSend(BuildJobCancel(jobId, jobNameType, jobName));
}

Bytes CQbApiEx2::BuildNetWkRs()
{
    return SnmpNetWkPacket(command::SoftReset(CommandSet::D4));
}

Bytes CQbApiEx2::BuildNetWkRsMibD4()
{
    return MakeSnmpPacket(command::SoftReset(CommandSet::D4));
}

Bytes CQbApiEx2::MakeSnmpPacket(ByteSpan command)
{
    CNestLog log(L"CQbApiEx2::MakeSnmpPacket");
    Bytes packet = SnmpD4Packet(command);
    log.Write(L"packet length = %d\n", packet.size());
    log.WriteBinary(packet, L"Binary_Data:");
    return packet;
}

Bytes CQbApiEx2::ForMibD4Server(Bytes command) const
{
    return ServerInUse() == PrintServerType::MibD4 ? MakeSnmpPacket(command) : std::move(command);
}

Bytes CQbApiEx2::ForAnyServer(Bytes command) const
{
    CNestLog log(L"CQbApiEx2::ForAnyServer");
    switch (ServerInUse()) {
    case PrintServerType::MibD4:
        log.Write(L"Network: Drelva\n");
        return MakeSnmpPacket(command);
    case PrintServerType::NetWk:
        log.Write(L"Network: not Drelva\n");
        return SnmpNetWkPacket(command);
    case PrintServerType::Unknown:
        break;
    }
    log.Write(L"Local command\n");
    return command;
}

Bytes CQbApiEx2::BuildJobCancel(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName) const
{
    Bytes cancel = command::JobCancel(jobId, jobNameType, jobName);
    if (ServerInUse() == PrintServerType::Unknown)
        cancel = BuildLocalRJcommand(std::move(cancel));
    return ForAnyServer(std::move(cancel));
}

Bytes CQbApiEx2::BuildLocalRJcommand(Bytes jobCancel)
{
    if (ModelCommandSet() == CommandSet::D4)
        return jobCancel;
    CNestLog log(L"CQbApiEx2::BuildLocalRJcommand");
    log.Write(L"CQbApiEx2::BuildLocalRJcommand =NotD4 or GeneralQO\n");
    return command::SoftReset(CommandSet::Remote);
}

} // namespace kelv
