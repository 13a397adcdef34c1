#include "standins/spooler/spooler.h"

#include "standins/spooler/spooler_state.h"

#include <algorithm>
#include <stdexcept>

namespace standin::spooler {
namespace {

template <typename T>
T& Existing(T* item, const char* what)
{
    if (!item)
        throw std::invalid_argument(std::string("the stand-in spooler has no such ") + what);
    return *item;
}

void WithQueue(const std::wstring& printer, const std::function<void(Queue&)>& change)
{
    WithState([&](SpoolerState& state) { change(Existing(state.FindQueue(printer), "printer")); });
}

SpoolerState Snapshot()
{
    SpoolerState copy;
    WithState([&](SpoolerState& state) { copy = state; });
    return copy;
}

void SetFlag(DWORD& flags, DWORD flag, bool set)
{
    flags = set ? flags | flag : flags & ~flag;
}

void StoreData(const std::wstring& printer, const std::wstring& key, const std::wstring& name, DWORD type,
               const void* data, size_t size)
{
    const auto* first = static_cast<const std::uint8_t*>(data);
    WithQueue(printer, [&](Queue& queue) {
        DataValue* existing = queue.FindData(key, name);
        (existing ? *existing : queue.data.emplace_back()) = {key, name, type, {first, first + size}};
    });
}

} // namespace

void Reset()
{
    WithState([](SpoolerState& state) { state = {.openHandles = state.openHandles}; });
}

void InstallDriver(const Driver& driver)
{
    WithState([&](SpoolerState& state) {
        Driver* existing = state.FindDriver(driver.name);
        (existing ? *existing : state.drivers.emplace_back()) = driver;
    });
}

void InstallPrinter(const Printer& printer)
{
    WithState([&](SpoolerState& state) {
        Queue* existing = state.FindQueue(printer.name);
        (existing ? *existing : state.queues.emplace_back()).printer = printer;
    });
}

void RemovePrinter(const std::wstring& name)
{
    WithState([&](SpoolerState& state) {
        const Queue& queue = Existing(state.FindQueue(name), "printer");
        state.queues.erase(state.queues.begin() + (&queue - state.queues.data()));
    });
}

std::optional<Printer> FindPrinter(const std::wstring& name)
{
    SpoolerState state = Snapshot();
    const Queue* queue = state.FindQueue(name);
    return queue ? std::optional(queue->printer) : std::nullopt;
}

std::optional<Driver> FindDriver(const std::wstring& name)
{
    SpoolerState state = Snapshot();
    const Driver* driver = state.FindDriver(name);
    return driver ? std::optional(*driver) : std::nullopt;
}

void SetPaused(const std::wstring& printer, bool paused)
{
    WithQueue(printer, [&](Queue& queue) { SetFlag(queue.printer.status, PRINTER_STATUS_PAUSED, paused); });
}

void SetOffline(const std::wstring& printer, bool offline)
{
    WithQueue(printer,
              [&](Queue& queue) { SetFlag(queue.printer.attributes, PRINTER_ATTRIBUTE_WORK_OFFLINE, offline); });
}

void SetDataBytes(const std::wstring& printer, const std::wstring& value, const std::vector<std::uint8_t>& bytes,
                  const std::wstring& key)
{
    StoreData(printer, key, value, REG_BINARY, bytes.data(), bytes.size());
}

void SetDataNumber(const std::wstring& printer, const std::wstring& value, DWORD number, const std::wstring& key)
{
    StoreData(printer, key, value, REG_DWORD, &number, sizeof number);
}

void SetDataText(const std::wstring& printer, const std::wstring& value, const std::wstring& text,
                 const std::wstring& key)
{
    StoreData(printer, key, value, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void RemoveData(const std::wstring& printer, const std::wstring& value, const std::wstring& key)
{
    WithQueue(printer, [&](Queue& queue) {
        std::erase_if(queue.data, [&](const DataValue& v) { return SameName(v.key, key) && SameName(v.name, value); });
    });
}

DWORD QueueJob(const std::wstring& printer, const Job& job)
{
    Job queued = job;
    WithState([&](SpoolerState& state) {
        if (queued.id == 0)
            queued.id = state.lastJobId + 1;
        state.lastJobId = std::max(state.lastJobId, queued.id);
        Existing(state.FindQueue(printer), "printer").jobs.push_back(queued);
    });
    return queued.id;
}

void SetJobStatus(const std::wstring& printer, DWORD id, DWORD status)
{
    WithQueue(printer, [&](Queue& queue) { Existing(queue.FindJob(id), "job").status = status; });
}

void RemoveJob(const std::wstring& printer, DWORD id)
{
    WithQueue(printer, [&](Queue& queue) {
        queue.jobs.erase(queue.jobs.begin() + (&Existing(queue.FindJob(id), "job") - queue.jobs.data()));
    });
}

std::vector<Job> Jobs(const std::wstring& printer)
{
    return Existing(Snapshot().FindQueue(printer), "printer").jobs;
}

void SetDeletedJobsLinger(bool linger)
{
    WithState([&](SpoolerState& state) { state.deletedJobsLinger = linger; });
}

void AnswerPropertiesDialog(std::optional<short> copies)
{
    WithState([&](SpoolerState& state) { state.dialogAnswer = copies; });
}

void HoldPropertiesDialog(bool hold)
{
    WithState([&](SpoolerState& state) { state.dialogHeld = hold; });
}

void Fail(Call call, const Failure& failure)
{
    WithState([&](SpoolerState& state) { state.failures.push_back({call, failure}); });
}

void ClearFailures()
{
    WithState([](SpoolerState& state) { state.failures.clear(); });
}

void SetStopped(bool stopped)
{
    WithState([&](SpoolerState& state) { state.stopped = stopped; });
}

std::vector<Request> Requests()
{
    return Snapshot().requests;
}

DWORD CallCount(Call call)
{
    return Snapshot().callCounts.at(static_cast<size_t>(call));
}

DWORD OpenHandleCount()
{
    return Snapshot().openHandles;
}

} // namespace standin::spooler
