#pragma once

#include "standins/state/store.h"

#include <cstring>

// The driver's usage-log module. It also answers PrGetSerialID2, so that a test of the counters needs no printer.
namespace standin::usage_log {

inline constexpr wchar_t kModule[] = L"K_APPLOG.DLL";
inline constexpr wchar_t kDeviceId[] = L"NORVO-0001";

// The number "Answer", when set, is what IncrementMultiLog answers; the text "Serial" is the serial number.
inline Store State()
{
    return Store(L"UsageLog");
}

// Empty when there is no such file.
inline std::vector<DWORD> ReadCounters(const CString& file)
{
    const Bytes bytes = State().Data(file);
    std::vector<DWORD> values(bytes.size() / sizeof(DWORD));
    if (!values.empty())
        std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

inline void WriteCounters(const CString& file, std::span<const DWORD> values)
{
    State().SetData(file, {reinterpret_cast<const BYTE*>(values.data()), values.size_bytes()});
}

} // namespace standin::usage_log
