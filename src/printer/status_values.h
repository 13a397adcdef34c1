// The status that a monitoring run hands from the host's polling to the status
// window, through the printer's key. Every function finds that key by the
// printer name or, when it is empty, by the network printer name.
#pragma once

#include "common/registry.h"
#include "platform/cstring.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelv {

// The hand-over flag of one consumer of the stored status. The values are
// stored in the registry.
enum class ComStatus : std::uint32_t {
    CommunicationError = 0,
    Fresh = 1, // also what a reader answers when the printer has no key
    Taken = 2, // also what a reader answers when the value is missing
    HostError = 3,
    ConfirmationError = 4,
    Offline = 5,
};

// The path of that key, if the printer has one.
std::optional<CString> FindTargetKey(const CString& printerName, const CString& netPrinterName);

// Stores a raw status reply and the channel it came from. False when the
// printer's key cannot be had.
bool SetStatusToReg(const CString& printerName, const CString& netPrinterName, std::span<const std::uint8_t> status,
                    std::uint32_t channel);

struct StoredStatus
{
    std::vector<std::uint8_t> reply{};
    std::uint32_t channel = 0; // 0 when none was stored
};

// What SetStatusToReg has left in a target key; nothing without a reply.
std::optional<StoredStatus> GetStatusFromReg(const CString& targetKey);

// The flag of the status window.
void SetComStatus(const CString& printerName, const CString& netPrinterName, ComStatus status);
ComStatus GetComStatus(const CString& printerName, const CString& netPrinterName);

// The flag of the wait alerts.
void SetComStatus2(const CString& printerName, const CString& netPrinterName, ComStatus status);
ComStatus GetComStatus2(const CString& printerName, const CString& netPrinterName);

// The flag of the ink-Z mode.
void SetComStatus3(const CString& printerName, const CString& netPrinterName, ComStatus status);
ComStatus GetComStatus3(const CString& printerName, const CString& netPrinterName);

// The flag of the PP mode.
void SetComStatus5pp(const CString& printerName, const CString& netPrinterName, ComStatus status);
ComStatus GetComStatus5pp(const CString& printerName, const CString& netPrinterName);

// The flag of the stacker mode.
void SetComStatus4stck(const CString& printerName, const CString& netPrinterName, ComStatus status);
ComStatus GetComStatus4stck(const CString& printerName, const CString& netPrinterName);

// A consumer's flag, for StatusValueWriter.
enum class ComFlag { StatusWindow, WaitAlerts, InkZMode, PPMode, StackerMode };

inline constexpr ComFlag kEveryComFlag[] = {ComFlag::StatusWindow, ComFlag::WaitAlerts, ComFlag::InkZMode,
                                            ComFlag::PPMode, ComFlag::StackerMode};

// A run of writes into the printer's key, which is looked up once, when the writer is made. Each write has the effect
// of the function above that it is named for; none has any when the printer had no key.
class StatusValueWriter : Pinned
{
public:
    StatusValueWriter(const CString& printerName, const CString& netPrinterName);
    // For a printer whose key was found already (FindTargetKey); nothing is a printer without one.
    explicit StatusValueWriter(const std::optional<CString>& targetKey);

    bool SetStatus(std::span<const std::uint8_t> status, std::uint32_t channel);
    void SetFlag(ComFlag flag, ComStatus status);

private:
    CRegistry m_key;
};

// Writes any number into the printer's key. False when it was not written.
bool SetNotifyRegValue(const CString& printerName, const CString& netPrinterName, const wchar_t* valueName,
                       std::uint32_t value);

// Stores the print notification's snapshot of the ink levels. False when it was not written.
bool SetPrintNotifyInkRemain(const CString& printerName, const CString& netPrinterName,
                             std::span<const std::uint8_t> levels);

} // namespace kelv
