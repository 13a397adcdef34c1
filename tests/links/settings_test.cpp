#include "app/installed_printer.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "links/order_switches.h"
#include "links/promotion_switches.h"
#include "links/registered_links.h"
#include "links/shop_settings.h"
#include "links/smart_order_query.h"
#include "links/subscription.h"
#include "links/web_link.h"
#include "modeldata/load_depend_xml.h"
#include "printer/target_key.h"
#include "standins/driver/web_links.h"
#include "standins/spooler/spooler.h"
#include "status/status_record.h"
#include "support/installation.h"
#include "support/library.h"
#include "support/rig.h"

#include <shlobj.h>

#include <regex>

using namespace kelv;
using Mode = CRegistry::Mode;

namespace {

void Report(std::uint8_t contractState)
{
    QO_PRINTER_STATUS status;
    status.subscription.contractState = contractState;
    FollowSubscStatus(status);
}

TEST(Subscription, SwitchesOrderingOffWhileAContractIsInForce)
{
    const auto driver = standin::InstallDriver({.connection = standin::Connection::Shared});
    driver.ReplaceInXml(L"CommonInfo.xml", "<SubscriptionType>0", "<SubscriptionType>1");
    driver.SetImageValue(driver.driverKey + L"\\InkOrder", L"InkTankType", L"4");
    rig::ServePrinter(driver);
    const CString& key = GetApp().baseInfo.currentUserKey;

    Report(2);
    const auto stored =
        standin::RedirectedKey(L"SOFTWARE\\NORVO\\PRINTER\\Norvo Jet 400 Series\\,,PRINTSERVER,Norvo Jet 400");
    EXPECT_EQ(CRegistry(HKEY_CURRENT_USER, stored).QueryBinaryValue(L"QB_SUBSC"), Bytes{2});
    EXPECT_TRUE(IsSubscContractActive());
    ClearInkOrderDisable(key);
    EXPECT_EQ(ReadInkOrderDisable(key), 1u);

    Report(0);
    EXPECT_FALSE(IsSubscContractActive());
    EXPECT_EQ(ReadInkOrderDisable(key), 0u);
    EXPECT_EQ(GetCachedInkOrderDisable(), 0u);

    WriteInkOrderDisable(key, 1);
    ClearInkOrderDisable(key);
    EXPECT_EQ(ReadInkOrderDisable(key), 0u);
}

TEST(Subscription, IsNotFollowedForAModelWithout)
{
    rig::ServePrinter(standin::InstallDriver());
    Report(1);
    EXPECT_EQ(GetSubscContractState(), 0);
}

TEST(OrderingLinks, AreFoundInTheRegistryOrElseAmongTheRedirectedKeys)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    EXPECT_FALSE(IsEnableInkOrder());

    CRegistry(HKEY_CURRENT_USER, standin::RedirectedKey(standin::OrderingKeyOf(driver).GetString()), Mode::Create)
        .SetStringValue(kPadLinkValue, L"https://pad.example");
    EXPECT_TRUE(GetInkOrderURL(driver.driverName));
    EXPECT_FALSE(GetInkPadURL(driver.driverName));
    EXPECT_EQ(GetNewInkOrderURL(kPadLinkValue, driver.driverName), L"https://pad.example");

    standin::SetOrderingLink(driver, kIntroLinkValue, CString(L'x', 259));
    standin::SetOrderingLink(driver, kMailLinkValue, CString(L'x', 130));
    EXPECT_FALSE(GetInkOrderURL(driver.driverName));
    EXPECT_EQ(GetNewInkOrderURL(kPadLinkValue, driver.driverName), L"");
    EXPECT_EQ(GetNewInkOrderURL(kMailLinkValue, driver.driverName), L"");
    EXPECT_EQ(GetSmrtTremaxIntroURL(driver.driverName).GetLength(), 259);

    standin::SetOrderingLink(driver, kOrderLinkValue, L"https://shop.example");
    EXPECT_TRUE(IsEnableInkOrder());
    standin::spooler::SetDataBytes(driver.printerName, L"QO_DISABLE_KELVFUNC", {1, 1, 1, 1, 1, 1, 0xFF, 0xFF, 1, 0});
    EXPECT_FALSE(IsEnableInkOrder());
}

