#include "statuswindow/detail_channels.h"

#include "app/application.h"
#include "modeldata/load_depend_xml.h"

namespace kelv {
namespace {

constexpr int kFirstPaperPaneWithUserMedia = 2;

// The channels that a worker tries, in order; the rest of a list is QBCH_NONE.
using Candidates = std::array<std::uint32_t, 4>;

struct CommandChannel
{
    std::unique_ptr<CQbCmdChnl> DetailChannels::* member;
    Candidates forD4;
    Candidates forNotD4;
    bool trustNetworkMode = false;
    bool (*isWanted)() = nullptr;
};

constexpr CommandChannel kCommandChannels[] = {
    {.member = &DetailChannels::m_pCommandChannel, .forD4 = {QBCH_D4}, .forNotD4 = {QBCH_NOT_D4}},
    {.member = &DetailChannels::m_pResetCommandChannel,
     .forD4 = {QBCH_NETWORK, QBCH_D4},
     .forNotD4 = {QBCH_NETWORK, QBCH_D4, QBCH_REMOTE}},
    {.member = &DetailChannels::m_pGetUserMediaNameCommandChannel,
     .forD4 = {QBCH_NETWORK, QBCH_D4},
     .forNotD4 = {QBCH_NETWORK, QBCH_NOT_D4},
     .trustNetworkMode = true,
     .isWanted = ModelHasUserMediaNames},
    {.member = &DetailChannels::m_pIACommandChannel,
     .forD4 = {QBCH_NETWORK, QBCH_D4},
     .forNotD4 = {QBCH_NETWORK, QBCH_D4, QBCH_NOT_D4},
     .trustNetworkMode = true},
    {.member = &DetailChannels::m_pSoftResetCommandChannel,
     .forD4 = {QBCH_REMOTE},
     .forNotD4 = {QBCH_REMOTE},
     .trustNetworkMode = true},
};

} // namespace

bool ModelHasUserMediaNames()
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    return xml && xml->GetPSVersion() >= kFirstPaperPaneWithUserMedia;
}

bool DetailChannels::InitQbapiObject(const CString& printerName, const CString& portName, const CString& modelId,
                                     StatusConsumer consumer)
{
    const NameMode mode = printerName.IsEmpty() ? NameMode::Port : NameMode::Printer;
    const CString& name = printerName.IsEmpty() ? portName : printerName;

    m_pQbStatus = std::make_unique<CDetailQbStatus>(mode, name);
    m_pQbStatus->SetConsumer(consumer);
    m_pQbStatus->PaceByReceiver();
    for (const CommandChannel& channel : kCommandChannels)
        this->*channel.member = std::make_unique<CQbCmdChnl>(mode, name);
    return m_pQbStatus->Initialize(printerName, portName, modelId, name);
}

bool DetailChannels::Start(HWND window)
{
    if (!m_pQbStatus->StartStatusThread(window))
        return false;

    const bool isNotD4 = GetApp().IsDeviceIDCmdNotD4();
    for (const CommandChannel& channel : kCommandChannels) {
        if (channel.isWanted && !channel.isWanted())
            continue;
        const Candidates& candidates = isNotD4 ? channel.forNotD4 : channel.forD4;
        if (!(this->*channel.member)->StartBlockingThreadWithChannels(window, candidates, channel.trustNetworkMode))
            return false;
    }
    return true;
}

void DetailChannels::Stop()
{
    if (m_pQbStatus) {
        m_pQbStatus->EndStatusThread();
        m_pQbStatus->CancelAndCloseChannel();
    }
    for (const CommandChannel& row : kCommandChannels) {
        if (const auto& channel = this->*row.member) {
            channel->EndBlockingThread(true);
            channel->CancelAndCloseChannel();
        }
    }
}

} // namespace kelv
