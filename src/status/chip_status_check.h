#pragma once

#include "comm/qb_interface.h"
#include "status/chip_check_worker.h"
#include "status/chip_flags.h"
#include "status/status_info.h"

#include <memory>

namespace kelv {

class CQbStatChannel;

// The first-generation chip check: reads one status and takes the printer's own verdicts from it.
// Results are those of `chip_check`.
class CsicStatusCheck final : public ChipCheckWorker
{
public:
    // Which cartridges a check is about: all, or those that the status names in its RC code.
    enum class Mode { AllCartridges = 0, ByRcCode = 1 };

    CsicStatusCheck();
    ~CsicStatusCheck() override;

    // The channel stays open until the next check or the worker's end.
    int CheckPrnStatus(const CString& printerName, Mode mode = Mode::AllCartridges);
    // Makes the status object from a reply that the caller has read, and decodes no verdicts.
    int CheckPrnStatus2(QbChannelEntry channel, ByteSpan reply);

    // Whether the last check, besides succeeding, got as far as the verdicts.
    bool GotResult() const { return m_gotResult; }
    const ChipFlags& GetLogoResult() const { return m_bLogoResult; }
    const ChipFlags& GetMBLogoResult() const { return m_boxResult; }
    const ChipFlags& GetInvalidICResult() const { return m_bInvalidICResult; }
    std::uint32_t GetInvalidIcBits() const { return m_dwInvalidIcResult; }
    // The cartridges that Mode::ByRcCode found to be due; else all ones.
    std::uint32_t GetRcMask() const { return m_rcMask; }
    // Decodes an invalid-cartridge field and keeps its bits, unless it is absent.
    ChipFlags CheckInvalidICflagErr(FlagField field);

    // Null until a reply has been taken.
    const CPrinterStatus* Status() const { return m_status.get(); }
    // Fields of the status. Without one, the value is FlagField::kAbsent.
    FlagField GetLogoFlagParams() const { return Field(&QO_PRINTER_STATUS::inkLogoFlags); }
    FlagField GetRcCodeParams() const { return Field(&QO_PRINTER_STATUS::inkRcCode); }
    FlagField GetInvalidIcFlagParams() const { return Field(&QO_PRINTER_STATUS::invalidCartridgeFlags); }
    FlagField GetMBLogoFlagParams() const { return Field(&QO_PRINTER_STATUS::boxLogoFlags); }
    FlagField GetHeader2AParams() const { return Field(&QO_PRINTER_STATUS::boxRcCode); }
    // The maintenance boxes' genuine-check code, for which no reply has a field.
    static constexpr std::uint32_t GetGenuineResult() { return FlagField::kAbsent; }
    // True without a status, and for the status codes 0, 7 and 13.
    bool IsReplyStateClear() const;

private:
    int Initialize(const CString& printerName);
    void CloseChannel();
    void OnInitDialog(HWND window) override;
    void OnReport(UINT message, WPARAM wParam, LPARAM lParam) override;
    void StopThreads() override;
    int OnResultQBStatus(int readResult);
    bool StoreCartridgeCodes(const CNestLog& log) const;
    void DecodeVerdicts(const QO_PRINTER_STATUS& record);
    FlagField Field(FlagField QO_PRINTER_STATUS::* member) const;

    Mode m_mode = Mode::AllCartridges;
    CStatusInfo m_statusInfo;
    std::unique_ptr<CPrinterStatus> m_status;
    bool m_gotResult = false;
    std::uint32_t m_rcMask = FlagField::kAbsent;
    ChipFlags m_bLogoResult{};
    ChipFlags m_bInvalidICResult{};
    std::uint32_t m_dwInvalidIcResult = 0;
    ChipFlags m_boxResult{};
    std::unique_ptr<CQbStatChannel> m_channel;
};

} // namespace kelv
