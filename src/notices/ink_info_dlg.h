#pragma once

#include "notices/cartridge_rows.h"
#include "platform/thread.h"
#include "ui/base_dlg.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kelv {

class CNestLog;
class CQbCmdChnl;

// The cartridge information: a row for each slot, filled as the printer answers for one chip after another.
//
// DoModal may run any number of times, on a thread of its own. The other public functions are for the status window's
// thread; they do not wait for the dialog, and do nothing while no dialog runs. A dialog that is closed in mid-read
// hides, and ends once the last chip has answered, unless it is shown again first.
class CInkInfoDlg final : public CBaseDlg
{
public:
    static constexpr int kMaxRows = 12;

    // The 16-bit code of each slot's ink; empty when they are not known.
    using InkCodes = std::vector<std::uint16_t>;

    CInkInfoDlg();
    ~CInkInfoDlg() override;

    // IDCANCEL, or kDialogFailed.
    INT_PTR DoModal(const CString& printerName, const InkCodes& inkCodes = {},
                    FlagField logo = {.value = LOGO_NOTFOUND});

    bool IsDoModal() const { return m_bInDoModal; }
    // Brings the dialog to the front, and withdraws a close that is still waiting.
    void ShowAgain();
    void Close() const;
    // Only the first codes of a run count.
    void SetInkIcon(const InkCodes& inkCodes);

private:
    enum class Opening { Failed, Ready, Stopped };
    // Whether the user wants the dialog; all but Shown stop m_CsicCartThread too.
    enum class Presence { Shown, Closed, Ending };
    // What the dialog is waiting for.
    enum class Awaited { Nothing, Channel, CartridgeCodes, ChipData };

    // For the public DoModal only: run alone, it would give a dialog that stays hidden and never ends.
    using CBaseDlg::DoModal;

    // ink_info_dlg.cpp: the window.
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool HasWhiteBackground(HWND window) const;
    void Post(UINT message, WPARAM wParam = 0) const;
    void OnInitDialog();
    void OnShowAgain();
    void OnClose();
    bool IsClosed() const { return m_presence != Presence::Shown; }
    void EndIfClosed();
    void DispData(int slot, const CartridgeRow& row);
    void ShowInkIcons();
    void ShowIcon(int slot, const wchar_t* file);

    // ink_info_reading.cpp: the conversation with the printer.
    void StartReading();
    Opening CsicCartridgeInfoMain();
    bool OpenCommandChannel(const CNestLog& log);
    void OnChannelOpened(Opening opening);
    void OnQbSendRev(int channelHandle, int length);
    void AskForChipData();
    void EndReading();
    void CloseCommandChannel();

    static constexpr UINT WM_CHANNEL_OPENED = WM_APP + 1; // wParam: an Opening.
    static constexpr UINT WM_SHOW_AGAIN = WM_APP + 2;
    static constexpr UINT WM_INK_CODES_GIVEN = WM_APP + 3;

    std::atomic<bool> m_bInDoModal = false;
    std::atomic<HWND> m_openWindow = nullptr;
    // Set on both threads: a close withdrawn on the status window's thread holds even when the read ends before the
    // dialog's thread hears of it, a press withdraws a close that was posted before it even when the dialog takes that
    // close later, and once the dialog ends no withdrawal keeps it.
    std::atomic<Presence> m_presence = Presence::Ending;
    std::mutex m_inkCodesLock;
    InkCodes m_inkCodes;

    CString m_strPrinterName;
    int m_rowCount = 0;
    Awaited m_awaited = Awaited::Nothing;
    int m_iBlock = 0; // The slot whose chip is being read.
    std::array<CString, kMaxRows> m_csIAInfo;
    std::array<UniqueIcon, kMaxRows> m_hInkIcon;

    // These two are the thread's until it has posted WM_CHANNEL_OPENED.
    FlagField m_logo;
    std::unique_ptr<CQbCmdChnl> m_pCmdChnl;
    Thread m_CsicCartThread;
};

} // namespace kelv
