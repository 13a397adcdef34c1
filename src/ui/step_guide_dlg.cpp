/*
 * Runs a modal dialog that leads through a procedure one step at a time, driven by a binary table
 * in a module's resources. DoModal keeps the resource handle, and WM_INITDIALOG parses the table,
 * or ends the dialog if it cannot be parsed. From then on ShowStep alone changes the current
 * index, and it refreshes text, picture and buttons together from that step's record. Commands
 * from the buttons either choose the index to pass to it or end the dialog.
 */
#include "ui/step_guide_dlg.h"

#include "app/texts.h"
#include "ui/resource_ids.h"
#include "ui/resources.h"

#include <cstring>
#include <numeric>
#include <string>

namespace kelv {
namespace {

// ParseStepTable copies the steps byte for byte, so the struct has to match the resource: four
// 16-bit fields without padding.
static_assert(sizeof(GuideStep) == 8);

constexpr SIZE kPictureSize{160, 120};

std::span<const BYTE> ResourceBytes(HINSTANCE module, HRSRC resource)
{
    const void* const bytes = resource ? LockResource(LoadResource(module, resource)) : nullptr;
    // An empty span is too short to hold a count, so ParseStepTable turns a missing resource into
    // no table.
    if (!bytes)
        return {};
    return {static_cast<const BYTE*>(bytes), SizeofResource(module, resource)};
}

void SetButton(HWND dialog, int id, bool shown, bool enabled)
{
    const HWND button = GetDlgItem(dialog, id);
    EnableWindow(button, enabled);
    ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
}

// Gives the button the focus and makes it the one that Enter presses.
void LeadWith(HWND dialog, int id)
{
    // DM_SETDEFID only changes which button Enter presses. The styles are set as well, or the
    // former default button would keep its heavy border.
    SendMessageW(dialog, DM_SETDEFID, id, 0);
    for (const int button : {IDOK, IDC_STEP_BACK, IDC_STEP_NEXT, IDC_STEP_CLOSE})
        SendDlgItemMessageW(dialog, button, BM_SETSTYLE, button == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    SetFocus(GetDlgItem(dialog, id));
}

} // namespace

std::optional<StepTable> ParseStepTable(std::span<const BYTE> resource)
{
    if (resource.size() < sizeof(WORD))
        return std::nullopt;
    // Little-endian: the bytes 03 00 mean 3 steps, so at least 24 bytes must follow. The largest
    // count, 65535, needs 524280 bytes, which cannot overflow.
    const size_t count = MAKEWORD(resource[0], resource[1]);
    const auto rest = resource.subspan(sizeof(WORD));
    const size_t stepBytes = count * sizeof(GuideStep);
    // A table without steps, or with fewer than it counts, has no first step to show: it ends the guide as a missing
    // table does, rather than show what lies beyond it.
    if (count == 0 || rest.size() < stepBytes)
        return std::nullopt;

    std::vector<GuideStep> steps(count);
    std::memcpy(steps.data(), rest.data(), stepBytes);
    // The division drops an odd last byte: 11 bytes left after the steps give 5 characters.
    // c_str() ends in a zero even when the resource has none, and the title stops at the first
    // zero.
    std::wstring title((rest.size() - stepBytes) / sizeof(wchar_t), L'\0');
    std::memcpy(title.data(), rest.data() + stepBytes, title.size() * sizeof(wchar_t));
    return StepTable{std::move(steps), CString(title.c_str())};
}

CStepGuideDlg::CStepGuideDlg(HWND owner) : CBaseDlg(IDD_STEP_GUIDE, owner) {}

INT_PTR CStepGuideDlg::DoModal(HRSRC stepTable)
{
    m_resource = stepTable;
    return DoModal();
}

void CStepGuideDlg::InitControls(HWND dialog)
{
    m_picture.Subclass(GetDlgItem(dialog, IDC_STEP_PICTURE));
    m_picture.m_imageSize = kPictureSize;
}

INT_PTR CStepGuideDlg::WindowProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        return OnCommand(LOWORD(wParam));
    case WM_CLOSE:
        OnOK();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CStepGuideDlg::OnInitDialog()
{
    auto table = ParseStepTable(ResourceBytes(m_hInstance, m_resource));
    if (!table) {
        OnOK();
        return FALSE;
    }
    m_table = std::move(*table);
    SetWindowTextW(m_hWnd, m_table.title);
    ShowStep(0);
    ShowWindow(m_hWnd, SW_SHOW);
    return FALSE; // the focus has been placed
}

bool CStepGuideDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_STEP_NEXT:
        // The buttons are enabled by the table's flags, not by the position, so the bounds are
        // tested here too: a last step flagged kNext would otherwise lead past the end of the
        // vector.
        if (m_step + 1 < m_table.steps.size())
            ShowStep(m_step + 1);
        return true;
    case IDC_STEP_BACK:
        if (m_step > 0)
            ShowStep(m_step - 1);
        return true;
    case IDOK:
    case IDC_STEP_CLOSE:
        OnOK();
        return true;
    default:
        return false;
    }
}

void CStepGuideDlg::OnOK()
{
    EndDialog(m_hWnd, IDOK);
}

void CStepGuideDlg::ShowStep(size_t index)
{
    // Set before ShowButtons runs, which reads it to recognise the first step. The index must be
    // below the number of steps.
    m_step = index;
    const GuideStep& step = m_table.steps[index];
    SetDlgItemTextW(m_hWnd, IDC_STEP_TEXT, TextThatFitsRoom(LoadResModuleString(step.textId, m_hInstance)));
    ShowPicture(step);
    ShowButtons(step);
}

void CStepGuideDlg::ShowPicture(const GuideStep& step)
{
    std::vector<UINT> frames(step.frameCount);
    // With 3 frames from bitmap 200 the list is 200, 201, 202.
    std::iota(frames.begin(), frames.end(), step.firstBitmapId);
    m_picture.StopTimer();
    m_picture.SetFrames(frames);
    ShowWindow(m_picture.m_hWnd, frames.empty() ? SW_HIDE : SW_SHOW);
}

void CStepGuideDlg::ShowButtons(const GuideStep& step)
{
    const bool next = step.buttons & GuideStep::kNext;
    // Next wins over OK: the flags 0x3 show Next and hide OK. With neither flag, Next is shown but
    // disabled.
    const bool ok = !next && (step.buttons & GuideStep::kOk);
    const bool close = step.buttons & GuideStep::kClose;
    SetButton(m_hWnd, IDC_STEP_CLOSE, close, close);
    SetButton(m_hWnd, IDC_STEP_BACK, true, step.buttons & GuideStep::kBack);
    SetButton(m_hWnd, IDC_STEP_NEXT, !ok, next);
    SetButton(m_hWnd, IDOK, ok, ok);

    // This follows the SetButton calls because a disabled button cannot take the focus. On the
    // steps that reach the last branch the focus is left alone, so a user who pages back with the
    // keyboard stays on Back.
    if (ok)
        LeadWith(m_hWnd, IDOK);
    else if (next && m_step == 0)
        LeadWith(m_hWnd, IDC_STEP_NEXT);
    else
        SendMessageW(m_hWnd, DM_SETDEFID, IDC_STEP_NEXT, 0);
}

} // namespace kelv
