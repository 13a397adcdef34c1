/*
 * Holds usage counts in memory and has a separately loaded module keep them in an XML file for
 * each kind of log and serial number. WriteKelvLogFile directs the work: it checks the subject,
 * forms the file's name, looks up the switch in the profile and asks the module to add the counts.
 * FinishWrite then acts on the module's answer, by setting values, creating the file, merging
 * first or giving up. The serial number, the file's name and the module's path stay in the object
 * between calls.
 */
#include "usage/usage_counters.h"

#include "common/trace_log.h"
#include "driverinfo/install_paths.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/vif_file.h"
#include "platform/access_list.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/module.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr DWORD kModuleTimeout = 100;
// Typed, because CallModule builds the entry's signature from the types of its arguments, and a
// bare nullptr has a type of its own.
constexpr void* kNoExtraData = nullptr;
// Counts how often the module has found the file's version too old. AddCounts includes it for
// every layout, wherever the other counts begin.
constexpr std::size_t kOldVersionPosition = 0;
// Positions 1 to 16 hold settings, which are set and not added up. That is why the counts of the
// preferences begin at 17.
constexpr DWORD kFirstSetting = 1;
constexpr DWORD kSettingCount = 16;

// Answers of PrGetSerialID2.
constexpr int kSerialSizeGiven = -59;
constexpr int kSerialNotCached = -65;

// Besides position 0, the positions from `firstCount` on are counts: to `lastCount` when they are sent, and to
// `lastMerged` when an existing file is merged.
struct Layout
{
    const wchar_t* filePrefix;
    std::size_t firstCount;
    std::size_t lastCount;
    std::size_t lastMerged;
};

const Layout& LayoutOf(UsageLogKind kind)
{
    static constexpr Layout kDetail{L"KELV_Detail_", 1, 86, 86};
    // Positions 24 to 27 are taken over from an existing file, but are not sent as increments.
    static constexpr Layout kPreferences{L"KELV_Preferences_", 17, 23, 27};
    static constexpr Layout kTrayIcon{L"KELV_TrayIcon_", 1, 13, 13};
    // Every kind other than Detail and TrayIcon gets the layout of the preferences, even None, so
    // None has to be ruled out beforehand, as WriteKelvLogFile does.
    return kind == UsageLogKind::Detail ? kDetail : kind == UsageLogKind::TrayIcon ? kTrayIcon : kPreferences;
}

void AddCounts(std::vector<DWORD>& sums, const std::vector<DWORD>& values, std::size_t first, std::size_t last)
{
    // `last` is itself included, and the shorter vector sets the end. For 17 to 23, position 0 and
    // positions 17 to 23 are added and 1 to 16 left as they are; with only 20 values the loop
    // stops after 19.
    for (std::size_t i = 0; i < std::min({sums.size(), values.size(), last + 1}); ++i) {
        if (i == kOldVersionPosition || i >= first)
            sums[i] += values[i];
    }
}

DWORD CountOf(const std::vector<DWORD>& values)
{
    return static_cast<DWORD>(values.size());
}

} // namespace

CKelvLog& DetailCounters()
{
    // Made at the first call and the same object from then on. The language guards its
    // construction against a race, but the methods take no lock of their own.
    static CKelvLog counters;
    return counters;
}

CKelvLog& PreferenceCounters()
{
    static CKelvLog counters;
    return counters;
}

CKelvLog::CKelvLog(Subject subject, std::vector<DWORD> values)
    : m_subject(std::move(subject)), m_values(std::move(values))
{
}

// Counting is switched off in this product: no buffer is ever made.
int CKelvLog::InitializeLogBuffer()
{
    CNestLog log(L"CKelvLog::InitializeLogBuffer");
    return kFailed;
}

int CKelvLog::IncrementAt(std::size_t position)
{
    CNestLog log(L"CKelvLog::Increment");
    const int result = InitializeLogBuffer();
    if (result < 0) {
        log.Write(L"InitializeLogBuffer() return Err\n");
    } else if (m_subject.kind == UsageLogKind::None) {
        log.Write(L"Increment() assumption check Err\n");
        return kNoKind;
    } else if (position < m_values.size()) {
        // A position past the end is ignored, and the caller gets the same answer as for one that
        // was counted.
        ++m_values[position];
    }
    return result;
}

