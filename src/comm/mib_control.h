#pragma once

#include "comm/get_printer_model_id.h"

#include <optional>

namespace kelv {

// Reads the printer's usage counters from its MIB, over one command channel that stays open while the object lives.
class CMIBControl
{
public:
    enum class Pages { Monochrome, Colour };

    // `community` is what a network printer expects of those who read its MIB.
    explicit CMIBControl(std::string community = "murvel");

    // Connects; false when the printer has no command channel. Comes before any read.
    bool GetPrinterDataFromMib(const CString& printerName);

    // The content bytes of one object, named in dotted form. Empty when the printer does not have it.
    std::optional<Bytes> SendRecieveDataForMib(std::string_view oid);

    // Slots count from 0.
    std::optional<std::uint32_t> GetInkChgCountFromMib(std::uint32_t slot);
    std::optional<std::uint32_t> GetInkResetCountFromMib(std::uint32_t slot);
    // "MTTP=" or "CTTP=", then "0x" and 16 hexadecimal digits, or "NA".
    CString GetTotalPrintFromMib(Pages pages);
    // "FPD=yyyymmdd", which is also stored under the serial ID. Empty when the printer gives no valid date, and
    // nothing when it does not answer.
    std::optional<CString> GetFirstPrintDateFromMib(const CString& serialId);

private:
    struct SlotCounter;

    std::optional<std::uint32_t> ReadSlotCount(const SlotCounter& counter, std::uint32_t slot);

    std::string m_community;
    CString m_printerName;
    CGetPrinterModelID m_reader;
    std::optional<CGetPrinterStatus::Session> m_session;
    int m_channel = 0;
};

} // namespace kelv
