#pragma once

#include "platform/byte_reader.h"

#include <windows.h>

#include <winspool.h>

#include <optional>

namespace kelv {

// Records that the spooler has filled, together with the texts that they point to. It can be moved but not copied.
template <typename Info>
class SpoolerRecords
{
public:
    SpoolerRecords() = default;
    explicit SpoolerRecords(Bytes buffer) : m_buffer(std::move(buffer)) {}
    SpoolerRecords(SpoolerRecords&&) = default;
    SpoolerRecords& operator=(SpoolerRecords&&) = default;

    explicit operator bool() const { return m_buffer.size() >= sizeof(Info); }
    Info* Get() { return reinterpret_cast<Info*>(m_buffer.data()); }
    const Info* Get() const { return reinterpret_cast<const Info*>(m_buffer.data()); }
    Info* operator->() { return Get(); }
    const Info* operator->() const { return Get(); }

private:
    Bytes m_buffer;
};

// Calls `query(buffer, size, &needed)` for the size and then for the data. Empty on failure.
template <typename Info, typename Query>
SpoolerRecords<Info> QuerySpooler(Query query)
{
    DWORD needed = 0;
    query(nullptr, 0, &needed);
    Bytes buffer(needed);
    if (buffer.empty() || !query(buffer.data(), needed, &needed))
        return {};
    return SpoolerRecords<Info>(std::move(buffer));
}

// Both give nothing for a null handle.
SpoolerRecords<PRINTER_INFO_2W> ReadPrinterInfo(HANDLE printer);

inline constexpr wchar_t kPrinterDriverDataKey[] = L"PrinterDriverData";
std::optional<Bytes> ReadPrinterData(HANDLE printer, const wchar_t* name, const wchar_t* key = kPrinterDriverDataKey);

} // namespace kelv
