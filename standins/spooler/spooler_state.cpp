#include "standins/spooler/spooler_state.h"

#include "standins/state/store.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>

namespace standin::spooler {
namespace {

// One description of each record serves both for storing and for loading it.
void Members(auto& io, Driver& d)
{
    io(d.name, d.driverPath, d.dataFile, d.configFile, d.helpFile);
}
void Members(auto& io, Job& j)
{
    io(j.id, j.status, j.document, j.dataType, j.totalPages, j.pagesPrinted);
}
void Members(auto& io, DataValue& v)
{
    io(v.key, v.name, v.type, v.bytes);
}
void Members(auto& io, Queue& q)
{
    io(q.printer, q.data, q.jobs);
}
void Members(auto& io, Request& r)
{
    io(r.call, r.printer, r.level, r.command, r.jobId);
}

void Members(auto& io, Printer& p)
{
    io(p.name, p.driver, p.port, p.alias, p.printProcessor, p.attributes, p.status, p.mayAdminister, p.copies);
}

void Members(auto& io, SpoolerState& s)
{
    io(s.drivers, s.queues, s.defaultPrinter, s.lastJobId, s.stopped, s.deletedJobsLinger, s.dialogHeld, s.dialogAnswer,
       s.failures, s.requests, s.callCounts, s.openHandles);
}

template <typename Transfer>
struct Archive
{
    Transfer transfer; // moves the bytes of one plain value in or out

    void operator()(auto&... values) { (Visit(values), ...); }

    template <typename T>
    void Visit(T& value)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            transfer(&value, sizeof value);
        } else if constexpr (requires { value.resize(0); }) {
            size_t size = value.size();
            Visit(size);
            value.resize(size);
            for (auto& element : value)
                Visit(element);
        } else {
            Members(*this, value);
        }
    }
};

std::vector<std::uint8_t> Encode(SpoolerState& state)
{
    std::vector<std::uint8_t> bytes;
    Archive{[&](void* value, size_t size) {
        const auto* first = static_cast<const std::uint8_t*>(value);
        bytes.insert(bytes.end(), first, first + size);
    }}(state);
    return bytes;
}

SpoolerState Decode(std::span<const std::uint8_t> bytes)
{
    SpoolerState state;
    if (bytes.empty())
        return state;
    Archive{[&](void* value, size_t size) {
        if (size > bytes.size())
            throw std::runtime_error("the spooler's stored state is cut short");
        std::memcpy(value, bytes.data(), size);
        bytes = bytes.subspan(size);
    }}(state);
    return state;
}

template <typename T>
T* FindIn(std::vector<T>& items, auto matches)
{
    const auto found = std::ranges::find_if(items, matches);
    return found == items.end() ? nullptr : &*found;
}

} // namespace

bool SameName(const std::wstring& left, const std::wstring& right)
{
    return CompareStringOrdinal(left.c_str(), -1, right.c_str(), -1, TRUE) == CSTR_EQUAL;
}

DataValue* Queue::FindData(const std::wstring& key, const std::wstring& name)
{
    return FindIn(data, [&](const DataValue& value) { return SameName(value.key, key) && SameName(value.name, name); });
}

Job* Queue::FindJob(DWORD id)
{
    return FindIn(jobs, [&](const Job& job) { return job.id == id; });
}

Driver* SpoolerState::FindDriver(const std::wstring& name)
{
    return FindIn(drivers, [&](const Driver& driver) { return SameName(driver.name, name); });
}

Queue* SpoolerState::FindQueue(const std::wstring& name)
{
    return FindIn(queues, [&](const Queue& queue) {
        return !name.empty() && (SameName(queue.printer.name, name) || SameName(queue.printer.alias, name));
    });
}

void WithState(const std::function<void(SpoolerState&)>& change)
{
    const StateLock lock;
    const Store store(L"Spooler");
    SpoolerState state = Decode(store.Data(L"State"));
    change(state);
    store.SetData(L"State", Encode(state));
}

} // namespace standin::spooler
