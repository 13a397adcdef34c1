#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "status/printer_status.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kelv {

class CNestLog;

// What a status object is made from.
struct StatusRequest
{
    std::uint32_t channel = 0;                // It decides how the reply is read.
    ByteSpan reply{};                         // Empty: there is none.
    StatusNumber number = StatusNumber::None; // Overrides what the reply says.
    bool network = false;                     // The channel's mode has QBMODE_NETWORK.
    bool drelva = false;                      // Set by the status window only; changes the buttons on offer.
};

// Makes status objects for the printer that the process serves. All of the model's XML data must be loaded.
class CStatusInfo
{
public:
    // The model data file. Without one, status objects name no trouble dialog.
    void SetPath(const CString& path);
    // Whether the system has a class for HTML files, once a path was set. Asked when first wanted: a status poll,
    // which binds a new object to the path every time, never wants it.
    bool HasHtmlAssociation() const;

    // A clogged queue is reported only if the user wants to be told of it. That is how a new object starts.
    void DetermineComError3WithMonitorItem();

    // Null when the reply cannot be decoded or the model's data is not loaded.
    std::unique_ptr<CPrinterStatus> CreateStatusObject(const StatusRequest& request) const;

    // The status number of a record, never None, and what to tell the user about it.
    static StatusNumber GetStatusNo2(const QO_PRINTER_STATUS& record, TroubleInfo& trouble);
    // The same from its warnings alone; nothing when the model knows none of them.
    static std::optional<StatusNumber> GetWarningStatusInfo(const QO_PRINTER_STATUS& record, TroubleInfo& trouble);
    // An unknown number reads as a communication error. False without the model's data.
    static bool SearchStatusInfo2(StatusNumber number, TroubleInfo& trouble);
    // Fills `info.dialog` from `info.trouble`.
    static void SetTroubleDialogInfo(StatusClassInfo& info);

    // The serial ID in a binary reply, or else the serial number of the status that was made from it.
    static std::optional<SerialBytes> GetSerialIDFromStatus(ByteSpan reply, const CPrinterStatus& fallback);

    // The spooler's view of a queue; false when it cannot be had.
    static bool CheckPrinterOffline(const CString& printerName);
    static bool CheckPrinterPause(const CString& printerName);
    // Both give the system's error code for the change, 0 for success, or kQueueUnchanged when none was tried.
    static constexpr DWORD kQueueUnchanged = 0xFFFFFFFF;
    static DWORD SetPrinterOnline(const CString& printerName);
    static DWORD ResumeSpoolerPause(const CString& printerName);

private:
    StatusNumber JudgeCommunicationError(StatusNumber number, const CNestLog& log) const;

    CString m_path;
    bool m_isPathSet = false;
    mutable bool m_hasHtmlAssociation = false;
    bool m_bDetermineComError3WithMonitorItem = true;
};

} // namespace kelv
