#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <vector>

namespace kelv {

class CNestLog;

// Positions in the detail counters: what the user met in the status window and the dialogs that it raises.
enum class DetailCounter {
    PopupKind12 = 2,
    PopupKind11 = 3,
    PopupKind9 = 4,
    PopupKind501 = 5,
    PopupKind15 = 6,
    PopupKind16 = 7,
    PopupKind13 = 8,
    PopupOtherKind = 9,
    HandOverFromType6 = 10,
    ShowDetails = 11,
    OkInType6 = 12,
    TroubleUtilityOrWindow = 13,
    TroubleTankWindow = 14,
    Support = 15,
    HandOver = 16,
    SubButton = 17,
    Ok = 18,
    OrderInk = 19,
    CartridgeInformation = 20,
    NonGenuineMessage = 21,
    SupportInType3 = 22,
    HandOverFromType3 = 23,
    StopPrinting = 24,
    OrderInkInType3 = 25,
    ResetFailed = 26,
    DeleteJobs = 28,
    GenuineWarningContinue = 29,
    GenuineWarningCancel = 30,
    GenuineWarningDetails = 31,
    DiscTrayAlert = 32,
    RearFeederAlert = 33,
    RollPaperAlert = 34,
    InkSaveFirstAnswer = 35,
    InkSaveSecondAnswer = 36,
    InkSaveThirdAnswer = 37,
    BlackModePopupReplace = 38,
    BlackModePopupStop = 39,
    BlackModePopupClose = 40,
    BlackModeDialog = 41,
    BlackModeC2Print = 42,
    BlackModeC2Stop = 43,
    InitialFillReplace = 44,
    InitialFillStop = 45,
    InitialFillClose = 46,
    SmartOrderResult17554 = 50,
    SmartOrderResult17553 = 51,
    InvalidCartridgeContinue = 71,
    InvalidCartridgeCancel = 72,
    InvalidCartridgeClosed = 73,
    InvalidCartridgeHowToBuy = 74,
    GenuineWarningHowToBuy = 75,
    TroubleUnclogTool = 76,
    PopupKind502 = 77,
    SelectiveInkSaveFirstAnswer = 78,
    SelectiveInkSaveSecondAnswer = 79,
    SelectiveInkSaveThirdAnswer = 80,
    PopupKind19 = 81,
    TroubleDiscRecognised = 82,
    TroubleIdCardRecognised = 83,
    TroubleDiscSetting = 84,
    TroubleIdCardSetting = 85,
    TroubleTransportLock = 86,
};

// Positions in the preference counters. Those up to UsageConsent, and the last four, hold settings; the others count.
enum class PreferenceCounter {
    NotifyItem12 = 1,
    NotifyItem11 = 2,
    NotifyItem9 = 3,
    NotifyItem501 = 4,
    NotifyItem15 = 5,
    NotifyItem16 = 6,
    NotifyItem13 = 7,
    SimpleStatus = 8,
    TrayIcon = 9,
    FirstTrayPicture = 10,
    SecondTrayPicture = 11,
    ThirdTrayPicture = 12,
    SharedMonitoring = 13,
    OrderPopup = 14,
    Offers = 15,
    UsageConsent = 16,
    DialogOpened = 17,
    ContextHelp = 18,
    HelpButton = 19,
    EntryIconOk = 20,
    EntryIconCancel = 21,
    PromotionAccepted = 22,
    PromotionDeclined = 23,
    NotifyItem17 = 24,
    NotifyItem18 = 25,
    NotifyItem502 = 26,
    NotifyItem19 = 27,
};

enum class UsageLogKind { None = 0, Detail = 1, MonitoringPreference = 2, TrayIcon = 3 };

// Results of the driver's usage-log module.
enum UsageLogAnswer : int {
    AL_SUCCESS = 1,
    AL_ERROR_NOT_AVAILABLE = 0,
    AL_ERROR_FILE_NOT_EXIST = -1,
    AL_ERROR_TIMEOUT = -2,
    AL_ERROR_DIR_NOT_EXIST = -3,
    AL_ERROR_WRONG_VERSION_LATE = -4,
    AL_ERROR_WRONG_VERSION_OLD = -5,
    AL_SIZE_GIVEN = -7,
};

// Usage counters of one kind, which the driver's usage-log module keeps in a file per printer. The library's own two
// objects are inert: nothing gives them a subject or a buffer, so every call only traces and answers kFailed.
class CKelvLog
{
public:
    static constexpr int kFailed = -99;
    static constexpr int kNoSerialId = -98;
    static constexpr int kSwitchedOff = -97;
    static constexpr int kNoKind = -96;

    struct Subject
    {
        UsageLogKind kind = UsageLogKind::None;
        CString printerName;
        CString driverName;
        // Names the printer to the module, and is the model's section in the profile.
        CString deviceId;
    };

    CKelvLog() = default;
    CKelvLog(Subject subject, std::vector<DWORD> values);

    int Increment(DetailCounter counter) { return IncrementAt(static_cast<std::size_t>(counter)); }
    int Increment(PreferenceCounter counter) { return IncrementAt(static_cast<std::size_t>(counter)); }
    int SetValue(PreferenceCounter counter, DWORD value);

    // Adds the values to the printer's counter file. Gives the module's last answer, or a code above.
    int WriteKelvLogFile();
    // Asks the module for the printer's device identifier, and takes it.
    int GetEscapeDeviceID();

    // The printer's driver information file and its folder, and the usage-log module that a section of that file
    // names. Empty when there is none. Outside this class nothing uses them.
    static CString GetVifName(const CString& printerName);
    static CString GetVifFolder(const CString& printerName);
    static CString GetAppLogModuleName(const wchar_t* section, const CString& vifFile);
    void Clear() { *this = {}; }

private:
    int InitializeLogBuffer();
    int IncrementAt(std::size_t position);
    int InitializeLogFile();
    int PrGetSerialID2Private(char* buffer, DWORD& size, BOOL useCache);
    int CheckSorvinDatKey();
    CString GetLogRuFileName();
    template <typename... Arguments>
    int CallModule(const CNestLog& log, const char* name, Arguments... arguments);

    int FinishWrite(const CNestLog& log, int incrementAnswer);
    int IncrementMultiKelvFile();
    int SetMultiKelvFile();
    int CreateLogKelvFile();
    int ReadLogKelvFile(std::vector<DWORD>& values);
    int MergeExistReadDataAndLatestData();

    Subject m_subject;
    std::vector<DWORD> m_values;
    CString m_csSerialID;
    CString m_csLogFileName;
    CString m_csLogRuFullPath;
    bool m_hasMerged = false;
};

// The two objects of the process.
CKelvLog& DetailCounters();
CKelvLog& PreferenceCounters();

} // namespace kelv
