// What passes between the library and the driver's print monitor, whether through its interface library or its service.
#pragma once

#include <array>
#include <cstdint>

namespace kelv {

inline constexpr wchar_t kDefaultMonitorLibrary[] = L"qoipgi10.dll";
inline constexpr wchar_t kDefaultMonitorService[] = L"NORVO_PM_RPCV2_01";

// The interface library's exports.
enum QomaOrdinal : int {
    kQomaOpenAnsi = 1,
    kQomaCloseAnsi = 2,
    kQomaClose = 4,
    kQomaTest = 5,
    kQomaOpen = 53,
    kQomaOrdinal100 = 100,
    kQomaOrdinal101 = 101,
    kQomaGetCurrentJob = 102,
    kQomaTestJob = 103,
    kQomaSetJobInfo = 200,
    kQomaOrdinal201 = 201,
    kQomaGetJobInfo = 202,
    kQomaStartProgress = 300,
    kQomaEndProgress = 301,
};

// Tells the monitor how its interface library was chosen.
enum class InterfaceLevel : std::uint32_t { DefaultLibrary = 1, SecondAttempt = 2, NamedLibrary = 3 };

// What can be read from a job or written to it. Where no type is named, it is a 32-bit word.
enum JobInformation : std::uint32_t {
    QOM_JOBINFO_WINJOBID = 3,     // the host's identifier of the job
    QOM_JOBINFO_HOSTINFO = 4,     // JobHostInfo
    QOM_JOBINFO_PROPERTY = 21,    // JobProperty
    QOM_JOBINFO_INKSET = 22,      // InkSetID
    QOM_JOBINFO_DOCUMENT = 23,    // JobText
    QOM_JOBINFO_PAPERSOURCE = 24, // JobText
    QOM_JOBINFO_MEDIATYPE = 25,   // JobText
    QOM_JOBINFO_PAPERSIZE = 26,   // JobText
    QOM_JOBINFO_PAPEREXTENT = 27, // PaperExtent
    QOM_JOBINFO_MANUALDUPLEX = 28,
    QOM_JOBINFO_MISMATCH = 29, // MismatchInfo
    QOM_JOBINFO_JOBSTATUS = 101,
    QOM_JOBINFO_SHEETS = 102,   // JobSheets
    QOM_JOBINFO_PROGRESS = 103, // JobProgress
    QOM_JOBINFO_SECONDSLEFT = 104,
    QOM_JOBINFO_COMMAND = 201,    // write only
    QOM_JOBINFO_DELREASON = 202,  // write only
    QOM_JOBINFO_WAITREASON = 203, // read: why the job waits; write: the reasons that were handled
};

// Bits of a job's status word.
inline constexpr std::uint32_t kJobStatusUnpausable = 0x8; // neither pause nor resume is sent to such a job
inline constexpr std::uint32_t kJobStatusPaused = 0x10;

// Why a job waits for the user: bits of one word.
enum WaitReason : std::uint32_t {
    QOM_WAIT_CSIC = 0x1,              // are the ink cartridges genuine?
    QOM_WAIT_MEDIACHECK = 0x2,        // is the right paper loaded?
    QOM_WAIT_RESETPAPER = 0x4,        // turn the paper over for its second side
    QOM_WAIT_INKSET = 0x8,            // the job needs another set of inks
    QOM_WAIT_ROLLPAPERPATH = 0x10,    // check the roll paper's path
    QOM_WAIT_BKINKSAVE = 0x20,        // mix black from the colours to save it?
    QOM_WAIT_BIT6 = 0x40,             // raises nothing
    QOM_WAIT_PGLEVER = 0x80,          // set the paper-gap lever
    QOM_WAIT_SCRAPE = 0x100,          // the head may scrape the paper
    QOM_WAIT_MBOX = 0x200,            // is the maintenance box genuine?
    QOM_WAIT_BIT10 = 0x400,           // raises nothing
    QOM_WAIT_PGLEVER2 = 0x800,        // the lever's other position
    QOM_WAIT_BIT12 = 0x1000,          // raises nothing
    QOM_WAIT_REMAINPAPER = 0x2000,    // the paper is about to run out
    QOM_WAIT_TRAYPOS1 = 0x4000,       // move the tray for a disc
    QOM_WAIT_TRAYPOS2 = 0x8000,       // move it back for the sheet feeder
    QOM_WAIT_PWSENSOR = 0x10000,      // the paper-width sensor
    QOM_WAIT_BIT17 = 0x20000,         // raises nothing
    QOM_WAIT_REEL = 0x40000,          // the take-up reel
    QOM_WAIT_BPMC2 = 0x80000,         // print with black only? (second form)
    QOM_WAIT_BPM = 0x100000,          // print with black only?
    QOM_WAIT_SELBKINKSAVE = 0x200000, // as QOM_WAIT_BKINKSAVE, asked at most once a day
    QOM_WAIT_INVALIDIC = 0x400000,    // a cartridge is invalid
    QOM_WAIT_BRSINFO = 0x800000,      // the driver wants the printer's BRS data
    QOM_WAIT_POSTCARD1 = 0x1000000,   // how to load postcards
    QOM_WAIT_POSTCARD2 = 0x2000000,
    QOM_WAIT_PANELMISMATCH = 0x4000000, // the printer's panel and the job disagree on the paper
    QOM_WAIT_BKALONE = 0x8000000,       // print with the one black that is left?
    QOM_WAIT_HANDSHAKE = 0x80000000,    // acknowledged at once; no window sees it
};
inline constexpr std::uint32_t kAllWaitReasons = 0xFFFFFFFF;

enum JobCommand : std::uint32_t {
    QOM_COMMAND_NONE = 0,
    QOM_COMMAND_PAUSE = 1,
    QOM_COMMAND_RESUME = 2,
    QOM_COMMAND_DELETE = 3,
    QOM_COMMAND_BKSAVE = 10,
    QOM_COMMAND_CONTIN_MSGON = 11,
    QOM_COMMAND_CONTIN_MSGOFF = 12,
    QOM_COMMAND_CLSAVE = 13,
    QOM_COMMAND_CLCONT_MSGON = 14,
    QOM_COMMAND_CLCONT_MSGOFF = 15,
    QOM_COMMAND_SELCOMPOSITE_ON = 16,
    QOM_COMMAND_SELCOMPOSITE_OFF = 17,
};

// Where the user cancelled a job. The monitor receives the value as it is.
enum DeleteReason : std::uint32_t {
    kDeleteForAlert = 1,
    kDeleteByUser = 0x10000,
    kDeleteForMediaCheck = 0x20000,
    kDeleteForInkSet = 0x40000,
    kDeleteForRollPaper = 0x50000,
    kDeleteForPaperGap = 0x70000,
    kDeleteForScrape = 0x80000,
    kDeleteForPaperRemain = 0x200000,
    kDeleteForTray = 0x400000,
    kDeleteForPaperWidthSensor = 0x800000,
    kDeleteForReel = 0x1000000,
    kDeleteForPanelMismatch = 0x40000000,
    kDeleteForManualDuplex = 0xFFFF0000,
};

using JobText = std::array<wchar_t, 65>;

// In tenths of a millimetre.
struct PaperExtent
{
    std::int32_t length = 0;
    std::int32_t width = 0;

