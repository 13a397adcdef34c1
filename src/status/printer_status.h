#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "status/status_record.h"
#include "status/trouble_info.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace kelv {

class CPic2;

// The condition of an ink or a maintenance box, as the panes and the ordering module know it.
namespace supply_state {
inline constexpr std::uint8_t kOk = 0;
inline constexpr std::uint8_t kLow = 1;
inline constexpr std::uint8_t kEmpty = 2;
inline constexpr std::uint8_t kUnreadable = 4;
inline constexpr std::uint8_t kUnrecognised = 5;
inline constexpr std::uint8_t kNotGenuine = 6;
inline constexpr std::uint8_t kInitialFill = 7;
inline constexpr std::uint8_t kMissing = 9;
inline constexpr std::uint8_t kChipError = 10;
inline constexpr std::uint8_t kNotSet = 's';
} // namespace supply_state

enum class InkValue {
    Level = 0,         // An ink_level.
    LevelOrLetter = 1, // A percentage or a supply_letter.
    CartridgeSize = 2,
    State = 3, // A supply_state.
    CartridgeCode = 4,
};

enum class BoxValue {
    Level = 0, // A percentage or a supply_letter.
    State = 1, // A supply_state.
};

enum class PrintingState { Unknown = 0, NotPrinting = 1, Printing = 2 };

// Whether supplies of another maker are installed. Region J has a wording of its own.
enum class LogoVerdict { Genuine = 0, NotGenuine = 1, NotGenuineRegionJ = 2 };

enum class PaperInfoKind { Unknown = 0, Sheet = 0x200, ManualSheet = 0x202, Roll = 0x300 };
enum class Roll { First = 1, Second = 2 };

// Pictures of the resource module.
enum class MediaImage : UINT { None = 0, Unknown = 1909, Roll = 1910, Sheet = 1911 };

// A serial number's characters, which need not be terminated.
using SerialBytes = std::array<std::uint8_t, 10>;

// One status of the printer, made by CStatusInfo::CreateStatusObject. Any thread may read one that nobody changes.
class CPrinterStatus
{
public:
    explicit CPrinterStatus(const StatusClassInfo& info);

    // Whether it was made from a reply. If not, the questions about the printer give nothing.
    bool HasStatus() const { return m_bStatus; }
    // Without a reply, a record that reads as "no status".
    const QO_PRINTER_STATUS& GetStatusRecord() const { return m_Status; }

    // These hold with or without a reply.
    const TroubleInfo& GetTroubleInfo() const { return m_TroubleInfo; }
    StatusNumber StatusNo() const { return m_TroubleInfo.statusNo; }
    const StatusImageBlock& GetImageBlock() const { return m_ImageBlock; }
    const TroubleDialogInfo& GetTroubleDialogInfo() const { return m_DialogInfo; }
    // StatusRequest::drelva.
    bool IsDrelva() const { return m_dwCreateParam != 0; }
    bool IsNetwork() const { return m_network; }

    // For the status window, on its own status. The first leaves no help, Close, and no first sub button.
    void WithdrawOffers();
    void RemoveSubButton() { m_TroubleInfo.subButton = {}; }

    bool HasError() const;
    PrintingState GetPrintingState() const;
    std::optional<std::uint32_t> GetStatusJobID() const;
    // The status that says that paper is low, in the unit that the printer reports.
    std::optional<StatusNumber> GetPaperRemainNo() const;
    // The port stands in for an empty printer name.
    static bool IsEMFSpool(std::uint32_t jobId, const CString& printerName, const CString& portName);
    static bool IsRid22();

    // One value for each of the model's ink levels; cartridge codes only as far as the printer sent them.
    Bytes GetInkStatus(InkValue kind) const;
    bool HasInkWarning(int slot) const;
    // The slot, from 1, of the ink in use where a printer switches between two; else 0.
    unsigned GetSelectedInkNumber() const;
    LogoVerdict CheckLogoFlag() const;

    // One value for each of the profile's "MaintenanceTankNum" boxes. One that was not reported has level kNoCode.
    Bytes GetMBRemainCodes(BoxValue kind) const;
    // Whether a box, counted from 1, is nearly full.
    bool IsMBWarning(int box, int boxCount) const;
    bool CheckMBLogoFlag() const;

    // Zeros follow a short number. A printer that sent none gives kNoCode throughout.
    std::optional<SerialBytes> GetSerialNo() const;
    // The first ten bytes of the field, if the printer sent it.
    std::optional<SerialBytes> GetSerialNo2() const;
    std::optional<SerialBytes> GetSerialID() const;

    // The outline and the detail text of the status, filled in. Empty when the key has no text.
    CString LoadOutlineString2() const;
    CString LoadStatusString() const;
    // Nothing when the field's length is unusable; empty when the number is out of range.
    std::optional<CString> FormatFatalErrorCode() const;
    CString FormatSubscriptionErrorCode() const;
    // The paper left on the first roll, without its unit, and the same in place of each "%cnt%".
    CString GetPaperRemainAmountText() const;
    int ReplaceCountPlaceholder(CString& text) const;

    // The paper of a printer that reports one source.
    CString GetMediaName() const;
    // The names that the driver's settings module has for a media and a paper size; empty without the module.
    CString GetMediaNameSub(std::uint8_t mediaId) const;
    CString GetPaperSizeNameFromPic(const PaperSetting* entry) const;
    CString GetPaperSize() const;
    CString GetPaperRemain(Roll which) const;
    MediaImage GetMediaImageID() const;

    // The paper of a printer that reports up to kMaxPaperSources. Null without a status or outside that range.
    const PaperSource* GetMediaEntry(int index) const;
    std::uint8_t GetMediaEntryByte0(int index) const;
    std::uint8_t GetUserMediaNumber(int index) const;
    Roll GetMediaEntryKind(int index) const;
    static PaperInfoKind GetPaperInfoKind(const PaperSetting* entry);
    static std::uint32_t DetermineMediaID(const PaperSource* entry);
    MediaImage GetPaperImageID(int index) const;
    // The label that goes with GetPaperWidthText; may be empty.
    CString GetPaperSizeText(int index) const;
    // Empty without the entry or the driver's interface module; a name that the driver lacks reads as
    // GetPSUnknownText.
    CString GetPaperSourceName(int index) const;
    CString GetMediaNameForV2(int index) const;
    CString GetUserMediaNameNumberForV2(int index) const;
    CString GetPaperWidthText(int index) const;
    CString GetPaperRemainText(int index, Roll which) const;
    static CString GetPSUnknownText();
    // "Width by length" and the width alone, in the entry's unit; empty for an unknown unit.
    static CString GetCustomSizeText(const PaperSetting& entry);
    static CString GetWidthValueText(const PaperSetting& entry);
    // The values are in the tenths of a millimetre or hundredths of an inch of a paper setting. Empty when the model
    // has no text for the unit.
    static CString FormatSizeMilli(std::uint16_t width, std::uint16_t length);
    static CString FormatSizeInch(std::uint16_t width, std::uint16_t length);
    static CString FormatWidthMilli(std::uint16_t width);
    static CString FormatWidthInch(std::uint16_t width);

private:
    bool m_bStatus;
    QO_PRINTER_STATUS m_Status;
    TroubleInfo m_TroubleInfo;
    StatusImageBlock m_ImageBlock;
    TroubleDialogInfo m_DialogInfo;
    std::uint32_t m_dwCreateParam;
    bool m_network;
    // The driver's settings module. No status is given one yet, so the names asked of it are empty.
    std::shared_ptr<CPic2> m_pPic;
};

} // namespace kelv
