#pragma once

#include "status/chip_replies.h"
#include "status/chip_status_check.h"

#include <array>
#include <memory>
#include <optional>
#include <span>

namespace kelv {

class CQbCmdChnl;

// From this model year on, a printer that gives no verdicts has its chips left alone.
inline constexpr int kFirstYearWithoutVendorCheck = 12;

struct ChipCheckOptions
{
    CsicStatusCheck::Mode mode = CsicStatusCheck::Mode::AllCartridges;
    bool rcFallback = false;       // With Mode::ByRcCode: a status without an RC code means all cartridges.
    bool replacementReset = false; // Reads no chip, but tells the printer to go on with a replaced cartridge.
};

// The second-generation chip check: after the first, it asks for each cartridge's chip data and judges the vendor in
// it. Results are those of `chip_check`.
class CsicIIStatusCheck final : public ChipCheckWorker
{
public:
    // The model data file is needed only by GetInkNameByIndex.
    explicit CsicIIStatusCheck(const CString& infoFile = {}, HWND owner = nullptr);
    ~CsicIIStatusCheck() override;

    int CheckComInkStatus(const CString& printerName, ChipCheckOptions options = {});
    // With a status reply that the caller has read.
    int CheckComInkStatus2(const CString& printerName, QbChannelEntry channel, ByteSpan reply);
    // Reads no chip, but tells the printer to go on with an invalid cartridge.
    int CheckComInkStatusInvalidIc(const CString& printerName);

    const CsicStatusCheck& FirstGeneration() const { return m_statusCheck; }
    // True for a vendor other than the printer's maker. A chip that could not be read is not judged.
    const ChipFlags& GetLogoResult() const { return m_bLogoResult; }
    const ChipFlags& GetMBLogoResult() const { return m_statusCheck.GetMBLogoResult(); }
    int ExaminedSlotCount() const { return m_examinedSlots; }
    // One for each ink slot.
    std::span<const CsicCartridgeData> GetCartridgeRecords() const;
    // The product code that the model data file has for a chip; empty when it has none.
    CString GetInkNameByIndex(const CsicCartridgeData& record) const;

private:
    enum class Task { ReadChips, ReplacementReset, InvalidIcReset };

    void Prepare(const CNestLog& log, const CString& printerName, Task task, ChipCheckOptions options);
    int Continue(const CNestLog& log, const CString& printerName, int firstResult);
    int Initialize(const CString& printerName);
    void CloseChannels();
    bool OpenChannels();
    void OnInitDialog(HWND window) override;
    void OnReport(UINT message, WPARAM wParam, LPARAM lParam) override;
    void StopThreads() override;
    void SendReset(const CNestLog& log);
    void StartExchange();
    void AskNextSlot();
    void OnResultCmdSendRev(int replyResult);
    void TakeChipData(const CNestLog& log, ByteSpan reply);
    void CheckLOGOstringErr();

    CString m_infoFile;
    CsicStatusCheck m_statusCheck;
    Task m_task = Task::ReadChips;
    ChipCheckOptions m_options;

    std::uint32_t m_dueBits = 0;       // The cartridges that the check is about,
    std::uint32_t m_remainingBits = 0; // and those that it has yet to ask for.
    int m_attempts = 0;                // For the current slot.

    int m_examinedSlots = 0;
    ChipFlags m_bLogoResult{};
    ChipFlags m_wasRead{};
    std::array<CsicCartridgeData, kMaxInkSlots> m_records{};

    std::unique_ptr<CQbCmdChnl> m_commands;
    std::unique_ptr<CQbCmdChnl> m_remote; // For the resets of a printer that takes them only in the remote spelling.
};

// Which cartridges are not genuine, by a status reply that the caller has read: the printer's own verdicts or, where an
// older model gives none, those of the second-generation check. Nothing when the reply cannot be decoded.
std::optional<ChipFlags> JudgeCartridgeLogos(const CString& printerName, QbChannelEntry channel, ByteSpan reply);

} // namespace kelv
