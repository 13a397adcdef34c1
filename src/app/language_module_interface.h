#pragma once

#include <windows.h>

#include <cstdint>

// What a driver's language module exports. Sizes count wide characters.
namespace kelv::lmw {

inline constexpr int kOk = 1;
inline constexpr int kFailed = -1;
inline constexpr int kBufferTooSmall = -6; // The size that is needed has been written back.

enum class Mode : int { Driver = 1, Printer = 2 };

// In Mode::Driver the module may read the first three members only.
struct InitRecord
{
    const wchar_t* driverName = nullptr;
    const wchar_t* vifPath = nullptr;
    std::uint64_t language = 0xFFFF;
    const wchar_t* printerName = nullptr;
    HANDLE printer = nullptr;
};
static_assert(sizeof(InitRecord) == 40);

enum class Information : int {
    Number = 1,  // The input is a NumberItem, and its length counts bytes. The answer is 16 bits, not a text.
    InkCode = 2, // The input is a colour name, and its length counts characters.
    Url = 3,     // The input is a UrlQuestion, and its length counts bytes.
    Rid = 6,
    Region = 7,
};

enum class NumberItem : std::uint32_t { LanguageId = 5 };

struct UrlQuestion
{
    const wchar_t* keyPath;
    const wchar_t* valueName;
};

using Initialize = int WINAPI(Mode mode, const InitRecord* record, void** session);
using UnInitialize = int WINAPI(void* session);
using GetLibraryPath = int WINAPI(void* session, const wchar_t* section, const wchar_t* key, wchar_t* path,
                                  unsigned* size);
using GetInformation = int WINAPI(void* session, Information what, const void* input, unsigned inputLength,
                                  wchar_t* output, unsigned* size);

} // namespace kelv::lmw
