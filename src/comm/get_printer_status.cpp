#include "comm/get_printer_status.h"

#include "comm/device_id.h"
#include "comm/status_channels.h"
#include "common/text_conversion.h"
#include "common/trace_log.h"
#include "status/reply_decoder.h"

#include <algorithm>

namespace kelv {

PrinterReply CGetPrinterStatus::ProcMain(const CString& printerName, HANDLE printer)
{
    CNestLog log(L"CGetPrinterStatus::ProcMain");
    log.Write(L"PrinterName = %s\n", printerName);
    if (printerName.IsEmpty())
        return {one_shot::kNoPrinterName};

    const auto failure = [&](const wchar_t* step, int result) {
        log.Write(L"Error : %s() : %d\n", step, result);
        return PrinterReply{result};
    };
    Session session(*this, printerName, printer);
    if (session.Failed())
        return failure(L"StartProc", session.Result());
    if (const int result = CheckModelID(printerName, printer); result <= 0)
        return failure(L"CheckModelID", result);
    const int channel = session.Own(SelectChannel(printerName));
    if (channel <= 0)
        return failure(L"SelectChannel", channel);
    PrinterReply status = GetPrnStatus(channel);
    if (status.result <= 0) {
        failure(L"GetPrnStatus", status.result);
        return status;
    }

    if (CNestLog::IsOn()) {
        const Bytes shown = MaskSerialsInDump(status.bytes);
        log.Write(L"Status : %s\n", TextOf(shown));
        log.WriteBinary(shown, L"Binary_Data:");
    }
    log.Write(L"StatusSize : %d\n", status.result);
    return status;
}

int CGetPrinterStatus::CheckModelID(const CString& printerName, HANDLE printer)
{
    CNestLog log(UsesService() ? L"CGetPrinterStatus::RpcCheckModelID" : L"CGetPrinterStatus::CheckModelID");
    const std::string name = WideToMultiByte(printerName.View());
    if (name.empty())
        return one_shot::kOutOfMemory;
    const auto modelId = GetKelvDrvRegData(printerName, L"ModelID", printer);
    if (!modelId)
        return one_shot::kNoDriver;
    log.Write(L"Target ModelID : %s\n", *modelId);
    if (modelId->IsEmpty())
        return one_shot::kWrongModel;

    const DeviceId deviceId = ReadDeviceId(log, name);
    // From the service, no device ID counts as another model.
    if (deviceId.result < 0 || (deviceId.result == 0 && !UsesService()))
        return deviceId.result;
    log.Write(L"%s %s\n", UsesService() ? L"strDeviceID =" : L"DeviceID :", deviceId.text);
    return DeviceIdModel(deviceId.text) == *modelId ? 1 : one_shot::kWrongModel;
}

int CGetPrinterStatus::SelectChannel(const CString& printerName)
{
    CNestLog log(UsesService() ? L"CGetPrinterStatus::RpcSelectChannel" : L"CGetPrinterStatus::SelectChannel");
    const std::string name = WideToMultiByte(printerName.View());
    const ChannelList list = ReadChannelList(log, name);
    if (list.result <= 0)
        return list.result;
    for (const StatusChannel& wanted : kStatusChannels) {
        log.Write(L"Target Channel : 0x%08x\n", wanted.number);
        if (const QbChannelEntry* entry = FindChannel(log, list, wanted.number, QBMODE_STATUS)) {
            m_selected = *entry;
            return OpenChannel(log, name, *entry);
        }
    }
    return one_shot::kNoStatusChannel;
}

PrinterReply CGetPrinterStatus::GetPrnStatus(int channel)
{
    CNestLog log(UsesService() ? L"CGetPrinterStatus::RpcGetPrnStatus" : L"CGetPrinterStatus::GetPrnStatus");
    PrinterReply status = ReadStatus(log, channel, L"iRet");
    log.Write(L"%s = %d\n", UsesService() ? L"iRet" : L"iSize", status.result);
    return status;
}

CGetPrinterStatus::RawRead CGetPrinterStatus::ReadSized(CNestLog& log, const ReadKind& kind, const SizedRead& read)
{
    int size = 0;
    const int answer = TraceIfException(log, CString(kind.call) + L"(1st)", read({}, size));
    if (kind.sizeQueryTrace)
        log.Write(L"hChannel = %#x, %s = %d\n", kind.channel, kind.sizeQueryTrace, answer);
    if (answer != QBER_BUFFERSIZE && !(answer > 0 && kind.positiveAnswerIsSize))
        return {std::min(answer, 0)}; // Passed on, a positive answer would be taken for data.
    if (size <= 0)
        return {QBER_BUFFERSIZE};
    if (!IsUsableReadSize(size))
        return {one_shot::kOutOfMemory};

    Bytes bytes(size);
    const int result = TraceIfException(log, CString(kind.call) + L"(2nd)", read(bytes, size));
    return {result, std::move(bytes)};
}

PrinterReply CGetPrinterStatus::ReadBytes(CNestLog& log, const ReadKind& kind, const SizedRead& read)
{
    RawRead raw = ReadSized(log, kind, read);
    if (raw.result <= 0)
        return {.result = raw.result, .announcedSize = kind.keepsAnnouncedSize ? raw.bytes.size() : 0};
    raw.bytes.resize(std::min<std::size_t>(raw.result, raw.bytes.size()));
    return PrinterReply::Of(std::move(raw.bytes));
}

PrinterReply CGetPrinterStatus::ReadStatus(CNestLog& log, int channel, const wchar_t* sizeQueryTrace)
{
    const ReadKind kind{.call = L"QBGetStatus",
                        .positiveAnswerIsSize = true,
                        .sizeQueryTrace = sizeQueryTrace,
                        .channel = channel,
                        .keepsAnnouncedSize = true};
    return ReadBytes(log, kind, [&](auto buffer, int& size) { return Link().GetStatus(channel, buffer, size); });
}

CGetPrinterStatus::DeviceId CGetPrinterStatus::ReadDeviceId(CNestLog& log, const std::string& name)
{
    const RawRead raw = ReadSized(log, {.call = L"QBGetDeviceID"}, [&](auto buffer, int& size) {
        return Link().GetDeviceID(NameMode::Printer, name.c_str(), buffer, size);
    });
    if (raw.result < 0 || raw.bytes.empty())
        return {raw.result};
    return {1, TextOf(raw.bytes)};
}

CGetPrinterStatus::ChannelList CGetPrinterStatus::ReadChannelList(CNestLog& log, const std::string& name)
{
    if (name.empty())
        return {one_shot::kOutOfMemory, {}};
    const RawRead raw = ReadSized(log, {.call = L"QBGetAvailableChannel"}, [&](auto buffer, int& size) {
        return Link().GetAvailableChannel(NameMode::Printer, name.c_str(), buffer, size);
    });
    if (raw.result <= 0)
        return {raw.result, {}};
    return {raw.result, ParseChannelList(raw.bytes, raw.result)};
}

const QbChannelEntry* CGetPrinterStatus::FindChannel(CNestLog& log, const ChannelList& list, std::uint32_t number,
                                                     std::uint16_t modeBits, std::uint16_t excludedBits)
{
    for (const QbChannelEntry& entry : list.entries) {
        log.Write(L"ChanBuff.Channel : 0x%08x, ChanBuff.Mode : 0x%04x\n", entry.number, entry.mode);
        if (entry.number == number && entry.Offers(modeBits) && (entry.mode & excludedBits) == 0)
            return &entry;
    }
    return nullptr;
}

int CGetPrinterStatus::OpenChannel(CNestLog& log, const std::string& name, const QbChannelEntry& entry)
{
    log.Write(L"Open Channel : 0x%08x\n", entry.number);
    return TraceIfException(log, L"QBOpenChannel", Link().OpenChannel(NameMode::Printer, name.c_str(), entry.number));
}

void CGetPrinterStatus::CloseChannel(CNestLog& log, int channel)
{
    TraceIfException(log, L"QBCloseChannel;", Link().CloseChannel(channel));
}

CString CGetPrinterStatus::TextOf(ByteSpan bytes)
{
    return MultiByteToWide(std::string(bytes.begin(), std::ranges::find(bytes, 0)));
}

} // namespace kelv
