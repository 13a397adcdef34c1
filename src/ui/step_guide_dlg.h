#pragma once

#include "ui/base_dlg.h"
#include "ui/picture_ctrl.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelv {

struct GuideStep
{
    enum Buttons : std::uint16_t { kOk = 0x1, kNext = 0x2, kBack = 0x4, kClose = 0x8 };

    std::uint16_t textId;
    std::uint16_t frameCount; // consecutive bitmaps, shown in turn; 0 for no picture
    std::uint16_t firstBitmapId;
    std::uint16_t buttons;
};

struct StepTable
{
    std::vector<GuideStep> steps;
    CString title;
};

// The resource is a 16-bit count, that many steps, and the title. Nothing for one without steps or cut short.
std::optional<StepTable> ParseStepTable(std::span<const BYTE> resource);

// Walks the user through an illustrated procedure, which a step table of the resource module describes.
class CStepGuideDlg : public CBaseDlg
{
public:
    explicit CStepGuideDlg(HWND owner);

    using CBaseDlg::DoModal;
    // IDOK however the dialog is left, and at once for a table that cannot be read.
    INT_PTR DoModal(HRSRC stepTable);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    void InitControls(HWND dialog) override;
    INT_PTR OnInitDialog();
    bool OnCommand(int id);
    void OnOK();
    void ShowStep(size_t index);
    void ShowPicture(const GuideStep& step);
    void ShowButtons(const GuideStep& step);

    HRSRC m_resource = nullptr;
    StepTable m_table;
    size_t m_step = 0;
    CPictureCtrl m_picture;
};

} // namespace kelv
