// The monitor behind both the library and the service.
#pragma once

#include "standins/print_monitor/print_monitor.h"

#include <optional>
#include <span>

namespace standin::print_monitor {

inline constexpr wchar_t kLibraryRefuses[] = L"LibraryRefuses";
inline constexpr wchar_t kServiceClients[] = L"ServiceClients";
inline constexpr wchar_t kOpens[] = L"Opens";
inline constexpr wchar_t kHandles[] = L"Handles";

// Values of a job's store.
inline constexpr wchar_t kSheets[] = L"Sheets";
inline constexpr wchar_t kSheetsDone[] = L"SheetsDone";
inline constexpr wchar_t kSecondsPerSheet[] = L"SecondsPerSheet";
inline constexpr wchar_t kWaits[] = L"Waits";
inline constexpr wchar_t kTold[] = L"Told";

Store State();
Store JobState(const Job& job);
// The spooler's JOB_STATUS_ bits; nothing for a job that has left the queue or is leaving it.
std::optional<DWORD> SpoolerStatus(const Job& job);
CString InformationName(std::uint32_t information);

enum class Side { Library, Service };

// A progress handle. One that is not open, or is the other side's, answers 0 to everything.
class ProgressHandle
{
public:
    // 0 for a printer that is not installed. The service knows a shared printer by its name on the server.
    static std::uintptr_t Open(Side side, const CString& printer, const CString& port, int level, std::uint32_t jobId);

    ProgressHandle(Side side, std::uintptr_t handle);

    bool Close() const;
    std::uint32_t CurrentJob() const;
    bool IsInProgress(std::uint32_t job) const;
    bool Note(std::uint32_t job, const CString& event) const;
    bool Read(std::uint32_t job, std::uint32_t information, std::span<std::uint8_t> buffer,
              std::uint32_t& needed) const;
    bool Write(std::uint32_t job, std::uint32_t information, ByteSpan data) const;

private:
    Job JobOf(std::uint32_t job) const { return {.printer = m_printer, .spoolerId = job}; }

    CString m_name;
    CString m_printer;
};

} // namespace standin::print_monitor
