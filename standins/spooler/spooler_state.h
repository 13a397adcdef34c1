#pragma once

#include "standins/spooler/spooler.h"

#include <array>
#include <functional>

// What the control interface and winspool.drv share.
namespace standin::spooler {

struct DataValue
{
    std::wstring key{};
    std::wstring name{};
    DWORD type = REG_BINARY;
    std::vector<std::uint8_t> bytes{};
};

struct Queue
{
    Printer printer{};
    std::vector<DataValue> data{};
    std::vector<Job> jobs{};

    DataValue* FindData(const std::wstring& key, const std::wstring& name);
    Job* FindJob(DWORD id);
};

struct InjectedFailure
{
    Call call = Call::Open;
    Failure failure{};
};

struct SpoolerState
{
    std::vector<Driver> drivers{};
    std::vector<Queue> queues{};
    std::wstring defaultPrinter{};
    DWORD lastJobId = 0;

    bool stopped = false;
    bool deletedJobsLinger = false;
    bool dialogHeld = false;
    std::optional<short> dialogAnswer{};
    std::vector<InjectedFailure> failures{};

    std::vector<Request> requests{};
    std::array<DWORD, static_cast<size_t>(Call::Properties) + 1> callCounts{};
    DWORD openHandles = 0;

    Driver* FindDriver(const std::wstring& name);
    // By name or alias.
    Queue* FindQueue(const std::wstring& name);
};

// Runs `change` on the state and stores the result, with every other thread and process locked out.
void WithState(const std::function<void(SpoolerState&)>& change);

bool SameName(const std::wstring& left, const std::wstring& right);

} // namespace standin::spooler
