// A BRS run's channel, and the exchange through it.
#include "brs/bidirection.h"

#include "comm/command_bytes.h"
#include "comm/snmp_node.h"
#include "common/trace_log.h"
#include "platform/encoding.h"

#include <algorithm>

namespace kelv {
namespace {

// What the record of a failure has for a page, when the command was not for one.
constexpr std::uint16_t kStatusCommandPage = 255;
constexpr std::uint16_t kRawCommandPage = 254;

} // namespace

std::string CBRSBidirection::ModulePrinterName() const
{
    return ToNarrow(info.printerName.IsEmpty() ? m_alternateName : info.printerName);
}

bool CBRSBidirection::BIDStartCommunication()
{
    const CNestLog log(L"CBRSBidirection::BIDStartCommunication()\n");
    protocol = {.m_nBrsVer = BRS_VER_2};
    m_alternateName.Empty();

    bool isOpen = false;
    if (LoadModule()) {
        log.Write(L"if (bResult == TRUE)\n");
        if (BIDGetAvailableChannel()) {
            log.Write(L"if (lpInfo != NULL)\n");
            log.Write(Offers(QBCH_REMOTE) ? L"if (dwChannelID != 0) \n" : L"if (dwChannelID != 0) ... else \n");
            isOpen = OpenBestChannel();
        }
    }
    if (isOpen && m_isSnmpMode) {
        log.Write(L"if (bResult == TRUE)  \n");
        protocol.firstPageSize = BrsPageProtocol::kFirstPageSizeOverSnmp;
        log.Write(L"if (m_nBrsVer == BRS_VER_2) \n");
    }
    log.Write(L"return bResult=[%d] \n", isOpen);
    return isOpen;
}

bool CBRSBidirection::StartWithModule(const CString& alternateName, const CString& modulePath)
{
    return SetModuleNames(alternateName, modulePath) && LoadModule() && BIDGetAvailableChannel() && OpenBestChannel();
}

bool CBRSBidirection::OpenBestChannel()
{
    const std::uint32_t direct = FindDirectChannel();
    return direct != QBCH_NONE ? BIDOpenChannel(direct) : CheckD4Channel();
}

bool CBRSBidirection::LoadModule()
{
    if (m_module.IsInitialized())
        return true;
    m_isSnmpMode = false;
    m_channels.clear();
    m_status.clear();
    return m_module.Initialize(m_cBidModuleName);
}

bool CBRSBidirection::BIDGetAvailableChannel()
{
    const CNestLog log(L"CBRSBidirection::BIDGetAvailableChannel()\n");
    const auto list = m_module.GetAvailableChannels(ModulePrinterName());
    m_channels.clear();
    if (!list.data || list.result <= 0)
        return info.Fail(BrsStage::ChannelList, 0, list.result);
    m_channels = ParseChannelList(*list.data, list.result);
    return !m_channels.empty();
}

// Either direction is enough.
bool CBRSBidirection::Offers(std::uint32_t channel) const
{
    return std::ranges::any_of(m_channels, [channel](const QbChannelEntry& entry) {
        return entry.number == channel && (entry.mode & QBMODE_COMMAND) != 0;
    });
}

std::uint32_t CBRSBidirection::FindDirectChannel()
{
    protocol.isD4Listed = Offers(QBCH_NETWORK);
    return Offers(QBCH_REMOTE) ? QBCH_REMOTE : QBCH_NONE;
}

bool CBRSBidirection::BIDOpenChannel(std::uint32_t number)
{
    if (m_module.IsChannelOpen())
        return true;
    const int result = m_module.OpenChannel(ModulePrinterName(), number == QBCH_NONE ? FindDirectChannel() : number);
    return result >= 0 || info.Fail(BrsStage::OpenChannel, 0, result);
}

bool CBRSBidirection::CheckD4Channel()
{
    m_isSnmpMode = false;
    if (!Offers(QBCH_NETWORK))
        return false;
    const auto deviceId = m_module.GetDeviceID(ModulePrinterName()).data;
    m_isSnmpMode = deviceId && DeviceIdListsD4(AsText(*deviceId)) && BIDOpenChannel(QBCH_NETWORK) &&
                   AsText(GetStatusOverSnmp()).starts_with("@BDC ST");
    return m_isSnmpMode;
}

void CBRSBidirection::Release()
{
    m_module.Release();
    m_channels.clear();
    m_status.clear();
    m_cBidModuleName.Empty();
}

std::optional<Bytes> CBRSBidirection::MakeSnmpRequest(ByteSpan command)
{
    if (command.empty() || EscapeSubIdentifiers(command).size() > kMaxEscapedCommandSize)
        return std::nullopt;
    return SnmpD4Packet(command);
}

// Gives the module's result, or 0 when there was nothing to send.
int CBRSBidirection::SendSnmpRequest(ByteSpan request)
{
    const auto packet = MakeSnmpRequest(request);
    return packet ? m_module.Send(*packet) : 0;
}

bool CBRSBidirection::BIDSendRequest(ByteSpan request, std::uint16_t page)
{
    const int result = m_isSnmpMode ? SendSnmpRequest(request) : m_module.Send(request);
    return result > 0 || info.Fail(BrsStage::Send, page, result == 0 ? CBRSBidModule::kNotBound : result);
}

std::optional<Bytes> CBRSBidirection::ReceivePlainReply(std::uint16_t page, int timeoutMs)
{
    auto reply = m_module.Receive(timeoutMs);
    if (!reply.data)
        info.Fail(BrsStage::Receive, page, reply.result);
    return std::move(reply.data);
}

std::optional<Bytes> CBRSBidirection::ReceiveSnmpReply(std::uint16_t page, int timeoutMs)
{
    const auto packet = ReceivePlainReply(page, timeoutMs);
    if (!packet)
        return std::nullopt;
    BrsPayload reply = UnwrapSnmpReply(*packet);
    if (reply.error == kBrsNoError)
        return std::move(reply.data);
    info.Fail(BrsStage::Receive, page, reply.error);
    return std::nullopt;
}

std::optional<Bytes> CBRSBidirection::BIDReceiveReply(std::uint16_t page, int timeoutMs)
{
    return m_isSnmpMode ? ReceiveSnmpReply(page, timeoutMs) : ReceivePlainReply(page, timeoutMs);
}

std::optional<Bytes> CBRSBidirection::RequestPage(std::uint16_t page)
{
    if (!BIDSendRequest(protocol.Request(page), page))
        return std::nullopt;
    return BIDReceiveReply(page, CBRSBidModule::kReceiveTimeoutMs);
}

bool CBRSBidirection::AnalyzePage(std::uint16_t page, ByteSpan reply)
{
    BrsPayload payload = protocol.Parse(page, reply);
    if (payload.error != kBrsNoError)
        return info.Fail(BrsStage::Parse, page, payload.error);
    if (!payload.data.empty())
        pages.push_back({.page = page, .data = std::move(payload.data)});
    return true;
}

Bytes CBRSBidirection::ExchangeCommand(const CString& alternateName, const CString& modulePath, ByteSpan command)
{
    const ScopeExit release([this] { Release(); });
    if (!StartWithModule(alternateName, modulePath) || !BIDSendRequest(command, kRawCommandPage))
        return {};
    return BIDReceiveReply(kRawCommandPage, CBRSBidModule::kReceiveTimeoutMs).value_or(Bytes());
}

ByteSpan CBRSBidirection::GetStatusOverSnmp()
{
    constexpr int kTries = 3;
    constexpr int kTimeoutMs = 2000;
    const BrsOutcome before = info.outcome;
    for (int attempt = 0; attempt < kTries && m_status.empty(); ++attempt) {
        if (const int sent = SendSnmpRequest(command::Status()); sent <= 0)
            info.Fail(BrsStage::Send, kStatusCommandPage, sent);
        else
            m_status = ReceiveSnmpReply(kStatusCommandPage, kTimeoutMs).value_or(Bytes());
    }
    // A try that a later one has made up for is no failure of the run.
    if (!m_status.empty())
        info.outcome = before;
    return m_status;
}

ByteSpan CBRSBidirection::BIDGetStatus()
{
    if (m_isSnmpMode)
        return GetStatusOverSnmp();
    if (m_status.empty()) {
        auto status = m_module.GetStatus();
        if (status.data)
            m_status = std::move(*status.data);
        else
            info.Fail(BrsStage::Status, 0, status.result);
    }
    return m_status;
}

bool CBRSBidirection::ParseStatusSerial(ByteSpan status)
{
    const auto field = FindSerialField(status);
    return field && info.SetSerial(*field);
}

bool CBRSBidirection::GetSerialNumber()
{
    const ByteSpan status = BIDGetStatus();
    if (status.empty())
        return false;
    if (!ParseStatusSerial(status))
        return info.Fail(BrsStage::Serial, 0, kBrsNoSerial);
    return !info.GetSerial().IsEmpty() || info.Fail(BrsStage::Serial, 0, kBrsBadSerial);
}

} // namespace kelv
