// The alerts that watch the printer while a job waits.
#pragma once

#include "alerts/watched_alert_dlg.h"

namespace kelv {

// The tray is set for the paper feeder, and the job needs the disc tray.
class CAsfTrayAlertDlg2 final : public WatchedAlertDlg
{
public:
    CAsfTrayAlertDlg2();
};

// The disc tray is in, and the job needs paper.
class CCdDvdTrayAlertDlg2 final : public WatchedAlertDlg
{
public:
    CCdDvdTrayAlertDlg2();
};

// Roll paper is loaded. No reply raises its flag, so it ends unseen with the first status.
class CRollPaperAlertDlg2 final : public WatchedAlertDlg
{
public:
    CRollPaperAlertDlg2();
};

// The paper-width sensor is off.
class CPwAlertDlg final : public WatchedAlertDlg
{
public:
    CPwAlertDlg();
};

// The take-up reel is in use.
class CReelWaitDlg final : public WatchedAlertDlg
{
public:
    CReelWaitDlg();
};

// Asks the user to check the paper, whatever the printer reports.
class CMediaCheckAlertDlg final : public WatchedAlertDlg
{
public:
    CMediaCheckAlertDlg();
};

// The job is for another set of inks. It watches only that the printer can be reached.
class CInkSetDlg final : public WatchedAlertDlg
{
public:
    CInkSetDlg();
};

// Its counterpart for a printer that switches inks itself. While hidden, it ends with the first status; once somebody
// has shown it, it stays until the ink set changes.
class CInkSetDlg2 final : public WatchedAlertDlg
{
public:
    CInkSetDlg2();

private:
    void Judge(const QO_PRINTER_STATUS& record, const CNestLog& log) override;

    std::uint8_t m_inkSet = 0; // The first that was seen.
};

// An alert that reads one status and offers only to stop. No wait reason raises either kind, so the caller brings a
// template with the stop button.
class SingleReadAlertDlg : public WatchedAlertDlg
{
protected:
    explicit SingleReadAlertDlg(const WatchedAlert& alert);

private:
    void Judge(const QO_PRINTER_STATUS& record, const CNestLog& log) override;

    int m_stopButton;
};

class CRollPaperAlertDlg final : public SingleReadAlertDlg
{
public:
    explicit CRollPaperAlertDlg(UINT templateId);

private:
    bool OnInitDialog() override;
};

class CPhotoAlertDlg final : public SingleReadAlertDlg
{
public:
    explicit CPhotoAlertDlg(UINT templateId);
};

} // namespace kelv
