// The commands that a CQbCmdChnl can queue.
#include "comm/qb_cmd_channel.h"

#include "app/model_manager.h"
#include "common/trace_log.h"

namespace kelv {

// The bytes are built and queued without asking ServerInUse, so a print server found later does
// not change them.
void CQbCmdChnl::ResetPrinter()
{
    AddSendRequest(command::SoftReset(ModelCommandSet()));
}

void CQbCmdChnl::RetryResetPrinter()
{
    // While no print server type is known, the retry is the same plain command as ResetPrinter. A
    // MibD4 server gets the BuildNetWkRsMibD4 form, and the remaining types share BuildNetWkRs.
    if (ServerInUse() == PrintServerType::Unknown)
        ResetPrinter();
    else
        AddSendRequest(ServerInUse() == PrintServerType::MibD4 ? BuildNetWkRsMibD4() : BuildNetWkRs());
}

void CQbCmdChnl::ResetPrinterRJ(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName)
{
    CNestLog log(L"CQbCmdChnl::ResetPrinterRJ");
    // Built once, so that the bytes in the log are the very ones queued.
    const Bytes bytes = BuildJobCancel(jobId, jobNameType, jobName);
    log.Write(L"JobName table size = %d\n", jobName.size());
    log.Write(L"JobNameType = %d\n", jobNameType);
    log.Write(L"rj command length = %d\n", bytes.size());
    log.WriteBinary(bytes, L"Binary_Data:");
    AddSendRequest(bytes);
}

void CQbCmdChnl::ResetNetWkPrinterRJ(std::uint32_t jobId, std::uint8_t jobNameType, ByteSpan jobName)
{
    // With the server type still Unknown the call is dropped silently: nothing is queued or
    // logged, and the caller gets no sign of it.
    if (ServerInUse() != PrintServerType::Unknown)
        ResetPrinterRJ(jobId, jobNameType, jobName);
}

void CQbCmdChnl::ReturnCleaningError(std::uint8_t code)
{
    CNestLog log(L"CQbCmdChnl::ReturnCleaningError");
    log.Write(L"byM1 = %d\n", code);
    // Cleaning gives no bytes for a code that it rejects, so the code is logged first and a
    // dropped request still leaves a trace.
    if (const auto bytes = command::Cleaning(code))
        AddSendRequest(ForAnyServer(*bytes));
}

void CQbCmdChnl::ChangeBkPrintMode(std::uint8_t mode)
{
    CNestLog log(L"CQbCmdChnl::ChangeBkPrintMode");
    log.Write(L"byMode = %d\n", mode);
    if (const auto bytes = command::BlackPrintMode(mode))
        AddSendRequest(ForAnyServer(*bytes));
}

void CQbCmdChnl::GetCsicCartridgeInfoIA00()
{
    AddSendRequest(ForAnyServer(command::CartridgeCodes()));
}

void CQbCmdChnl::GetAppletData()
{
    AddSendRequest(ForAnyServer(command::AppletData()));
}

void CQbCmdChnl::GetUserMediaName(std::uint8_t number)
{
    CNestLog log(L"CQbCmdChnl::GetUserMediaName");
    log.Write(L"nUserMediaNo = %d\n", number);
    AddSendRequest(ForMibD4Server(command::UserMediaName(number)));
}

void CQbCmdChnl::SendExCommand25()
{
    AddSendRequest(ForMibD4Server(PlainEx(ExFunction::CsicReplacementReset)));
}

void CQbCmdChnl::SendExCommand33()
{
    AddSendRequest(ForMibD4Server(PlainEx(ExFunction::MaintenanceBoxReset)));
}

void CQbCmdChnl::SendExCommand58()
{
    AddSendRequest(ForMibD4Server(PlainEx(ExFunction::InvalidIcReplacementReset)));
}

bool CQbCmdChnl::SendPresetCommand(int kind, int index)
{
    // The slot sent counts from 1, so with kind 4, index 3 asks for slot 4 and index 4 is refused.
    // Kind 1 ignores the index: it asks for all slots when GetInkNumAlt5 is above 1, else for slot
    // 1. Kind 3, a kind above 12 and a kind of 0 or less are refused too, which keeps a slot taken
    // from the index within 1 to 12 for the narrowing cast below.
    constexpr int kMostSlots = 12;
    int slot = index + 1;
    if (kind == 1)
        slot = GetInkNumAlt5() > 1 ? command::kAllSlots : 1;
    else if (kind == 3 || kind > kMostSlots || index < 0 || index >= kind)
        return false;
    AddSendRequest(ForMibD4Server(command::InkInformation(static_cast<std::uint8_t>(slot))));
    return true;
}

} // namespace kelv
