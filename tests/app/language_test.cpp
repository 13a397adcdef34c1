#include "app/installed_printer.h"
#include "app/language_control.h"
#include "app/language_files.h"
#include "app/url_service.h"
#include "driverinfo/vif_file.h"
#include "standins/driver/language_module.h"
#include "standins/driver/url_module.h"
#include "standins/spooler/spooler.h"
#include "support/rig.h"

namespace kelv {
namespace {

namespace language = standin::language;
namespace url_service = standin::url_service;

class Language : public testing::Test
{
protected:
    CString PathOf(const wchar_t* file) const { return driver.PathOf(file); }
    bool HasModule() const { return CMultiLangCtrl(names).IsInitialized(); }

    // A language that the profile lists, with its resource module in place.
    void OfferOnly(const wchar_t* section)
    {
        driver.RemoveProfileKey(L"Language", L"English");
        driver.SetProfileKey(L"Language", section, L"07,01");
        driver.SetProfileKey(section, L"ResDll", L"DE.DLL");
        driver.SetProfileKey(section, L"Strings", L"DE.TXT");
        driver.SetFile(L"DE.DLL", "");
    }

    const standin::DriverPackage driver = standin::InstallDriver();
    const PrinterNames names = rig::NamesOf(driver);
};

TEST_F(Language, ProfileSectionIsChosenByLanguageThenByWhatIsInstalled)
{
    driver.SetFile(L"P.INI", "[Language]\r\nfr=0x0C,0x01\r\nen=09,01,more\r\nde=07,01\r\nat=7,3\r\nbare\r\n"
                             "[fr]\r\nResDll=fr\r\n[en]\r\nResDll=en\r\n[de]\r\nResDll=de\r\n[at]\r\nResDll=at\r\n");
    const CString profile = PathOf(L"P.INI");
    for (const wchar_t* file : {L"fr", L"en", L"de", L"at"})
        driver.SetFile(file, "");

    const std::pair<LANGID, const wchar_t*> cases[] = {
        {0x0407, L"de"}, {0x0C07, L"at"}, {0x0807, L"de"}, {0x040C, L"fr"}, {0x0411, L"en"}};
    for (const auto& [id, section] : cases)
        EXPECT_EQ(GetResDllName(profile, id), section) << id;

    const std::pair<const wchar_t*, const wchar_t*> removals[] = {
        {L"de", L"en"}, {L"en", L"fr"}, {L"fr", L"at"}, {L"at", L""}};
    for (const auto& [removed, section] : removals) {
        driver.RemoveFile(removed);
        EXPECT_EQ(GetResDllName(profile, 0x0407), section) << CString(removed);
    }
    ASSERT_TRUE(CreateDirectoryW(PathOf(L"de"), nullptr));
    EXPECT_EQ(GetResDllName(profile, 0x0407), L"") << "a folder is no module";
    EXPECT_EQ(GetResDllName(PathOf(L"MISSING.INI")), L"");
}

// The section "Language" is read into room for 130 characters: an entry that does not end within it takes no part.
TEST_F(Language, TheLanguageSectionIsReadWithinItsRoom)
{
    std::string text = "[Language]\r\nde=0x07,0x01,more\r\nbare\r\n";
    for (int i = 10; i < 20; ++i)
        text += "lang" + std::to_string(i) + "=09,01\r\n"; // Twelve characters and a zero each.
    driver.SetFile(L"P.INI", text);
    const std::vector<LanguageEntry> entries = ReadLanguageSection(PathOf(L"P.INI"));
    ASSERT_EQ(entries.size(), 10u) << "lang18 would end at the 140th character";
    EXPECT_EQ(std::tuple(entries[0].section, entries[0].primary, entries[0].sub), std::tuple(CString(L"de"), 7u, 1u));
    EXPECT_EQ(std::tuple(entries[1].section, entries[1].primary, entries[1].sub), std::tuple(CString(L"bare"), 0u, 0u));
    EXPECT_EQ(entries[9].section, L"lang17");
    EXPECT_THAT(ReadLanguageSection(PathOf(L"MISSING.INI")), testing::IsEmpty());
}

// Both numbers are hexadecimal with or without "0x", as a LANGID's parts are written: 11 is Japanese.
TEST_F(Language, TheLanguageNumbersAreHexadecimal)
{
    driver.SetFile(L"P.INI", "[Language]\r\nja=11,01\r\nes=0A,0x14\r\n");
    const std::vector<LanguageEntry> entries = ReadLanguageSection(PathOf(L"P.INI"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::pair(entries[0].primary, entries[0].sub), std::pair(0x11u, 0x01u));
    EXPECT_EQ(std::pair(entries[1].primary, entries[1].sub), std::pair(0x0Au, 0x14u));
    EXPECT_EQ(ChooseLanguageEntry(entries, MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)), L"ja");
}

// The choice on its own, as the profile's order gives it: the exact language, then the first of the same primary
// language, then the first English one, then the first.
TEST(LanguageChoice, TakesTheBestFitAndTheFirstOfEqualOnes)
{
    const LanguageEntry entries[] = {{L"fr", 0x0C, 0x01}, {L"en", 0x09, 0x01}, {L"uk", 0x09, 0x02},
                                     {L"de", 0x07, 0x01}, {L"at", 0x07, 0x03}, {L"ch", 0x07, 0x03}};
    const std::pair<LANGID, const wchar_t*> cases[] = {
        {0x0C07, L"at"}, {0x0807, L"de"}, {0x0809, L"uk"}, {0x1009, L"en"}, {0x0411, L"en"}};
    for (const auto& [id, section] : cases)
        EXPECT_EQ(ChooseLanguageEntry(entries, id), section) << id;
    EXPECT_EQ(ChooseLanguageEntry(std::span(entries).subspan(3), 0x0411), L"de");
    EXPECT_EQ(ChooseLanguageEntry({}, 0x0407), L"");
}

// The profile's strings file, whatever the language module names.
TEST_F(Language, TheStringsFileOfTheProfileIsFoundWithoutTheModule)
{
    OfferOnly(L"German");
    EXPECT_EQ(GetStringsFileFromProfile(names), PathOf(L"DE.TXT"));
    driver.RemoveProfileKey(L"German", L"Strings");
    EXPECT_EQ(GetStringsFileFromProfile(names), L"");
}

TEST_F(Language, ModuleIsAskedFirstAndProfileWhenItsFileIsMissing)
{
    OfferOnly(L"German");
    driver.RemoveVifKey(kVifCommonSection, L"KELVUIRESModule");
    driver.SetVifKey(kVifUserModeSection, L"KELV3UIRESModuleI", L"OWN.DLL");
    driver.SetVifKey(L"Utility", L"Strings", L"MISSING.TXT");
    EXPECT_EQ(GetResPath(names), PathOf(L"DE.DLL"));
    EXPECT_EQ(GetStringsPath(names), PathOf(L"DE.TXT"));
    ASSERT_TRUE(CreateDirectoryW(PathOf(L"MISSING.TXT"), nullptr));
    EXPECT_EQ(GetStringsPath(names), PathOf(L"DE.TXT")) << "a folder is no answer";

    driver.SetFile(L"OWN.DLL", "");
    EXPECT_EQ(GetResPath(names), PathOf(L"OWN.DLL"));
    EXPECT_EQ(language::OpenSessions(), 0);
    EXPECT_EQ(GetModuleHandleW(language::kModule), nullptr);

    language::CrashOnQuestions();
    EXPECT_EQ(GetResPath(names), PathOf(L"DE.DLL"));
}

TEST_F(Language, ModuleMustBeNamedCompleteAndWilling)
{
    EXPECT_TRUE(HasModule());
    driver.SetVifKey(kVifCommonSection, L"LMWModuleKELV", url_service::kModule);
    EXPECT_FALSE(HasModule()) << "the first key counts, and its module lacks the entry points";
    driver.RemoveVifKey(kVifCommonSection, L"LMWModuleKELV");
    driver.RemoveVifKey(kVifCommonSection, L"LMWModule");
    EXPECT_FALSE(HasModule());
    driver.SetVifKey(kVifUserModeSection, L"LMWModuleI", language::kModule);

    language::RefuseMode(lmw::Mode::Printer);
    EXPECT_TRUE(HasModule());
    language::RefuseMode(lmw::Mode::Driver);
    EXPECT_FALSE(HasModule());
    EXPECT_EQ(CMultiLangCtrl(names).GetRID(), std::nullopt);
}

// Nothing ends a session early yet. The module stays loaded, every question fails afterwards, and the object's end
// ends no session a second time.
TEST_F(Language, ASessionCanBeEndedBeforeTheModuleGoes)
{
    {
        CMultiLangCtrl control(names);
        ASSERT_TRUE(control.IsInitialized());
        ASSERT_EQ(language::OpenSessions(), 1);
        ASSERT_TRUE(control.GetUiResourcePath());
        EXPECT_EQ(control.LMWUnInitialize(), lmw::kOk);
        EXPECT_EQ(language::OpenSessions(), 0);
        EXPECT_NE(GetModuleHandleW(language::kModule), nullptr);
        EXPECT_EQ(control.GetUiResourcePath(), std::nullopt);
        EXPECT_EQ(control.LMWUnInitialize(), lmw::kFailed);
    }
    EXPECT_EQ(language::OpenSessions(), 0);
    EXPECT_EQ(GetModuleHandleW(language::kModule), nullptr);
}

TEST_F(Language, ModuleIsNotLoadedFromTheCurrentDirectory)
{
    driver.RemoveDriverSetting(L"InstallPath");
    ASSERT_TRUE(SetCurrentDirectoryW(driver.folder.c_str()));
    EXPECT_FALSE(HasModule());
}

TEST_F(Language, AnswersGrowTheirBuffersAndTheRidHasADefault)
{
    const CMultiLangCtrl control(names);
    language::SetRid(L"12345");
    language::SetRegion(L"EU");
    language::SetUrl(L"software\\NORVO", L"INK_MailURL", L"https://shop.example/");
    EXPECT_EQ(control.GetRID(), L"12345");
    EXPECT_EQ(control.GetREGION(), L"EU");
    EXPECT_EQ(control.GetUrl(L"software\\NORVO", L"INK_MailURL"), L"https://shop.example/");
    EXPECT_EQ(control.GetUrl(L"software\\NORVO", L"INK_PadURL"), std::nullopt);
    for (const int length : {259, 260}) {
        const CString url = L"https://" + CString(std::wstring(length - 8, L'a').c_str());
        language::SetUrl(L"software\\NORVO", L"INK_MailURL", url);
        EXPECT_EQ(control.GetUrl(L"software\\NORVO", L"INK_MailURL"),
                  length < MAX_PATH ? std::optional(url) : std::nullopt)
            << length;
    }

    language::SetRid({});
    EXPECT_EQ(control.GetRID(), L"03");
    driver.SetProfileKey(L"DefaultRID", L"407");
    EXPECT_EQ(control.GetRID(), L"40");
}

TEST_F(Language, HelpFilesFallBackDifferently)
{
    const CString profile = driver.modelDataFile;
    OfferOnly(L"German");
    standin::spooler::InstallDriver({.name = driver.driverName,
                                     .driverPath = driver.PathOf(L"K_DRIVER.DLL"),
                                     .dataFile = driver.vifFile,
                                     .helpFile = PathOf(L"OWN.HLP").GetString()});
    EXPECT_EQ(GetHelpFilePath(names, {}), PathOf(L"OWN.HLP"));
    EXPECT_EQ(GetHelpFilePath(names, profile), PathOf(L"OWN.HLP"));
    EXPECT_EQ(GetCsicHelpFilePath(names, profile), L"");

    driver.SetProfileKey(L"German", L"VifHelpFile", L"Manual");
    driver.SetProfileKey(L"German", L"VifCsicHelp", L"Chips");
    driver.SetVifKey(kVifUserModeSection, L"Manual", L"MANUAL.CHM");
    driver.SetVifKey(kVifCommonSection, L"Chips", L"CHIPS.CHM");
    EXPECT_EQ(GetCsicHelpFilePath(names, profile), PathOf(L"CHIPS.CHM"));

    language::CrashOnQuestions();
    EXPECT_EQ(GetHelpFilePath(names, profile), PathOf(L"MANUAL.CHM"));
    EXPECT_EQ(GetCsicHelpFilePath(names, profile), L"");
    driver.RemoveFile(language::kModule);
    EXPECT_EQ(GetCsicHelpFilePath(names, profile), PathOf(L"CHIPS.CHM"));
}

using UrlService = Language;

TEST_F(UrlService, NewModuleGetsThePrinterAndOldOneTheModel)
{
    const CGoNorvoUrl service(driver.printerName);
    EXPECT_EQ(service.VifPath(), driver.vifFile.c_str());
    EXPECT_EQ(service.GetGoNorvoUrl2(L"x", 3), L"https://support.norvo.example/go?kind=3&printer=Norvo+Jet+400&more=x");
    EXPECT_EQ(url_service::Freed(), 1);
    EXPECT_EQ(GetModuleHandleW(url_service::kModule), nullptr);

    driver.InstallFile(url_service::kOldModule, url_service::kModule);
    EXPECT_EQ(service.GetGoNorvoUrl2(nullptr, 1), L"https://support.norvo.example/go?kind=1&model=Jet+400");
    driver.InstallFile(L"language_module.dll", url_service::kModule);
    EXPECT_EQ(service.GetGoNorvoUrl2(nullptr, 1), std::nullopt);
    driver.RemoveFile(url_service::kModule);
    EXPECT_EQ(service.GetGoNorvoUrl2(nullptr, 1), std::nullopt);
}

TEST_F(UrlService, AHostsBufferIsFilledOnlyWhenAllFits)
{
    using enum CGoNorvoUrl::CopyResult;
    const CGoNorvoUrl service(driver.printerName);
    url_service::SetAnswer(L"abc");
    wchar_t buffer[4] = L"-";
    int bytes = 7;
    EXPECT_EQ(service.GetGoNorvoUrl(buffer, nullptr, 0, bytes), TooSmall);
    EXPECT_EQ(bytes, 8);
    EXPECT_STREQ(buffer, L"-");
    EXPECT_EQ(service.GetGoNorvoUrl(buffer, nullptr, 0, bytes), Copied);
    EXPECT_STREQ(buffer, L"abc");

    EXPECT_EQ(CGoNorvoUrl(L"No such printer").GetGoNorvoUrl(buffer, nullptr, 0, bytes), Failed);
    url_service::SetAnswer({});
    EXPECT_EQ(service.GetGoNorvoUrl(buffer, nullptr, 0, bytes), Failed);
}

TEST_F(UrlService, AnObjectMadeWithoutAPrinterLearnsOneLater)
{
    CGoNorvoUrl service;
    EXPECT_EQ(std::pair(service.GetModelName(), service.VifPath()), std::pair(CString(), CString()));
    EXPECT_EQ(service.GetGoNorvoUrl2(nullptr, 1), std::nullopt);
    service.SetPrinterName(driver.printerName);
    EXPECT_EQ(std::pair(service.GetModelName(), service.VifPath()),
              std::pair(CString(L"Jet 400"), CString(driver.vifFile.c_str())));
    EXPECT_EQ(service.GetGoNorvoUrl2(nullptr, 1), L"https://support.norvo.example/go?kind=1&printer=Norvo+Jet+400");
    service.SetPrinterName(L"No such printer");
    EXPECT_EQ(service.GetModelName(), L"") << "nothing of the former printer stays";
    EXPECT_EQ(service.GetGoNorvoUrl2(nullptr, 1), std::nullopt);
}

TEST_F(UrlService, ModelNameFallsBackToTheDeviceName)
{
    driver.RemoveVifKey(kVifCommonSection, L"ModelName");
    EXPECT_EQ(CGoNorvoUrl(driver.printerName).GetGoNorvoUrl2(nullptr, 0), std::nullopt);
    driver.SetVifKey(driver.driverName, L"DeviceName", L"Device");
    EXPECT_EQ(CGoNorvoUrl(driver.printerName).GetModelName(), L"Device");
}

} // namespace
} // namespace kelv
