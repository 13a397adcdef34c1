#pragma once

#include "comm/detail_qb_status.h"
#include "comm/qb_cmd_channel.h"

#include <memory>

namespace kelv {

// The status window's ways to the printer: the status reader and five command channels, each with a worker that posts
// to the window. All six exist from InitQbapiObject on, so a handler that the end of the window interrupts may go on
// using them: a stopped channel sends nothing.
struct DetailChannels
{
    // The channels are chosen by the port when the printer name is empty.
    bool InitQbapiObject(const CString& printerName, const CString& portName, const CString& modelId,
                         StatusConsumer consumer);
    // The status reader waits for the window's thread to take each report before it polls again.
    // False when a worker cannot be started; Stop ends those that were.
    bool Start(HWND window);
    // Waits for the workers and closes their channels.
    void Stop();

    std::unique_ptr<CDetailQbStatus> m_pQbStatus;
    std::unique_ptr<CQbCmdChnl> m_pCommandChannel; // The commands of the buttons.
    std::unique_ptr<CQbCmdChnl> m_pResetCommandChannel;
    std::unique_ptr<CQbCmdChnl> m_pIACommandChannel; // Asks for the cartridges' codes.
    std::unique_ptr<CQbCmdChnl> m_pSoftResetCommandChannel;
    std::unique_ptr<CQbCmdChnl> m_pGetUserMediaNameCommandChannel;
};

// Whether the model's paper pane shows the names that the user gave to media.
bool ModelHasUserMediaNames();

} // namespace kelv
