#include "driverinfo/vif_registry.h"

#include "driverinfo/dat_text_file.h"
#include "platform/handles.h"
#include "standins/driver/driver_package.h"

#include "support/rig.h"

namespace kelv {
namespace {

using namespace std::string_literals;

const std::string kHead =
    "[install]\r\nREGPATH = K, \"HKEY_LOCAL_MACHINE\\Key\" ; a comment\r\nREGENTER=K,\"any\",1\r\n";

class VifRegistry : public testing::Test
{
protected:
    bool Load(const std::string& file)
    {
        driver.SetFile(L"K_MODELS.DAT", file);
        return image.Load(driver.printerName.c_str());
    }

    const standin::DriverPackage driver = standin::InstallDriver();
    CVifRegistry image;
};

TEST_F(VifRegistry, ReadsNumbersConditionsAndRepetitions)
{
    const std::pair<std::string, int> cases[] = {
        {R"(regenter = k , "V" , 0X10)", 16},
        {R"(REGENTER=K,"v",-12abc)", -12},
        {R"(REGENTER=K,"v",0xFFFFFFFF)", INT_MAX},
        {R"(REGENTER=K,"v",4294967295)", INT_MAX},
        {R"(REGENTER=K,"v",-4294967295)", INT_MIN},
        {R"(REGENTER=K,"v",letters)", 0},
        {R"(REGENTER=K,"v","7")", -1},
        {R"(REGENTER=K,v,7)", -1},
        {R"(REGENTER=K,"v",)", -1},
        {R"(REGENTER=Other,"v",7)", -1},
        {R"(REGENTER=K,"v",7,BUILD32)", -1},
        {R"(REGENTER=K,"v",7,BUILD32, all)", 7},
        {R"(REGENTER=K,"v",7,BUILD32,,ALL)", -1},
        {R"(REGENTER=K,"v",7,,BUILD32)", 7},
        {R"(REGENTER=K,"v",7,Win9x)", 7},
        {"[Next]\nREGENTER=K,\"v\",7", -1},
        {"; ends at a zero\0REGENTER=K,\"v\",7"s, 7},
        {"REGENTER=K,\"v\",1\nREGENTER=K,\"v\",2", 2},
        {"REGENTER=K,\"v\",1\nREGENTER=K,\"V\",2", 1},
        {"REGENTER=K,\"v\",1\nREGENTER=K,\"w\",0\nREGENTER=K,\"v\",2", 1},
        {"REGPATH=Second,\"HKEY_LOCAL_MACHINE\\Key\"\nREGENTER=Second,\"v\",7", -1},
    };
    for (const auto& [lines, number] : cases) {
        ASSERT_TRUE(Load(kHead + lines)) << lines;
        EXPECT_EQ(image.QueryInt(L"KEY", L"v"), number) << lines;
    }
    EXPECT_EQ(image.QueryInt(L"Key\\", L"any"), -1);
}

TEST_F(VifRegistry, ReadsTextsAndPathMacros)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::pair<std::string, std::wstring> cases[] = {
        {R"("a, b",ALL)", L"a, b"},
        {R"( "a, b")", L""},
        {R"("a;b")", L""},
        {R"("say ""x""")", L"say \"x\""},
        {"7", L""},
        {"DriverDir", driver.folder},
        {R"(ignored DRIVERDIR+" \a.dll ")", driver.folder + L"\\a.dll"},
        {R"(SYSTEMDIR+"\a.dll")", system + L"\\a.dll"s},
        {R"(DriverDir+"\a.dll")", L""},
        {R"(DRIVERDIR+\a.dll)", L""},
        {R"(DRIVERDIR "\a.dll")", L""},
    };
    for (const auto& [data, text] : cases) {
        ASSERT_TRUE(Load(kHead + "REGENTER=K,\"v\"," + data)) << data;
        EXPECT_EQ(image.QueryString(L"Key", L"v").GetString(), text) << data;
    }
}

TEST_F(VifRegistry, AFailedLoadLeavesNothingOfTheOldImage)
{
    for (const std::string& file :
         {""s, "\xFF\xFE\0\"[,=\x80"s, "[ Install]" + kHead.substr(9), kHead.substr(0, kHead.size() - 5),
          "[Install]\nREGPATH=K,\"hkey_local_machine\\Key\"\nREGENTER=K,\"any\",1"s}) {
        ASSERT_TRUE(Load(kHead));
        EXPECT_FALSE(Load(file)) << file;
        EXPECT_EQ(image.QueryInt(L"Key", L"any"), -1);
    }
}

TEST_F(VifRegistry, DoesNotReadAFileThatIsOpenForWriting)
{
    ASSERT_TRUE(Load(kHead));
    const UniqueHandle writer(CreateFileW(driver.PathOf(L"K_MODELS.DAT").c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(image.Load(driver.printerName.c_str()));
}

TEST_F(VifRegistry, ReloadsOnlyTheValues)
{
    ASSERT_TRUE(Load(kHead));
    driver.SetFile(L"other.dat", "[Install]\nREGENTER=K,\"v\",7");
    CDatTextFile file;
    ASSERT_TRUE(file.Load(ReadFileBytes(driver.PathOf(L"other.dat")).value()));

    EXPECT_FALSE(image.LoadEntriesForDriverName(L"Unknown", file));
    EXPECT_TRUE(image.LoadEntries(driver.printerName.c_str(), file));
    EXPECT_EQ(image.QueryInt(L"Key", L"v"), 7);
    EXPECT_EQ(image.QueryInt(L"Key", L"any"), -1);
}

TEST(DatTextFile, AQuoteThatIsNeverClosedMakesAnEmptyField)
{
    EXPECT_STREQ(CDatTextFile::GetField(L"a,\"b,c", 1).GetString(), L"");
    EXPECT_STREQ(CDatTextFile::GetField(L"a,\"b,c", 2).GetString(), L"b");
    EXPECT_STREQ(CDatTextFile::Unquote(L"\"").GetString(), L"");
}

} // namespace
} // namespace kelv