TEST(Profile, GivesTheRegionsPromotionAndTheBoxCodes)
{
    const auto driver = standin::InstallDriver({.model = standin::Model::LargeFormat});
    driver.SetProfileKey(L"PromotionDlg", 2);
    driver.SetProfileKey(driver.modelId + L":A", L"PromotionDlg", 1);
    rig::ServePrinter(driver);
    EXPECT_EQ(IsEnablePromotionDlg(driver.modelId, driver.modelDataFile), 1);
    GetApp().modelYear = 11;
    EXPECT_EQ(IsEnablePromotionDlg(driver.modelId, driver.modelDataFile), 2);

    EXPECT_EQ(GetMaintenanceCode(0), L"");
    EXPECT_EQ(GetMaintenanceCode(3), L"MB93");
    EXPECT_EQ(GetMaintenanceCode(4), L"");
}

// Every position's code is traced, even the empty one of position 0, which alone has no number line.
TEST(Profile, EveryMaintenanceBoxCodeIsTraced)
{
    const auto driver = standin::InstallDriver({.model = standin::Model::LargeFormat});
    rig::ServePrinter(driver);
    rig::EnableTraceLog();
    ReadTraceSwitch();
    static const std::wregex kPrefix(L"[0-9A-F]{4};[0-9A-F]{4};[ 0-9]{4}[0-9]+:[0-5][0-9]\\.[0-9]{3}; ");
    const auto traced = [](unsigned position) {
        const int before = rig::TraceLogText().GetLength();
        static_cast<void>(GetMaintenanceCode(position));
        return std::regex_replace(std::wstring(rig::TraceLogText().Mid(before).GetString()), kPrefix, L"");
    };
    EXPECT_EQ(traced(0), L"\n---\nGlobal Proc GetMaintenanceCode() start\r\n\n  csCode = \r\n");
    EXPECT_EQ(traced(3), L"\n---\nGlobal Proc GetMaintenanceCode() start\r\n\n  nNumber = 3\r\n  csCode = MB93\r\n");
}

TEST(Promotion, TheTwoAnswersSayWhetherTheOfferIsDue)
{
    const auto driver = standin::InstallDriver();
    const CString printer = driver.printerName.c_str();
    rig::EnableTraceLog();
    ReadTraceSwitch();
    EXPECT_EQ(IsShowPromotionDlg(printer), PromotionState::Due) << "without a target key";
    // The scope has no name, so that its first line is the error.
    static const std::wregex kPrefix(L"[0-9A-F]{4};[0-9A-F]{4};[ 0-9]{4}[0-9]+:[0-5][0-9]\\.[0-9]{3}; ");
    EXPECT_EQ(std::regex_replace(rig::TraceLogText().GetString(), kPrefix, L""),
              L"\n---\n  ERROR : GetTargetPrnKey Not Found!!\n");

    constexpr DWORD kNone = CRegistry::kNoValue;
    const struct
    {
        DWORD banner;
        DWORD answered;
        PromotionState state;
    } kCases[] = {
        {1, kNone, PromotionState::NotDue}, {1, 0, PromotionState::Accepted},   {1, 5, PromotionState::Accepted},
        {0, 1, PromotionState::NotDue},     {0, kNone, PromotionState::NotDue}, {0, 0, PromotionState::Due},
        {0, 2, PromotionState::Due},        {kNone, 0, PromotionState::NotDue}, {3, 0, PromotionState::NotDue},
    };
    CRegistry key(HKEY_CURRENT_USER, AddTargetPrinter(printer).value(), Mode::Create);
    for (const auto& row : kCases) {
        SCOPED_TRACE(testing::Message() << row.banner << ", " << row.answered);
        key.SetDWORDValue(kGetBannerValue, row.banner);
        key.SetDWORDValue(kPromotionAnsweredValue, row.answered);
        EXPECT_EQ(IsShowPromotionDlg(printer), row.state);
    }
}

