// The notices about a condition of the printer, which the user can switch off for every printer of the driver.
#pragma once

#include "notices/print_notify_dlg.h"
#include "ui/picture_ctrl.h"

namespace kelv {

// Two messages from the model's pop-up list, a "do not show again" box and a close button.
class AdviceNotice : public CPrintNotifyDlg
{
public:
    struct Kind;

protected:
    explicit AdviceNotice(const Kind& kind);

    // Adds what the kinds do not share. It is not called when the model lacks one of the messages.
    virtual void Decorate() = 0;

private:
    void OnInitDialog() final;
    bool OnCommand(int id) final;
    void EndNotice(int result);

    const Kind& m_kind;
};

// How to avoid paper jams.
class CPrintPaperJamNotifyDlg final : public AdviceNotice
{
public:
    CPrintPaperJamNotifyDlg();

private:
    void Decorate() override;

    CPictureCtrl m_picture;
};

// Advice about the ink, after a job on certain media.
class CPrintDCInkNotifyDlg final : public AdviceNotice
{
public:
    CPrintDCInkNotifyDlg();

private:
    void Decorate() override;
};

// Asks the user to reset the ink level on the printer's panel. It blocks its thread for five seconds before it
// appears, so that it comes after the status window's own report, and only its button ends it, with IDOK.
class CPrintInkEndNotifyDlg final : public CPrintNotifyDlg
{
public:
    CPrintInkEndNotifyDlg();

private:
    void OnInitDialog() override;
    bool OnCommand(int id) override;
    void OnTimer(UINT_PTR id) override;

    CCtrlFont m_textFont;
    WindowTimer m_revealTimer{2126};
};

} // namespace kelv
