#include "kelv/commands.h"

#include "comm/get_printer_model_id.h"
#include "common/trace_log.h"
#include "exports/host_memory.h"
#include "monitoring/pass_through.h"
#include "platform/guard.h"

#include <algorithm>

using namespace kelv;

namespace {

constexpr DWORD kShortestCommand = 2;

int PassThrough(const wchar_t* exportName, PrinterReply (*send)(const CString&, ByteSpan), const wchar_t* printerName,
                const BYTE* command, DWORD commandSize, BYTE** reply, DWORD* replySize)
{
    SetOut(reply, nullptr);
    SetOut(replySize, 0);
    return GuardExport(KELV_E_INTERNAL, [&] {
        const CNestLog log(exportName);
        if (!command)
            return KELV_E_NO_COMMAND;
        if (commandSize < kShortestCommand)
            return KELV_E_COMMAND_TOO_SHORT;
        if (!replySize)
            return KELV_E_NO_REPLY_SIZE;
        if (!reply)
            return KELV_E_NO_BUFFER;
        const int result = HandOverReply(send(printerName, {command, commandSize}), reply);
        *replySize = std::max(result, 0);
        return std::min(result, 0);
    });
}

enum class NotD4Channel { IsD4, IsRemote };

// The "NOT_D4" channel is never the chosen command channel, so the two checks answer alike; the second still counts
// it as remote.
int KindOf(std::optional<std::uint32_t> channel, NotD4Channel notD4)
{
    if (channel == QBCH_NONE)
        return KELV_CHANNEL_NONE;
    if (channel == QBCH_REMOTE || (channel == QBCH_NOT_D4 && notD4 == NotD4Channel::IsRemote))
        return KELV_CHANNEL_REMOTE;
    return KELV_CHANNEL_D4;
}

} // namespace

int PrSendReceiveD4Command(const wchar_t* printerName, const BYTE* command, DWORD commandSize, BYTE** reply,
                           DWORD* replySize)
{
    return PassThrough(L"PrSendReceiveD4Command", SendD4Command, printerName, command, commandSize, reply, replySize);
}

int PrSendReceiveRemoteCommand(const wchar_t* printerName, const BYTE* command, DWORD commandSize, BYTE** reply,
                               DWORD* replySize)
{
    return PassThrough(L"PrSendReceiveRemoteCommand", SendRemoteCommand, printerName, command, commandSize, reply,
                       replySize);
}

BOOL PrGetD4CommandResponse(const wchar_t* printerName, const BYTE* command, DWORD commandSize, BYTE** reply,
                            DWORD* replySize)
{
    SetOut(reply, nullptr);
    SetOut(replySize, 0);
    return GuardExport(false, [&] {
        const CNestLog log(L"PrGetD4CommandResponse");
        log.Write(L"lpszPrinterName = %s\n", printerName);
        const int result =
            HandOverReply(CGetPrinterModelID().SendRecv(printerName, HostBuffer(command, &commandSize)), reply);
        SetOut(replySize, std::max(result, 0));
        return result > 0;
    });
}

void PrD4ReplyFree(BYTE* reply)
{
    FreeReply(L"PrD4ReplyFree", reply);
}

void PrRemoteReplyFree(BYTE* reply)
{
    FreeReply(L"PrRemoteReplyFree", reply);
}

int PrCheckCurrentChannel(const wchar_t* printerName)
{
    return GuardExport(KELV_CHANNEL_NONE, [&] {
        const CNestLog log(L"PrCheckCurrentChannel");
        return KindOf(FindCommandChannel(printerName), NotD4Channel::IsD4);
    });
}

int PrCheckCurrentChannel2(const wchar_t* printerName)
{
    return GuardExport(KELV_CHANNEL_NONE, [&] {
        const CNestLog log(L"PrCheckCurrentChannel2");
        return KindOf(FindCommandChannel(printerName), NotD4Channel::IsRemote);
    });
}
