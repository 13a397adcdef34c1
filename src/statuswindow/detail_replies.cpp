#include "app/application.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"
#include "platform/encoding.h"
#include "statuswindow/detail.h"
#include "usage/usage_counters.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr int kMaxRetries = 3;
constexpr DWORD kRetryDelayMs = 500;

// The paper pane shows two names: that of the first source, and that of the second or third.
constexpr int kFirstSource = 0;
constexpr int kSecondSource = 1;
constexpr int kThirdSource = 2;

bool StartsWithToken(std::string_view reply, std::string_view token)
{
    return CompareResStringsNoCase(reply, token, token.size()) == 0;
}

bool HasToken(std::string_view reply, std::string_view token)
{
    return reply.find(token) != std::string_view::npos;
}

// As WM_CMDCHNL_REPLY names a channel.
int HandleOf(const CQbCmdChnl& channel)
{
    return std::max(channel.ChannelHandle(), 0);
}

// Only a print server of this kind turns a command down for the moment.
bool MayRetry(const CQbCmdChnl& channel)
{
    return channel.GetPrintServerType() == PrintServerType::MibD4;
}

std::optional<Bytes> TakeReply(CQbCmdChnl& channel, int result, const CNestLog& log)
{
    auto head = channel.GetReplyHead();
    if (!head)
        return std::nullopt;
    channel.RemoveReplyHead();
    log.Write(L"Result = %d\r\n", result);
    if (const std::string_view text = AsText(head->reply.bytes); !text.empty())
        log.Write(L"Buffer : %s\r\n", text.substr(0, text.find('\0')));
    return std::move(head->reply.bytes);
}

} // namespace

void CDetail::RequestUserMediaName()
{
    if (GetApp().profile.NOT_UserMediaNameStr || !ModelHasUserMediaNames() || m_requests.awaitsSecondMediaName)
        return;
    for (const int source : {kFirstSource, kSecondSource, kThirdSource}) {
        if (const std::uint8_t number = m_pPrinterStatus->GetUserMediaNumber(source)) {
            m_channels.m_pGetUserMediaNameCommandChannel->GetUserMediaName(number);
            m_requests.awaitsSecondMediaName = source != kFirstSource;
            return;
        }
    }
}

void CDetail::RequestCartridgeCodes()
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    const bool highlightsCodes = xml && xml->GetHighlightInkCode() == 1;
    if (!highlightsCodes && GetApp().profile.CsicKind != 1)
        return;

    const StatusNumber number = m_pPrinterStatus->StatusNo();
    if (std::exchange(m_requests.lastIAStatus, number) != number || highlightsCodes) {
        m_channels.m_pIACommandChannel->GetCsicCartridgeInfoIA00();
        ++m_requests.iaRetries;
    }
}

void CDetail::OnQbSendRev(int channelHandle, int result)
{
    const CNestLog log(L"CDetail::OnQbSendRev");
    CQbCmdChnl& command = *m_channels.m_pCommandChannel;
    CQbCmdChnl& reset = *m_channels.m_pResetCommandChannel;
    CQbCmdChnl& codes = *m_channels.m_pIACommandChannel;
    CQbCmdChnl& mediaNames = *m_channels.m_pGetUserMediaNameCommandChannel;
    log.Write(L"CommandChannelHandle : %d\r\n", HandleOf(command));
    log.Write(L"ResetCommandChannelHandle : %d\r\n", HandleOf(reset));
    log.Write(L"IACommandChannelHandle : %d\r\n", HandleOf(codes));
    log.Write(L"GetUserMediaNameCommandChannelHandle : %d\r\n", HandleOf(mediaNames));

    if (channelHandle == HandleOf(command)) {
        if (const auto reply = TakeReply(command, result, log))
            OnCommandReply(AsText(*reply));
    } else if (channelHandle == HandleOf(codes)) {
        if (const auto reply = TakeReply(codes, result, log); !reply)
            m_DialogView.ChangeDispTcode({});
        else if (!reply->empty())
            OnCartridgeCodesReply(AsText(*reply));
    } else if (channelHandle == HandleOf(reset)) {
        if (const auto reply = TakeReply(reset, result, log); reply && !reply->empty())
            OnResetReply(AsText(*reply), result);
    } else if (channelHandle == HandleOf(mediaNames)) {
        if (const auto reply = TakeReply(mediaNames, result, log))
            OnUserMediaNameReply(*reply, result, log);
    }
}

void CDetail::OnCommandReply(std::string_view reply)
{
    if (StartsWithToken(reply, "pe:01:") || StartsWithToken(reply, "pj:01:"))
        m_DialogView.EnableControlButtons(true);
}

void CDetail::OnCartridgeCodesReply(std::string_view reply)
{
    if (HasToken(reply, "IA:00;")) {
        m_DialogView.ChangeDispTcode(ToWide(reply.substr(0, reply.find('\0', reply.find("IA:00;")))));
        m_requests.iaRetries = 0;
        return;
    }
    if (MayRetry(*m_channels.m_pIACommandChannel) && m_requests.iaRetries < kMaxRetries) {
        Sleep(kRetryDelayMs);
        m_channels.m_pIACommandChannel->GetCsicCartridgeInfoIA00();
        ++m_requests.iaRetries;
    }
    m_DialogView.ChangeDispTcode({});
}

void CDetail::OnResetReply(std::string_view reply, int result)
{
    // Several outcomes end the retries, each for a reason of its own, and the order of the tests matters.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (!MayRetry(*m_channels.m_pResetCommandChannel)) {
        m_requests.resetRetries = 0;
    } else if (result < 1) {
        m_requests.resetRetries = 0;
        DetailCounters().Increment(DetailCounter::ResetFailed);
    } else if (StartsWithToken(reply, "rj:OK;")) {
        m_requests.resetRetries = 0;
    } else if ((StartsWithToken(reply, "rj:NA;") || StartsWithToken(reply, "rj:BUSY;")) &&
               m_requests.resetRetries < kMaxRetries) {
        Sleep(kRetryDelayMs);
        SendResetCommand(true);
    }
}

void CDetail::OnUserMediaNameReply(ByteSpan reply, int result, const CNestLog& log)
{
    const bool isSecond = std::exchange(m_requests.awaitsSecondMediaName, false);
    log.Write(isSecond ? L"Result2 = %d\r\n" : L"Result = %d\r\n", result);
    if (HasToken(AsText(reply), "ex:"))
        m_DialogView.SetUserMediaName(isSecond ? kThirdSource : kFirstSource, reply);

    if (const std::uint8_t number = m_pPrinterStatus->GetUserMediaNumber(kThirdSource); number != 0 && !isSecond) {
        m_channels.m_pGetUserMediaNameCommandChannel->GetUserMediaName(number);
        m_requests.awaitsSecondMediaName = true;
    }
}

} // namespace kelv