TEST(UsageParameters, TraceTheSerialIdsKeyWithTheSerialIdMasked)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    GetApp().profile.AddTremaxParameterForVRK = 1;
    GetApp().m_strRID = L"41";
    CRegistry(HKEY_CURRENT_USER, standin::RedirectedKey(L"SOFTWARE\\NORVO\\KELV3\\PRINTER\\NJ40012345").c_str(),
              Mode::Create)
        .SetDWORDValue(kAcceptValue, 1);
    EXPECT_TRUE(IsAddTremaxParameterForVRK(L"NJ40012345"));
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, rig::HasText(L"strTargetRegKey=SOFTWARE\\NORVO\\KELV3\\PRINTER\\******2345\n"));
    rig::ExpectNoSerialId(trace);
}

TEST(UsageParameters, NeedTheModelTheRegionAndTheUsersAgreement)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    CK_RTxxxxApp& app = GetApp();
    app.profile.AddTremaxParameterForVRK = 1;
    CRegistry serialKey(HKEY_CURRENT_USER, standin::RedirectedKey(L"SOFTWARE\\NORVO\\KELV3\\PRINTER\\S1").c_str(),
                        Mode::Create);
    serialKey.SetDWORDValue(kAcceptValue, 1);

    for (const auto& [rid, isConsentRegion] :
         {std::pair(L"41", true), {L"4", false}, {L"401", false}, {L"51", false}}) {
        app.m_strRID = rid;
        EXPECT_EQ(IsAddTremaxParameterForVRK(L"S1"), isConsentRegion) << rid;
    }
    EXPECT_FALSE(IsAddTremaxParameterForVRK(L"")) << "no serial ID";
    EXPECT_FALSE(IsAddTremaxParameterForVRK(L"S2")) << "never asked";
    serialKey.SetDWORDValue(kAcceptValue, 2);
    EXPECT_FALSE(IsAddTremaxParameterForVRK(L"S1"));
    serialKey.SetDWORDValue(kAcceptValue, 1);
    app.profile.AddTremaxParameterForVRK = 0;
    EXPECT_FALSE(IsAddTremaxParameterForVRK(L"S1"));

    EXPECT_EQ(GetFirstPrintDateFromReg(L"S1", driver.printerName.c_str()), std::nullopt);
    serialKey.SetDWORDValue(L"FirstPrintDate", 20240615);
    EXPECT_EQ(GetFirstPrintDateFromReg(L"S1", driver.printerName.c_str()), 20240615u);
    EXPECT_EQ(GetFirstPrintDateFromReg(L"S1", L""), std::nullopt);
}

TEST(DriverVersion, HasFourPiecesOfTwoDigits)
{
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    const std::pair<const wchar_t*, const wchar_t*> kCases[] = {
        {L"2.60", L"02.60.00.00"},
        {L"1.02.3", L"01.02.03.00"},
        {L"1.2.3.4", L"01.02.03.04"},
        {L"5", L"05"},
        {L"1.2.", L"01.02.0.00"},
        {L"123.4", L"0123.04.00.00"},
        {L"", L""},
    };
    for (const auto& [given, expected] : kCases) {
        driver.SetVifKey(L"VersionInformation", L"DriverVersion", given);
        EXPECT_EQ(GetDriverVer(), CString(expected));
    }
}

TEST(ShopSite, ComesFromTheFirstSourceThatHasOne)
{
    const auto driver = standin::InstallDriver();
    const auto site = [&] { return GetSiteNum(driver.printerName, driver.modelId, driver.modelDataFile); };
    EXPECT_EQ(site(), L"");
    driver.SetProfileKey(L"TremaxJpSiteNum", 4);
    EXPECT_EQ(site(), L"s=4");
    driver.SetVifKey(L"User Mode Printer Driver Information", L"TremaxJpSiteNum", 3);
    EXPECT_EQ(site(), L"s=3");
    standin::SetMachineText(L"Software\\Wow6432Node\\NORVO\\TREMAX_JP", L"SiteNo", L"2");
    EXPECT_EQ(site(), L"s=2");
    WritePrivateProfileStringW(L"ShopInfo", L"SiteNo", L"1",
                               JoinPath(SpecialFolder(CSIDL_COMMON_APPDATA), L"NORVO\\TREMAXJP.DAT"));
    EXPECT_EQ(site(), L"s=1");
}