    bool operator==(const PaperExtent&) const = default;
};

// The name under which the printer knows the sender of a job.
struct JobHostInfo
{
    std::uint8_t length = 0;
    std::uint8_t m1 = 0;
    std::array<std::uint8_t, 32> data{};

    bool operator==(const JobHostInfo&) const = default;
};

// In the driver's codes.
struct JobProperty
{
    std::int16_t iPaperSource = 0;
    std::int16_t iMediaType = 0;
    std::int16_t iPaperSize = 0;

    bool operator==(const JobProperty&) const = default;
};

// The inks that a job needs.
struct InkSetID
{
    std::uint16_t wICNum = 0;
    std::array<std::uint16_t, 31> wOPIC{};
};

// Bits of wMismatchFlag.
inline constexpr std::uint16_t kMismatchPaperSource = 0x1;
inline constexpr std::uint16_t kMismatchPaperSize = 0x2;
inline constexpr std::uint16_t kMismatchMediaType = 0x4;

struct MismatchInfo
{
    std::uint16_t paperSource = 0; // in the driver's codes
    std::uint16_t wMismatchFlag = 0;
    std::uint16_t reserved = 0;
};

struct JobSheets
{
    std::uint32_t current = 0;
    std::uint32_t total = 0;

    bool operator==(const JobSheets&) const = default;
};

struct JobProgress
{
    std::int32_t done = 0;
    std::int32_t total = 0;

    bool operator==(const JobProgress&) const = default;
};

static_assert(sizeof(JobText) == 130 && sizeof(JobHostInfo) == 34 && sizeof(JobProperty) == 6);
static_assert(sizeof(InkSetID) == 64 && sizeof(MismatchInfo) == 6 && sizeof(JobSheets) == 8 &&
              sizeof(JobProgress) == 8);

} // namespace kelv
