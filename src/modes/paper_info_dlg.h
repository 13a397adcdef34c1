#pragma once

#include "platform/cstring.h"
#include "platform/handles.h"
#include "printer/status_values.h"
#include "status/status_info.h"
#include "status/status_record.h"
#include "ui/base_dlg.h"

#include <memory>
#include <optional>
#include <vector>

namespace kelv {

class CDetailQbStatus;
class CNestLog;
class CDrvSetupModule;
class CQodi2;

// The rows of the paper-information dialog, and how many sources it accepts at most.
inline constexpr int kPaperInfoRows = 2;
inline constexpr int SUPPORT_PAPER_SORCE_MAX = 8;

// The driver's texts for one paper setting; a user-defined size has its width and length appended.
struct PaperInfoTexts
{
    CString source;
    CString size;
    CString media;
};

// Whether two lists differ where the dialog shows them: codes, and the measures only of a user-defined size.
bool IsPaperInfoChanged(const std::vector<PaperSetting>& current, const std::vector<PaperSetting>& shown);
// In the order of the low byte of their source codes; equal bytes keep their order.
void SortPaperSettings(std::vector<PaperSetting>& settings);
// "1 x 2" in the format of the unit's strings; empty for another unit.
CString CustomSizeText(const PaperSetting& setting);

// The reply that the monitoring last stored for the printer (found by its name or, without one, by its port), with
// its channel or else `selectedChannel`. Nothing when a step fails; the trace says which.
std::optional<StoredStatus> FetchStoredStatus(const CString& printerName, const CString& portName,
                                              std::uint32_t selectedChannel, const CNestLog& log);

// Shows the paper that the printer's panel has registered for its sources, and keeps it up to date while the printer's
// status channel polls in paper-information mode. One runs per printer: a second brings it forward and ends with
// IDCANCEL. It ends by itself when the printer's queue has gone.
class CPPModeDlg final : public CBaseDlg
{
public:
    CPPModeDlg();
    ~CPPModeDlg() override;

    using CBaseDlg::DoModal;
    // IDOK or IDCANCEL; 0 without a window when the printer cannot be reached.
    int DoModal(const CString& printerName);

private:
    INT_PTR WindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnInitDialog();
    void OnResultQBDeviceID(int result);
    void OnResultQBStatus(int result);
    void ShowFailure();
    void ShowSettings(std::vector<PaperSetting> settings);
    void UpdatePaperInfoStrings();
    // Nothing without the driver's modules.
    std::optional<PaperInfoTexts> GetPaperInfoString(const PaperSetting& setting) const;
    void ShowDlgStrings(bool show, int rowCount) const;
    // Puts the button under the lowest control shown, and the window's bottom under the button.
    void FitToShownControls(int lowest) const;
    void CheckPrinterQueue();
    void DeleteObj();

    CString m_printerName;
    CString m_portName;
    CString m_driverName;
    CString m_modelId;
    bool m_handedOver = false; // Another dialog's entry in the window list is left alone.
    UniqueHandle m_windowList;
    std::unique_ptr<CDetailQbStatus> m_pDetStatChannel;
    CStatusInfo m_statusInfo;
    std::vector<PaperSetting> m_current;
    std::vector<PaperSetting> m_shown;
    std::unique_ptr<CDrvSetupModule> m_setupModule;
    std::unique_ptr<CQodi2> m_interfaceModule;
};

} // namespace kelv