int CKelvLog::SetValue(PreferenceCounter counter, DWORD value)
{
    CNestLog log(L"CKelvLog::SetValue");
    const auto position = static_cast<std::size_t>(counter);
    const int result = InitializeLogBuffer();
    if (result < 0) {
        log.Write(L"InitializeLogBuffer() Err\n");
    } else if (m_subject.kind == UsageLogKind::None) {
        log.Write(L"SetValue() assumption check Err\n");
        return kNoKind;
    } else if (position < m_values.size()) {
        m_values[position] = value;
    }
    return result;
}

int CKelvLog::WriteKelvLogFile()
{
    CNestLog log(L"CKelvLog::WriteKelvLogFile");
    // The branches that only write a trace leave this as it is, so the particular answer of
    // InitializeLogFile, such as kNoSerialId, does not reach the caller.
    int result = kFailed;
    if (m_subject.deviceId.IsEmpty() || m_values.empty() || m_subject.kind == UsageLogKind::None) {
        log.Write(L"WriteKelvLogFile() aussumption check error()\r\n");
    } else if (IsProcessElevated()) {
        // The module writes the record by path in a folder of its own choosing, which may be one that the user's
        // unelevated programs can write, and so hold a link to any file. An elevated host does not ask for it, as it
        // does not ask the downloader for the content's version: nothing depends on the record, and the module would
        // otherwise run with a token that it did not expect.
        log.Write(L"WriteKelvLogFile() An elevated host keeps no usage record\r\n");
    } else if (InitializeLogFile() != 0) {
        log.Write(L"WriteKelvLogFile() InitializeLogFile() return error()\r\n");
    } else if (CheckSorvinDatKey() == kSwitchedOff) {
        // Only kSwitchedOff ends the write. The kFailed that CheckSorvinDatKey gives without a
        // driver name or a profile lets it go on.
        log.Write(L"WriteKelvLogFile() CheckSorvinDatKey return error()\r\n");
        result = kSwitchedOff;
    } else {
        // Needs the file name that InitializeLogFile has set above.
        result = FinishWrite(log, IncrementMultiKelvFile());
    }
    log.Write(L"End WriteKelvLogFile >nRet: =%d \r\n", result);
    return result;
}

int CKelvLog::FinishWrite(const CNestLog& log, int incrementAnswer)
{
    // The result is worked out before the call, so this line follows the traces of the work
    // itself. Lines without a %d ignore the number.
    const auto traced = [&](int result, const wchar_t* line) {
        log.Write(line, result);
        return result;
    };
    switch (incrementAnswer) {
    case AL_SUCCESS:
        return traced(SetMultiKelvFile(), L"_case AL_SUCCESS:\r\n");
    case AL_ERROR_WRONG_VERSION_OLD:
        // The outdated file is counted before the fall-through, so that the new file already
        // contains the count.
        if (const int counted = IncrementAt(kOldVersionPosition); counted < 0)
            return traced(counted, L"_case AL_ERROR_WRONG_VERSION_OLD Increment() return error:\r\n");
        log.Write(L"_case AL_ERROR_WRONG_VERSION_OLD:\r\n");
        // From here on an outdated file is treated like a missing one: its counts are not read,
        // and the values in memory are written as they stand.
        [[fallthrough]];
    case AL_ERROR_FILE_NOT_EXIST:
        return traced(CreateLogKelvFile(), L"_case AL_ERROR_FILE_NOT_EXIST: nRet=%d \r\n");
    case AL_ERROR_WRONG_VERSION_LATE:
        // The file is about to be written from memory as a whole, so its own counts have to be
        // added first: 5 in the file and 2 in memory are written as 7.
        if (const int merged = MergeExistReadDataAndLatestData(); merged != AL_SUCCESS)
            return traced(merged,
                          L"_case AL_ERROR_WRONG_VERSION_LATE MergeExistReadDataAndLatestData() return error:\r\n");
        return traced(CreateLogKelvFile(), L"_case AL_ERROR_WRONG_VERSION_LATE: nRet=%d \r\n");
    case AL_ERROR_NOT_AVAILABLE:
        return traced(incrementAnswer, L"_case AL_ERROR_NOT_AVAILABLE;\r\n");
    case AL_ERROR_TIMEOUT:
        return traced(incrementAnswer, L"_case AL_ERROR_TIMEOUT;\r\n");
    case AL_ERROR_DIR_NOT_EXIST:
        return traced(incrementAnswer, L"_case AL_ERROR_DIR_NOT_EXIST;\r\n");
    default:
        return traced(incrementAnswer, L"_case default; (Must not reach)\r\n");
    }
}

