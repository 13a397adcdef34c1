#pragma once

#include "brs/bidirection.h"

#include <ctime>

namespace kelv {

class CNestLog;

// One BRS run: it reads the pages of a printer's BRS information into a file, and registers the file.
class CBRSSystemManager
{
public:
    // The run's time limit counts from `start`.
    explicit CBRSSystemManager(std::time_t start = std::time(nullptr)) : m_start(start) {}

    // What one run keeps of a printer's pages, far more than any printer has. A printer may announce 32,767 pages of
    // 65,535 bytes, which a run would otherwise try to hold; past this much the run fails instead.
    static constexpr std::size_t kMaxKeptBytes = std::size_t{4} << 20;

    bool ExecuteBRSSystem(const BrsRunInputs& inputs);
    // For a printer that is open, perhaps under a name of the form "\\CSR|server\...".
    bool ExecuteBRSSystemForHandle(HANDLE printer, BrsRunInputs inputs);

    // Has no error when the run failed for a second run or for the time limit.
    const BrsOutcome& Outcome() const { return m_link.info.outcome; }

private:
    bool Connect(const CNestLog& log);
    bool ReplaceResult(const CNestLog& log);
    bool FetchPages(const CNestLog& log);
    bool FetchPage(std::uint16_t page, const CNestLog& log);

    std::time_t m_start;
    CBRSBidirection m_link;
    std::size_t m_keptBytes = 0; // The data of the pages so far.
};

// PrGetBRSInfo, for callers inside the library.
int GetBRSInfo(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* guardQualifier);

} // namespace kelv
