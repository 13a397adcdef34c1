// Reading a printer's status once, outside any monitoring run.
#pragma once

#include "comm/printer_reply.h"
#include "platform/cstring.h"

#include <windows.h>

#include <cstdint>

namespace kelv {

class CNestLog;

enum class GenuineResult : std::uint8_t { NotJudged = 0, NotGenuine = 1, Genuine = 2 };

struct StatusQuery
{
    CString printerName;
    bool judgeSupplies = false;
    HANDLE printer = nullptr; // The host's own handle of that printer, if it has one.
};

struct JudgedStatus
{
    PrinterReply reply;
    GenuineResult genuine = GenuineResult::NotJudged;
};

// Reads on a worker thread, and waits for it.
JudgedStatus ReadStatusOnWorker(const CNestLog& log, const StatusQuery& query);
// Reads when no other such call for the driver is at work and no program holds off reads of the printer. The result is
// 0 when that does not come about within seconds.
JudgedStatus ReadStatusInTurn(const CNestLog& log, const StatusQuery& query);

struct EmptyCartridges
{
    int result = 0; // KELV_E_NO_INK_ERROR or KELV_E_FAILED when there is nothing to tell.
    CString lines{};
};
// A line for each cartridge that has run out, while the printer reports an ink error.
EmptyCartridges DescribeEmptyCartridges(const CNestLog& log, const CString& printerName);

} // namespace kelv
