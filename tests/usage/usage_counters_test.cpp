#include "common/trace_log.h"
#include "standins/driver/driver_package.h"
#include "standins/driver/usage_log_module.h"
#include "support/library.h"
#include "support/rig.h"
#include "usage/usage_counters.h"

namespace kelv {
namespace {

using namespace standin::usage_log;

constexpr wchar_t kFile[] = L"KELV_Preferences_AB12.xml";
constexpr std::size_t kSetting = 8;
constexpr std::size_t kCount = 17;

class UsageCounters : public testing::Test
{
protected:
    UsageCounters()
    {
        driver.SetProfileKey(L"PrnDll", kModule);
        driver.SetProfileKey(L"KELV_LOG", 1);
        State().SetText(L"Serial", L"AB12");
    }

    CKelvLog Counters(DWORD value, UsageLogKind kind = UsageLogKind::MonitoringPreference) const
    {
        return {{kind, driver.printerName, driver.driverName, driver.modelId}, std::vector<DWORD>(28, value)};
    }

    const standin::DriverPackage driver = standin::InstallDriver();
    rig::PlayedElevation elevation{GetModuleHandleW(nullptr), false};
};

TEST_F(UsageCounters, TheLibrarysOwnAreInert)
{
    EXPECT_EQ(DetailCounters().Increment(DetailCounter::Ok), CKelvLog::kFailed);
    EXPECT_EQ(PreferenceCounters().SetValue(PreferenceCounter::TrayIcon, 1), CKelvLog::kFailed);
    EXPECT_EQ(PreferenceCounters().WriteKelvLogFile(), CKelvLog::kFailed);
    EXPECT_THAT(State().Names(), testing::ElementsAre(L"Serial"));
}

TEST_F(UsageCounters, CountsAddUpAndSettingsAreReplaced)
{
    EXPECT_EQ(Counters(2).WriteKelvLogFile(), AL_SUCCESS);
    EXPECT_EQ(Counters(3).WriteKelvLogFile(), AL_SUCCESS);
    EXPECT_EQ(ReadCounters(kFile).at(kCount), 5u);
    EXPECT_EQ(ReadCounters(kFile).at(kSetting), 3u);

    EXPECT_EQ(Counters(2, UsageLogKind::Detail).WriteKelvLogFile(), AL_SUCCESS);
    EXPECT_EQ(Counters(3, UsageLogKind::Detail).WriteKelvLogFile(), 0);
    EXPECT_EQ(ReadCounters(L"KELV_Detail_AB12.xml").at(kSetting), 5u);
}

TEST_F(UsageCounters, AShorterFileIsMergedOnce)
{
    const std::vector<DWORD> shorter(kCount + 1, 10);
    WriteCounters(kFile, shorter);
    CKelvLog counters = Counters(1);
    EXPECT_EQ(counters.WriteKelvLogFile(), AL_SUCCESS);
    const std::vector<DWORD> merged = ReadCounters(kFile);
    EXPECT_EQ(std::tuple(merged.at(0), merged.at(kSetting), merged.at(kCount), merged.at(kCount + 1)),
              std::tuple(11u, 1u, 11u, 1u));

    WriteCounters(kFile, shorter);
    EXPECT_EQ(counters.WriteKelvLogFile(), CKelvLog::kFailed);
}

TEST_F(UsageCounters, FailuresLeaveNoFile)
{
    State().SetNumber(L"Answer", AL_ERROR_TIMEOUT);
    EXPECT_EQ(Counters(1).WriteKelvLogFile(), AL_ERROR_TIMEOUT);
    State().SetNumber(L"Answer", AL_ERROR_WRONG_VERSION_OLD);
    EXPECT_EQ(Counters(1).WriteKelvLogFile(), CKelvLog::kFailed);
    State().Remove(L"Answer");

    State().SetText(L"Serial", L"..\\AB12");
    EXPECT_EQ(Counters(1).WriteKelvLogFile(), CKelvLog::kFailed);
    State().SetText(L"Serial", L"AB12");
    driver.SetProfileKey(L"KELV_LOG", 0);
    EXPECT_EQ(Counters(1).WriteKelvLogFile(), CKelvLog::kSwitchedOff);
    driver.SetProfileKey(L"KELV_LOG", 1);
    driver.RemoveVifKey(L"CommonDrvInfo", L"AppLogModule");
    EXPECT_EQ(Counters(1).WriteKelvLogFile(), CKelvLog::kFailed);
    EXPECT_THAT(State().Names(), testing::ElementsAre(L"Serial"));
}

// The module writes the record by path where it chooses, which may be where the user's unelevated programs can put a
// link ("Symbolic Link Effects on File Systems Functions"): an elevated host does not ask for it.
TEST_F(UsageCounters, AnElevatedHostDoesNotAskForTheRecord)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    rig::PlayedElevation::Set(true);
    EXPECT_EQ(Counters(2).WriteKelvLogFile(), CKelvLog::kFailed);
    EXPECT_THAT(State().Names(), testing::ElementsAre(L"Serial"));
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"An elevated host keeps no usage record"));
    rig::PlayedElevation::Set(false);
    EXPECT_EQ(Counters(2).WriteKelvLogFile(), AL_SUCCESS);
}

TEST_F(UsageCounters, TheDeviceIdentifierThenNamesTheProfileSection)
{
    CKelvLog counters = Counters(1);
    EXPECT_EQ(counters.GetEscapeDeviceID(), AL_SUCCESS);
    driver.SetProfileKey(kDeviceId, L"PrnDll", kModule);
    EXPECT_EQ(counters.WriteKelvLogFile(), CKelvLog::kSwitchedOff);
}

TEST_F(UsageCounters, TheModuleIsNamedInEitherSectionOfTheDriversFile)
{
    const CString vifFile = CKelvLog::GetVifName(driver.printerName);
    EXPECT_EQ(CString(vifFile).MakeUpper(), CString(driver.vifFile).MakeUpper());
    EXPECT_EQ(CKelvLog::GetVifFolder(driver.printerName).MakeUpper(), CString(driver.folder).MakeUpper());
    EXPECT_EQ(CKelvLog::GetVifName(L"No such printer") + CKelvLog::GetVifFolder(L"No such printer"), L"");

    const CString common = CKelvLog::GetAppLogModuleName(L"CommonDrvInfo", vifFile);
    EXPECT_FALSE(common.IsEmpty());
    EXPECT_EQ(CKelvLog::GetAppLogModuleName(L"User Mode Printer Driver Information", vifFile), L"");
    driver.SetVifKey(L"User Mode Printer Driver Information", L"AppLogModule", L"OTHER.DLL");
    EXPECT_EQ(CKelvLog::GetAppLogModuleName(L"User Mode Printer Driver Information", vifFile), L"OTHER.DLL");
    EXPECT_EQ(CKelvLog::GetAppLogModuleName(L"CommonDrvInfo", vifFile), common);
}

} // namespace
} // namespace kelv