int CKelvLog::InitializeLogFile()
{
    CNestLog log(L"CKelvLog::InitializeLogFile");
    if (m_subject.printerName.IsEmpty())
        return kFailed;

    DWORD size = 0;
    BOOL useCache = TRUE;
    // Without a buffer the call asks for the size, and kSerialSizeGiven is the answer hoped for.
    // When the cache has no serial number the question is put again without it, and useCache then
    // stays FALSE for the call that fills the buffer.
    int answer = PrGetSerialID2Private(nullptr, size, useCache);
    if (answer == kSerialNotCached) {
        useCache = FALSE;
        answer = PrGetSerialID2Private(nullptr, size, useCache);
    }
    if (answer == kSerialSizeGiven) {
        std::string serial(size, '\0');
        if (answer = PrGetSerialID2Private(serial.data(), size, useCache); answer < 0)
            return answer;
        // The size includes the terminating zero: 7 leaves 6 characters. The maximum keeps a size
        // of 0 from wrapping round in the subtraction, and the minimum keeps a size larger than
        // the buffer from lengthening the string.
        serial.resize(std::min<std::size_t>(serial.size(), std::max<DWORD>(size, 1) - 1));
        // The serial number becomes part of a file name.
        if (serial.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
            log.Write(L"InitializeLogFile() <FATAL_SERIALID_UNAVAILABLE:SerialID Audit check error>\r\n");
            return kNoSerialId;
        }
        // An empty serial number passes the test for foreign characters and is caught by the next
        // check instead.
        m_csSerialID = ToWide(serial);
    }
    // Other answers of the module also come here. A serial number found by an earlier call then
    // still serves; without one the write ends.
    if (m_csSerialID.IsEmpty()) {
        log.Write(L"InitializeLogFile() <FATAL_SERIALID_UNAVAILABLE>\r\n");
        return kNoSerialId;
    }
    // For the tray icon and the serial number "AB123" this is "KELV_TrayIcon_AB123.xml".
    m_csLogFileName = LayoutOf(m_subject.kind).filePrefix + m_csSerialID + L".xml";
    return 0;
}

int CKelvLog::PrGetSerialID2Private(char* buffer, DWORD& size, BOOL useCache)
{
    CNestLog log(L"CKelvLog::PrGetSerialID2Private");
    // A printer for which no driver name is found is turned away before any module is loaded.
    if (GetPrinterDriverName(m_subject.printerName).IsEmpty())
        return kFailed;
    const UniqueModule module =
        LoadModule(GetPrnDllPath({m_subject.driverName, m_subject.deviceId, m_subject.printerName}));
    // Nothing checks this signature against the module, so a change to it has to follow the
    // module's own declaration.
    int (*getSerialId)(const wchar_t* printer, char* buffer, DWORD* size, DWORD* kind, BOOL useCache) = nullptr;
    FindEntry(module.Get(), "PrGetSerialID2", getSerialId);
    DWORD kind = 0;
    return CallEntry(kFailed, getSerialId, m_subject.printerName, buffer, &size, &kind, useCache);
}

