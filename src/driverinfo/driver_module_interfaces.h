#pragma once

#include <windows.h>

#include <cstdint>

// The records and codes of the driver's settings, interface and PIC modules, which the stand-ins share.
namespace kelv {

// The settings module.
enum class SettingsItem : std::uint32_t { PaperSize = 1001, PaperSource = 1002, Media = 1003 };

struct SettingsDataRequest
{
    std::uint32_t version = 1;
    std::uint32_t size = sizeof(SettingsDataRequest);
    std::uint32_t textBytes = 0;
    SettingsItem item{};
    std::uint32_t value = 0;
    wchar_t* text = nullptr;
};
static_assert(sizeof(SettingsDataRequest) == 32);

// The interface module and the user-interface module.
enum class PaperCategory : std::uint32_t { Media = 1, Source = 7, Size = 9 };
enum class PaperAttribute : std::uint32_t { Height = 40, Width = 41, DriverSourceId = 135, DriverId = 1009 };

struct PaperAttributeRecord
{
    std::uint32_t unread1[2];
    std::int32_t value;
    std::uint32_t unread2[3];
};
static_assert(sizeof(PaperAttributeRecord) == 24);

struct PaperSizeConversion
{
    HANDLE printer;
    std::uint32_t version;
    std::uint32_t printerValue;
};
static_assert(sizeof(PaperSizeConversion) == 16);

// The PIC interface.
enum class PicItem : std::int32_t { PaperDimensions = 5, Media = 261, PaperSource = 265, PaperSize = 266 };
enum class PicText : std::int32_t { PaperSource = 1, PaperSize = 2, Media = 3 };

struct PicRangeHeader
{
    std::int32_t unread1;
    std::int32_t count;
    std::int32_t unread2[10];
};

struct PicRangeEntry
{
    std::uint32_t driverParameter;
    std::uint32_t isValid;
    std::int32_t height;
    std::uint32_t printerValue; // the width, among the paper dimensions
    std::uint32_t unread1;
    std::uint32_t usableAsSource;
    std::uint32_t unread2[6];
};

struct PicData
{
    std::uint32_t words[12];
};
static_assert(sizeof(PicRangeHeader) == 48 && sizeof(PicRangeEntry) == 48 && sizeof(PicData) == 48);

struct PicExtendedAnswer
{
    std::uint8_t byte;
    std::uint32_t word;
    std::uint64_t wide;
};
static_assert(sizeof(PicExtendedAnswer) == 16);

struct PicFunctions
{
    void* context;
    void* unused1[10];
    int (*getData)(PicItem, PicData*, void* context);
    int (*getRange)(PicItem, PicRangeHeader*, const PicRangeEntry**, void* context);
    void* unused2[10];
    int (*extended)(int, int, int inputSize, std::uint32_t* input, int outputSize, PicExtendedAnswer*, void* context);
};
static_assert(sizeof(PicFunctions) == 24 * sizeof(void*));

struct PicSpecifics
{
    static constexpr std::uint32_t kNotToBeUsed = 1;

    std::uint32_t state;
    std::uint32_t unread1[7];
    const PicFunctions* functions;
    std::uint8_t unread2[232];
};
static_assert(sizeof(PicSpecifics) == 272);

// A paper's size in the driver's own unit.
struct PaperDimensions
{
    double width = 0;
    double height = 0;

    bool operator==(const PaperDimensions&) const = default;
};

} // namespace kelv