// Every user may add to NORVO in the common application-data folder, and the number chooses the address of the shop.
TEST(ShopSite, ASharedFileCountsOnlyWhenTheTrustRuleAdmitsItAndItsFolder)
{
    const auto driver = standin::InstallDriver();
    standin::SetMachineText(L"Software\\Wow6432Node\\NORVO\\TREMAX_JP", L"SiteNo", L"2");
    const CString folder = JoinPath(SpecialFolder(CSIDL_COMMON_APPDATA), L"NORVO");
    const CString file = JoinPath(folder, L"TREMAXJP.DAT");
    ASSERT_TRUE(WritePrivateProfileStringW(L"ShopInfo", L"SiteNo", L"1", file));
    const struct
    {
        const char* name;
        void (*play)(const CString& folder, const CString& file);
        const wchar_t* elevatedSite;
    } cases[] = {
        {"installed", [](const CString&, const CString&) {}, L"s=1"},
        {"the user's file", [](const CString&, const CString& file) { rig::PlayUsersOwn(file); }, L"s=2"},
        {"the user's folder",
         [](const CString& folder, const CString& file) {
             rig::PlayUsersOwn(folder);
             rig::PlayInstalled(file, rig::InstalledAs::AdministratorsOwn, false);
         },
         L"s=2"},
    };
    for (const auto& row : cases) {
        row.play(folder, file);
        for (const bool isElevated : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (isElevated ? ", elevated" : ", not elevated"));
            const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), isElevated);
            EXPECT_EQ(GetSiteNum(driver.printerName, driver.modelId, driver.modelDataFile),
                      isElevated ? row.elevatedSite : L"s=1");
        }
    }
}

TEST(ShopSite, EndsTheBuyingLinkOfAModelThatNamesIt)
{
    const auto driver = standin::InstallDriver();
    driver.SetProfileKey(L"EnableStatUrl", 1);
    driver.SetProfileKey(L"TremaxJpSiteNum", 4);
    rig::ServePrinter(driver);
    // No element of the XML data sets this switch.
    GetApp().XmlData()->commonInfo.CompileSW.shopSiteInLinks = 1;
    GetApp().DestroyPrinterDependInfoManager();

    standin::SetOrderingLink(driver, kOrderLinkValue, standin::kAskUrlService);
    EXPECT_THAT(GetWebLink(GN_CT_BUYINK), rig::HasText(L"Y,71&s=4"));
    standin::SetOrderingLink(driver, kOrderLinkValue, L"https://shop.example/?a");
    EXPECT_TRUE(GetWebLink(GN_CT_BUYINK).EndsWith(L"Y,71"));
    EXPECT_TRUE(GetWebLink(GN_CT_BUYINK, L"CLK=1").EndsWith(L"Y,71&CLK=1&s=4"));
}

TEST(ShopSettings, AreCopiedToTheUserOnce)
{
    using Origin = UserShopSettings::Origin;
    const auto driver = standin::InstallDriver();
    rig::ServePrinter(driver);
    EXPECT_EQ(CheckIniFlagIC_JP(driver.driverName).origin, Origin::Unavailable);

    CRegistry machine(HKEY_LOCAL_MACHINE, L"Software\\NORVO\\" + driver.driverName + L" IC_JP", Mode::Create);
    machine.SetDWORDValue(L"Initialize", 1);
    machine.SetDWORDValue(L"Disable", 7);
    EXPECT_THAT(CheckIniFlagIC_JP(driver.driverName), testing::FieldsAre(Origin::Copied, 1));

    CRegistry user(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey + L"\\IC_JP", Mode::Create);
    EXPECT_EQ(user.QueryDWORDValue(L"Initialize"), 0u);
    EXPECT_EQ(user.QueryDWORDValue(L"Disable"), 7u);
    user.SetDWORDValue(L"EnvCheck", 0);
    EXPECT_THAT(CheckIniFlagIC_JP(driver.driverName), testing::FieldsAre(Origin::Existing, 0));
}

} // namespace
