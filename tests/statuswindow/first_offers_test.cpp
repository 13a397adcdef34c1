#include "statuswindow/first_offers.h"

#include "app/installed_printer.h"
#include "common/registry.h"
#include "common/startup_entry.h"
#include "common/trace_log.h"
#include "links/promotion_switches.h"
#include "printer/target_key.h"
#include "standins/programs/programs.h"
#include "statuswindow/monitor_program.h"
#include "support/rig.h"

#include <sddl.h>

namespace kelv {
namespace {

namespace programs = standin::programs;

class FirstOffers : public testing::Test
{
protected:
    FirstOffers()
    {
        m_driver.InstallFile(programs::kRecorder, programs::kMonitorProgram);
        rig::ServePrinter(m_driver);
        m_key.Open(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey, KEY_ALL_ACCESS);
    }

    const standin::DriverPackage m_driver = standin::InstallDriver({.printerName = L"Jet \"A\" /R"});
    const CNestLog m_log{L"test"};
    CRegistry m_key;
};

TEST_F(FirstOffers, TheTrayIconIsOfferedOnlyWhenWantedAndNotStartedAtLogon)
{
    m_key.SetDWORDValue(L"TrayIconEnable", 0);
    OfferTrayIconEntry(m_log);

    m_key.SetDWORDValue(L"TrayIconEnable", 1);
    const CString entry = RelativeTargetKey(GetApp().baseInfo.currentUserKey);
    ASSERT_TRUE(entry.StartsWith(L"QOLTarget\\"));
    CRegistry run(HKEY_CURRENT_USER, kStartupKey, CRegistry::Mode::Create);
    for (const CString& name : {entry, CString(m_driver.printerName)}) {
        run.SetStringValue(name, L"tray.exe");
        OfferTrayIconEntry(m_log);
        run.DeleteValue(name);
    }

    const auto options = [] {
        std::vector<CString> texts;
        for (const programs::Run& each : programs::Runs(programs::kMonitorProgram))
            texts.push_back(each.options);
        return texts;
    };
    // A start that should not have happened would come before this one.
    ASSERT_TRUE(StartMonitorProgram(OptionText().Flag(L"/R")));
    ASSERT_TRUE(rig::WaitUntil([&] { return !options().empty(); }));
    OfferTrayIconEntry(m_log);
    ASSERT_TRUE(rig::WaitUntil([&] { return options().size() >= 2; }));
    EXPECT_THAT(options(), testing::ElementsAre(L"/R", L"/TD\n/P10 \"Jet \"A\" /R\""));
}

// The switch is read from the key opened to set values too: a key that this user may only read offers nothing.
TEST_F(FirstOffers, TheTrayIconIsNotOfferedFromAKeyThatCannotBeWritten)
{
    m_key.SetDWORDValue(L"TrayIconEnable", 1);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &descriptor,
                                                                     nullptr));
    const LSTATUS secured = RegSetKeySecurity(m_key.Get(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    ASSERT_EQ(secured, ERROR_SUCCESS);
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey).IsOpen());
    ASSERT_FALSE(
        CRegistry(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey, CRegistry::Mode::Open, KEY_READ | KEY_SET_VALUE)
            .IsOpen());

    OfferTrayIconEntry(m_log);
    // A start that should not have happened would come before this one.
    ASSERT_TRUE(StartMonitorProgram(OptionText().Flag(L"/R")));
    ASSERT_TRUE(rig::WaitUntil([] { return !programs::Runs(programs::kMonitorProgram).empty(); }));
    const auto runs = programs::Runs(programs::kMonitorProgram);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].options, CString(L"/R"));
}

TEST_F(FirstOffers, OnlyTheFirstStartSetsThePromotionUp)
{
    const CString usagePath = standin::RedirectedKey(L"SOFTWARE\\NORVO\\UsageInformation");
    OfferFirstPromotion(m_driver.printerName, kNoticePromotion, m_log);
    CRegistry usage(HKEY_CURRENT_USER, usagePath, CRegistry::Mode::Open, KEY_ALL_ACCESS);
    EXPECT_EQ(m_key.QueryDWORDValue(L"First_time_start"), 1u);
    EXPECT_EQ(m_key.QueryDWORDValue(L"SO_GetBanner"), 1u);
    EXPECT_EQ(usage.QueryDWORDValue(L"Accept"), 0u);

    m_key.SetDWORDValue(L"SO_GetBanner", 0);
    usage.SetDWORDValue(L"Accept", 1);
    OfferFirstPromotion(m_driver.printerName, kNoticePromotion, m_log);
    EXPECT_EQ(m_key.QueryDWORDValue(L"SO_GetBanner"), 0u);
    EXPECT_EQ(usage.QueryDWORDValue(L"Accept"), 1u);
}

} // namespace
} // namespace kelv