int CKelvLog::CheckSorvinDatKey()
{
    CNestLog log(L"CKelvLog::CheckSorvinDatKey");
    if (m_subject.driverName.IsEmpty())
        return kFailed;
    const CString profile = GetProfileValue({m_subject.driverName, m_subject.deviceId, m_subject.printerName});
    if (profile.IsEmpty()) {
        log.Write(L"GetProfilePath() return Err\n");
        return kFailed;
    }
    // The switch stands under the device ID in the profile. Only the value 1 turns the record on.
    if (ReadIniInt(profile, m_subject.deviceId, L"KELV_LOG") == 1)
        return 0;
    log.Write(L" CheckSorvinDatKey <FATAL_SORVINDAT_NOT_DESCRIBED>\r\n");
    return kSwitchedOff;
}

CString CKelvLog::GetVifName(const CString& printerName)
{
    return GetPrinterVifFileName(printerName);
}

CString CKelvLog::GetVifFolder(const CString& printerName)
{
    return FolderOf(GetVifName(printerName));
}

CString CKelvLog::GetAppLogModuleName(const wchar_t* section, const CString& vifFile)
{
    return ReadIniString(vifFile, section, L"AppLogModule");
}

CString CKelvLog::GetLogRuFileName()
{
    CNestLog log(L"CKelvLog::GetLogRuFileName");
    if (m_subject.kind == UsageLogKind::None || m_subject.driverName.IsEmpty()) {
        log.Write(L"GetLogRuFileName() assumption CheckErr\n");
        return {};
    }
    // Only a path at which a file was found is kept, so a search that failed is made again at the
    // next call.
    if (!m_csLogRuFullPath.IsEmpty())
        return m_csLogRuFullPath;

    const CString vifFile = GetVifName(m_subject.printerName);
    if (vifFile.IsEmpty()) {
        log.Write(L"GetVifName() return Err\n");
        return {};
    }
    // The section for user mode has precedence, and the common one is read only when the first
    // names no module. The name is then resolved against the folder of the VIF file.
    CString name = GetAppLogModuleName(kVifUserModeSection, vifFile);
    if (name.IsEmpty()) {
        log.Write(L"GetLogRuFileName <VIF description of LogRuDLL not found CIJ ,Try BIJ>\r\n");
        name = GetAppLogModuleName(kVifCommonSection, vifFile);
    }
    if (const CString path = JoinPath(FolderOf(vifFile), name); FileExists(path))
        m_csLogRuFullPath = path;
    else
        log.Write(L"GetLogRuFileName() <LogRuDLL not found>\r\n");
    return m_csLogRuFullPath;
}

// The module is loaded for each call.
template <typename... Arguments>
int CKelvLog::CallModule(const CNestLog& log, const char* name, Arguments... arguments)
{
    const CString path = GetLogRuFileName();
    if (path.IsEmpty())
        return kFailed;
    const UniqueModule module = LoadModule(path);
    // The signature follows from what the caller passes, so each argument must have exactly the
    // type that the module expects: an int in place of a DWORD would silently call through another
    // type.
    int (*entry)(Arguments...) = nullptr;
    if (!FindEntry(module.Get(), name, entry))
        log.Write(module ? L"Err GetProcAddress()\r\n" : L"Err LoadLibrary()\r\n");
    return CallEntry(kFailed, entry, arguments...);
}

int CKelvLog::IncrementMultiKelvFile()
{
    CNestLog log(L"CKelvLog::IncrementMultiKelvFile");
    const Layout& layout = LayoutOf(m_subject.kind);
    // A zeroed copy, as long as the original: the settings and the positions after lastCount are
    // handed over as 0, not as amounts to add.
    std::vector<DWORD> counts(m_values.size());
    AddCounts(counts, m_values, layout.firstCount, layout.lastCount);
    return CallModule(log, "IncrementMultiLog", m_subject.deviceId.GetString(), m_csLogFileName.GetString(),
                      CountOf(counts), counts.data(), kNoExtraData, kModuleTimeout);
}

