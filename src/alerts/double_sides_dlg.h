#pragma once

#include "alerts/question_dlg.h"
#include "platform/module.h"
#include "ui/picture_ctrl.h"

namespace kelv {

// The bits of a job's manual-duplex word.
namespace manual_duplex {
inline constexpr std::uint32_t kKnowsLoading = 0x10000000; // Without it, the other two mean nothing.
inline constexpr std::uint32_t kLoadsAtRear = 0x1;
inline constexpr std::uint32_t kAutomaticSource = 0x10;
} // namespace manual_duplex

// Shows how to load the paper again for its second side. IDOK: go on; IDCANCEL: the job has moved on, as it does after
// Stop; IDJOBKEEP_ABORT: the status window has told it of a printer error, and the job still waits.
class CDoubleSidesDlg final : public QuestionDlg
{
public:
    explicit CDoubleSidesDlg(std::uint32_t manualDuplexInfo);

    void EndDialog(int code) override;

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnInitDialog() override;
    void SetUp(const CNestLog& log) override;

    bool JudgeRtlRightReading() const;
    HWND MakeMessageControl();
    CString PaperSourceLine(const CNestLog& log) const;

    UniqueModule m_richEdit = LoadSystemModule(L"RichEd32.Dll"); // Has the window class of the message control.
    CPictureCtrl m_picture;
    std::uint32_t m_dwInputBinInfo;
};

} // namespace kelv
