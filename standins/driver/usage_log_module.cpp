#include "standins/driver/usage_log_module.h"

#include "platform/encoding.h"
#include "usage/usage_counters.h"

#include <algorithm>

using namespace kelv;
using namespace standin::usage_log;

extern "C" {

int CreateLogFile(const wchar_t*, const wchar_t* file, DWORD count, const DWORD* values, void*, DWORD, int)
{
    WriteCounters(file, {values, count});
    return AL_SUCCESS;
}

int ReadLog(const wchar_t*, const wchar_t* file, DWORD* count, DWORD* values, void*, DWORD)
{
    const std::vector<DWORD> stored = ReadCounters(file);
    if (stored.empty())
        return AL_ERROR_FILE_NOT_EXIST;
    if (!values || *count < stored.size()) {
        *count = static_cast<DWORD>(stored.size());
        return AL_SIZE_GIVEN;
    }
    std::ranges::copy(stored, values);
    return AL_SUCCESS;
}

int IncrementMultiLog(const wchar_t*, const wchar_t* file, DWORD count, const DWORD* increments, void*, DWORD)
{
    std::vector<DWORD> stored = ReadCounters(file);
    if (State().Has(L"Answer"))
        return State().Number(L"Answer");
    if (stored.empty())
        return AL_ERROR_FILE_NOT_EXIST;
    if (stored.size() != count)
        return stored.size() < count ? AL_ERROR_WRONG_VERSION_LATE : AL_ERROR_WRONG_VERSION_OLD;
    std::transform(stored.begin(), stored.end(), increments, stored.begin(), std::plus());
    WriteCounters(file, stored);
    return AL_SUCCESS;
}

int SetMultiLogValue(const wchar_t*, const wchar_t* file, DWORD first, DWORD count, const DWORD* values, void*, DWORD)
{
    std::vector<DWORD> stored = ReadCounters(file);
    if (stored.size() < first + count)
        return AL_ERROR_NOT_AVAILABLE;
    std::copy_n(values + first, count, stored.begin() + first);
    WriteCounters(file, stored);
    return AL_SUCCESS;
}

int GetExtEscapeDeviceID(const wchar_t*, wchar_t* buffer, DWORD* length)
{
    const bool fits = CString(kDeviceId).CopyTo(buffer, *length);
    *length = std::size(kDeviceId);
    return fits ? AL_SUCCESS : AL_SIZE_GIVEN;
}

int PrGetSerialID2(const wchar_t*, char* buffer, DWORD* size, DWORD*, BOOL useCache)
{
    constexpr int kNotCached = -65;
    constexpr int kSizeGiven = -59;
    const std::string serial = ToNarrow(State().Text(L"Serial"));
    if (useCache)
        return kNotCached;
    if (!buffer || *size <= serial.size()) {
        *size = static_cast<DWORD>(serial.size() + 1);
        return kSizeGiven;
    }
    std::strcpy(buffer, serial.c_str());
    return 0;
}

} // extern "C"