int CKelvLog::SetMultiKelvFile()
{
    CNestLog log(L"CKelvLog::SetMultiKelvFile");
    // The other kinds have no settings to store, so for them the answer only tells whether the
    // module can be found.
    if (m_subject.kind != UsageLogKind::MonitoringPreference)
        return GetLogRuFileName().IsEmpty() ? kFailed : 0;
    // The whole array is passed along with the first position and the number of settings. The last
    // of these is position 16, so at least 17 values are needed.
    if (m_values.size() < kFirstSetting + kSettingCount)
        return kFailed;
    return CallModule(log, "SetMultiLogValue", m_subject.deviceId.GetString(), m_csLogFileName.GetString(),
                      kFirstSetting, kSettingCount, m_values.data(), kNoExtraData, kModuleTimeout);
}

int CKelvLog::CreateLogKelvFile()
{
    CNestLog log(L"CKelvLog::CreateLogKelvFile");
    // All values go out as they stand, settings included, unlike the increments above.
    return CallModule(log, "CreateLogFile", m_subject.deviceId.GetString(), m_csLogFileName.GetString(),
                      CountOf(m_values), m_values.data(), kNoExtraData, kModuleTimeout, 0);
}

int CKelvLog::ReadLogKelvFile(std::vector<DWORD>& values)
{
    CNestLog log(L"CKelvLog::ReadLogKelvFile");
    BYTE block[32] = {};
    DWORD count = 0;
    const auto read = [&](DWORD* buffer) {
        return CallModule(log, "ReadLog", m_subject.deviceId.GetString(), m_csLogFileName.GetString(), &count, buffer,
                          block, kModuleTimeout);
    };
    // The first call passes no buffer and only learns the count. AL_SUCCESS is not expected of it
    // and ends in the default branch as a failure.
    switch (const int answer = read(nullptr)) {
    case AL_SIZE_GIVEN:
        values.assign(count, 0);
        log.Write(L"AL_SUCCESS success!\r\n");
        // This answer is passed on unchecked, so `values` may be used only after AL_SUCCESS: on a
        // failure it has its full length, but perhaps only zeros.
        return read(values.data());
    case AL_ERROR_FILE_NOT_EXIST:
    case AL_ERROR_DIR_NOT_EXIST:
        log.Write(L"pfnReadLog() return error\r\n");
        return answer;
    case AL_ERROR_TIMEOUT:
        log.Write(L"AL_ERROR_TIMEOUT error\r\n");
        return answer;
    default:
        log.Write(L"other error\r\n");
        return kFailed;
    }
}

int CKelvLog::MergeExistReadDataAndLatestData()
{
    CNestLog log(L"CKelvLog::MergeExistReadDataAndLatestData");
    // Merged counts stay in m_values, so a second merge would add the file's counts twice: 5 and 2
    // make 7, and with the 7 read back, 14. A read that failed does not set the flag and may be
    // tried again.
    if (m_hasMerged)
        return kFailed;
    std::vector<DWORD> existing;
    const int answer = ReadLogKelvFile(existing);
    m_hasMerged = answer == AL_SUCCESS;
    if (m_hasMerged)
        AddCounts(m_values, existing, LayoutOf(m_subject.kind).firstCount, LayoutOf(m_subject.kind).lastMerged);
    else
        log.Write(L"ReadLogKelvFile() return error\n");
    return answer;
}

int CKelvLog::GetEscapeDeviceID()
{
    CNestLog log(L"CKelvLog::GetEscapeDeviceID");
    if (m_subject.printerName.IsEmpty())
        return kFailed;
    DWORD length = 0;
    const auto ask = [&](wchar_t* buffer) {
        return CallModule(log, "GetExtEscapeDeviceID", m_subject.printerName.GetString(), buffer, &length);
    };
    // Any other answer leaves the device ID as it was. WriteKelvLogFile refuses an empty one, so a
    // subject that lacks it has to come through here first.
    if (const int answer = ask(nullptr); answer != AL_SIZE_GIVEN)
        return answer;
    std::vector<wchar_t> id(length);
    const int answer = ask(id.data());
    m_subject.deviceId = CString::FromField(id.data(), id.size());
    return answer;
}

} // namespace kelv
