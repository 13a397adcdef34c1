#pragma once

// The numbers into which a model's ErrorInfo.xml translates the printer's
// codes. Hosts and the registry see them, so they cannot change. Some numbers
// have two meanings.

#include <cstdint>

namespace kelv {

// The "real" status number.
enum class StatusNumber : std::uint32_t {
    None = 0,
    Ready = 1,
    InksOut = 2,
    BlackInkOut = 3,
    ColorInkOut = 4,
    PaperOut = 5,
    PaperJam = 6,
    LeverWrong = 7,
    CommandError = 8,
    OtherError = 9,
    Cleaning = 10,
    Printing = 11,
    BlackInkLow = 12,
    ColorInkLow = 13,
    GeneralError = 14,
    GeneralError2 = 15,
    DeviceIdError = 16, // Another model answered.
    SelfTest = 17,
    OtherInterface = 18,
    InkNotSet = 19,
    InksLow = 20,
    CommunicationError = 21, // Also the last resort when nothing else fits.
    ConfirmationError = 22,  // The status could not be read.
    BlackInkError = 23,
    ColorInkError = 24,
    InksNotSet = 25,
    BlackInkNotSet = 26,
    ColorInkNotSet = 27,
    MotorOff = 28,
    WasteInkError = 29,
    MultiPageError = 30,
    MaintenanceCall = 31,
    MaintenanceWarning = 32,
    AutoTearOff = 33,
    CoverOpen = 34,
    PaperType = 35,
    PaperEjectFailed = 36,
    PaperCutFailed = 37,
    LeverReleased = 38,
    CannotClean = 39,
    PaperLoadedAskew = 40,
    PaperEjectedAskew = 41,
    CleaningError = 42,
    InkCoverOpen = 43,
    InkUnusable = 44,
    InkDrying = 45,
    PreparingToPrint = 46,
    AdjustingPosition = 47,
    InkCoverWarning = 48,
    InkOut = 49,
    NotReady = 50,
    InksNearlyOut = 51,
    DriverError = 52,
    PaperThicknessError = 53,
    CutterError = 54,
    PaperCutFailed2 = 55,
    InkError = 56,
    InksError = 57,
    ShuttingDown = 58,
    PrinterOffline = 59,
    InkChipError = 60,
    InkUnrecognised = 61,
    MediaNotLoaded = 62,
    InkNotGenuine = 63,
    ColorInkOut2 = 64,
    ColorInkOut3 = 65,
    ReplaceColorInk = 66,
    ReplaceCartridge = 67,
    PaperSize = 68,
    PaperJam2 = 69,
    PaperJam4 = 70,
    PrintHeadError = 71,
    PrinterPaused = 72,
    CommunicationError2 = 73, // The job probably went to the wrong printer.
    TrayPositionError = 74,
    AutoDuplexError = 75,
    CassetteError = 76,
    DiscTrayError = 77,
    MediaTray1 = 78,
    MediaTray2 = 79,
    Feeder1PaperOut = 80,
    Feeder2PaperOut = 81,
    AutoFeederPaperOut = 82,
    GainError = 83,
    InkCharging = 83,
    CleaningFailed = 84,
    InkLowWarning7X = 84,
    PaperSizeAndType = 85,
    PaperTrayPosition = 85,
    NoMaintenanceBox = 86,
    TooMuchData = 87,
    CannotPrintDuplex = 88,
    PrintJobError = 89,
    PaperJam3 = 90,
    PaperJam5 = 91,
    PaperJam6 = 92,
    PaperOut2 = 93,
    PaperOut3 = 94,
    NoMaintenanceBox2 = 95,
    CassetteError2 = 96,
    MaintenanceCall2 = 97,
    InkPadFull = 98,
    InkPadNearlyFull = 99,
    ShutOccurred = 100,
    InitialFillError = 101,
    PrintPackOut = 102,
    InkInitialFillError = 103,
    ShutOverflow = 103,
    Printing3 = 104,
    WaitingForManualFeed = 106,
    InkLowWarning5X = 107,
    CommunicationError3 = 111, // A job in error is clogging the queue.
    BatteryError1 = 116,
    BatteryError2 = 117,
    BatteryError3 = 118,
    BatteryError4 = 119,
    BatteryWarning1 = 120,
    BatteryWarning2 = 121,
    BatteryWarning3 = 122,
    BatteryWarning4 = 123,
    BatteryWarning5 = 124,
    BatteryWarning6 = 125,
    BatteryWarning7 = 126,
    BatteryWarning8 = 127,
    BatteryWarning9 = 128,
    BatteryError5 = 129,
    BatteryError6 = 130,
    BatteryError7 = 131,
    BatteryError8 = 132,
    BatteryError9 = 133,
    OtherWarning = 134,
    PaperJamOther = 135,
    SubscriptionNetworkError = 136,
    SubscriptionServiceError = 137,
    SubscriptionNetworkWarning = 138,
    SubscriptionServiceWarning = 139,
    ChangingBlackInk = 140,
    InkSelectError = 141,
    InkCleaning = 142,
    PaperLowCentimetres = 143,
    PaperLowFeet = 144,
    PaperLowSheets = 145,
    PaperLowWaitCentimetres = 146,
    PaperLowWaitFeet = 147,
    PaperLowWaitSheets = 148,
    CutterWarning = 149,
    InkAgitation = 150,
    Initializing = 151,
    PowerSaving = 152,
    InkSupplyWarning = 153,
    InkInitError = 154,
    SubscriptionConnectWarning = 155,
    MaintenanceBoxLow = 156,
    Other1 = 199,
    Searching = 1000,
    Unknown = 0xFFFFFFFF, // No option has this number.
};

// The coarse status that hosts show.
enum class SimpleStatus : std::uint32_t {
    None = 0,
    Ready = 1,
    PrintingStopped = 2,
    PaperOut = 3,
    PaperJam = 5,
    CoverOpen = 6,
    TonerLow = 7,
    TonerOut = 8,
    InkLow = 9,
    InkOut = 10,
    CommunicationError = 11,
    OtherError = 12,
    OtherWarning = 13,
    StatusUnavailable = 14,
    Offline = 15,
    Paused = 16,
    WrongPrinter = 17,
    JobClogged = 18,
    BatteryWarning = 502,
    Printing = 999,
};

// The notification (monitoring) item whose setting decides whether a status
// pops up.
enum class NotifyItem : std::uint32_t {
    None = 0,
    Ready = 1,
    PrintingStopped = 2,
    TonerLow = 7,
    InkLow = 9,
    CommunicationError = 11,
    OtherError = 12,
    OtherWarning = 13,
    StatusUnavailable = 14,
    Offline = 15,
    Paused = 16,
    WrongPrinter = 17,
    JobClogged = 18,
    MaintenanceBoxLow = 19,
    StapleWarning = 500,
    MaintenanceCall = 501,
    BatteryWarning = 502,
    ChangingBlackInk = 502,
    InkDrying = 503,
    Printing = 999,
};

// What a button of the status window does. The number is also that of its
// caption.
enum class ButtonId : std::uint32_t {
    None = 0,
    Close = 1600,              // IDS_CLOSE
    Stop = 1601,               // IDS_STOP
    DischargePaper = 1605,     // IDS_DISCHARGE_PAPER
    Cancel = 1606,             // IDS_INK_CANCEL
    ReturnInk = 1608,          // IDS_INK_RETURN
    StopAndReset = 1612,       // IDS_INK_STOPRESET
    CancelOffline = 1614,      // IDS_INK_OFFLINE_CANCEL
    Continue = 1615,           // IDS_INK_CONTINUE
    Print = 1704,              // IDS_INK_PRINT
    StopRemoteJob = 1823,      // IDS_INK_STOPRJ
    RetryStorage = 1824,       // IDS_INK_RETRY_NSA
    CancelStorageError = 1825, // IDS_INK_CANCEL_NSAERROR
};

// The picture beside the status text: "Y", "B" and "R" in ErrorInfo.xml.
enum class StatusImage : std::uint32_t { None = 0, Warning = 510, Information = 511, Error = 512 };

} // namespace kelv
