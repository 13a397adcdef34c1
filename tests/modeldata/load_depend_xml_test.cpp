#include "driver_files.h"

#include "common/trace_log.h"
#include "modeldata/xml_node.h"
#include "platform/com.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "support/installation.h"
#include "support/library.h"

#include <chrono>
#include <thread>

namespace kelv {
namespace {

using namespace rig;

std::string ModelOfYear(int year)
{
    return Element("UtilityBaseParam", Element("CommonInfo", Element("ModelYear", std::to_string(year))));
}

const std::string kInks = "<InkInfo><Inks RID='03'><ICLogo>NORVO</ICLogo></Inks></InkInfo>";

TEST(LoadDependXml, EachLevelReadsOnlyTheFilesThatItAdds)
{
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    WriteDriverXml(L"InkInfo.xml", kInks);
    WriteDriverXml(L"ErrorInfo.xml", "<ErrorInfo/>");
    CLoadDependXml data(kXmlDriver);

    EXPECT_FALSE(data.Initialize(XmlInitLevel{3}));
    EXPECT_TRUE(data.Initialize(READ_XML_NON_UI));
    EXPECT_FALSE(data.inkInfo.m_bInitialized);

    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(21));
    EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));
    EXPECT_FALSE(data.errorInfo.m_bInitialized);
    EXPECT_TRUE(data.Initialize(READ_XML_NON_UI));
    EXPECT_TRUE(data.Initialize(READ_XML_UI_DISP));
    EXPECT_TRUE(data.Initialize(READ_XML_UI_DISP));

    EXPECT_TRUE(data.errorInfo.m_bInitialized);
    EXPECT_EQ(data.commonInfo.ModelYear, 20);
    EXPECT_EQ(data.inkInfo.clInkInfo.size(), 1U);
}

TEST(LoadDependXml, EachFileComesFromTheFirstFolderWhereItLoads)
{
    // The user's temporary folder serves a process that is not elevated: an elevated one trusts none of it.
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(21), XmlFolder::Temp);
    WriteDriverXml(L"InkInfo.xml", kInks, XmlFolder::Temp);

    for (const char* broken : {"", "<InkInfo><Inks RID='1'><ICLo", "<InkInfo><Inks></InkInfo></Inks>"}) {
        SCOPED_TRACE(broken);
        WriteDriverXml(L"InkInfo.xml", broken);
        CLoadDependXml data(kXmlDriver);
        EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));
        EXPECT_EQ(data.commonInfo.ModelYear, 20);
        ASSERT_EQ(data.inkInfo.clInkInfo.size(), 1U);
        EXPECT_EQ(data.inkInfo.clInkInfo[0].RID, L"03");
    }
}

// The three files, in the order of loading, each with a mark that tells which copy was read.
struct DriverFile
{
    const wchar_t* name;
    std::string (*text)(const std::string& mark);
    CString (*readMark)(const CLoadDependXml& data);
    bool (*loaded)(const CLoadDependXml& data);
};

const DriverFile kDriverFiles[] = {
    {L"ErrorInfo.xml",
     [](const std::string& mark) {
         return "<ErrorInfo><Status><E StatusCode='" + mark +
                "'><O><TextAKey>T</TextAKey></O></E></Status></ErrorInfo>";
     },
     [](const CLoadDependXml& data) {
         return data.errorInfo.clStatus.empty() ? CString() : data.errorInfo.clStatus[0].csStatusCode;
     },
     [](const CLoadDependXml& data) { return data.errorInfo.m_bInitialized; }},
    {L"InkInfo.xml",
     [](const std::string& mark) { return "<InkInfo><Inks RID='" + mark + "'><ICLogo/></Inks></InkInfo>"; },
     [](const CLoadDependXml& data) {
         return data.inkInfo.clInkInfo.empty() ? CString() : data.inkInfo.clInkInfo[0].RID;
     },
     [](const CLoadDependXml& data) { return data.inkInfo.m_bInitialized; }},
    {L"CommonInfo.xml", [](const std::string& mark) { return ModelOfYear(std::stoi(mark)); },
     [](const CLoadDependXml& data) {
         return data.commonInfo.ModelYear ? CString(std::to_wstring(data.commonInfo.ModelYear).c_str()) : CString();
     },
     [](const CLoadDependXml& data) { return data.commonInfo.m_bInitialized; }},
};

TEST(LoadDependXml, ABrokenFileIsTakenFromTheSecondFolderOrFailsTheCall)
{
    // The user's temporary folder serves a process that is not elevated: an elevated one trusts none of it.
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    for (const DriverFile& broken : kDriverFiles) {
        for (const char* text : {"", "<ErrorInfo><Status><E StatusCode='1'><O><Text", "<a><b></a></b>"}) {
            SCOPED_TRACE(CString(broken.name));
            SCOPED_TRACE(text);
            for (const DriverFile& file : kDriverFiles) {
                WriteDriverXml(file.name, &file == &broken ? text : file.text("1"));
                WriteDriverXml(file.name, file.text("2"), XmlFolder::Temp);
            }
            CLoadDependXml fallen(kXmlDriver);
            EXPECT_TRUE(fallen.Initialize(READ_XML_UI_DISP));
            for (const DriverFile& file : kDriverFiles)
                EXPECT_EQ(file.readMark(fallen), CString(&file == &broken ? L"2" : L"1")) << CString(file.name);

            // A file before the broken one loads but is not read; those after it are not tried.
            WriteDriverXml(broken.name, text, XmlFolder::Temp);
            CLoadDependXml failed(kXmlDriver);
            EXPECT_FALSE(failed.Initialize(READ_XML_UI_DISP));
            bool before = true;
            for (const DriverFile& file : kDriverFiles) {
                before = before && &file != &broken;
                EXPECT_EQ(file.loaded(failed), before) << CString(file.name);
                EXPECT_EQ(file.readMark(failed), CString()) << CString(file.name);
            }
        }
    }
}

// The user's unelevated programs can write the user's temporary folder, and an elevated process's user is theirs. What
// an elevated program made there is the administrators' ("Security Descriptors for New Objects": the owner is the
// token's default owner), yet the list that it takes from the folder lets the user change it, and the user can move it
// into place: so whoever owns them, the files there are not an elevated process's to read.
TEST(LoadDependXml, AnElevatedProcessTakesNoFileFromTheUsersTemporaryFolder)
{
    EnableTraceLog();
    ReadTraceSwitch();
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    WriteDriverXml(L"InkInfo.xml", "<InkInfo><Inks RID='1'><ICLo");
    const CString temporary = WriteDriverXml(L"InkInfo.xml", kInks, XmlFolder::Temp);
    for (const bool isMadeElevated : {false, true}) {
        if (isMadeElevated)
            PlayInstalled(JoinPath(TempFolder(), L"NORVO"), InstalledAs::AdministratorsOwn);
        for (const bool isElevated : {true, false}) {
            SCOPED_TRACE(isElevated ? "elevated" : "not elevated");
            SCOPED_TRACE(isMadeElevated ? "made by an elevated program" : "the user's own");
            const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), isElevated);
            CLoadDependXml data(kXmlDriver);
            EXPECT_EQ(data.Initialize(READ_XML_INK_INFO), !isElevated);
            EXPECT_EQ(data.inkInfo.clInkInfo.size(), isElevated ? 0U : 1U);
        }
    }
    PlayUsersOwn(JoinPath(TempFolder(), L"NORVO"));
    EXPECT_THAT(TraceLogText(), HasText(L"No second folder in an elevated process"));
}

// Another user who makes the file just after the loader found it missing: each open of its path is counted.
struct RacedFile
{
    static inline CString path;
    static inline std::string planted;
    static inline int opens = 0;
    static inline decltype(&CreateFileW) open = nullptr;

    static HANDLE WINAPI Open(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                              DWORD disposition, DWORD flags, HANDLE model)
    {
        const HANDLE file = open(name, access, share, security, disposition, flags, model);
        if (_wcsicmp(name, path) != 0)
            return file;
        if (++opens == 1 && file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            const UniqueHandle plant(open(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
            EXPECT_TRUE(plant && WriteAllBytes(plant.Get(), AsBytes(planted)));
            SetLastError(error);
        }
        return file;
    }
};

TEST(LoadDependXml, AFileMissingWhenItIsOpenedIsNotOpenedAgain)
{
    // The user's temporary folder serves a process that is not elevated: an elevated one trusts none of it.
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    const DriverFile& raced = kDriverFiles[1];
    for (const DriverFile& file : kDriverFiles) {
        WriteDriverXml(file.name, file.text("2"), XmlFolder::Temp);
        if (&file != &raced)
            WriteDriverXml(file.name, file.text("1"));
    }
    RacedFile::path =
        JoinPath(SpecialFolder(CSIDL_COMMON_APPDATA), CString(L"NORVO\\") + kXmlDriver + L"\\UT\\" + raced.name);
    RacedFile::planted = raced.text("3");
    RacedFile::open = CreateFileW;
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "CreateFileW",
                                       reinterpret_cast<void*>(RacedFile::Open));
    ASSERT_TRUE(patch.Former());

    CLoadDependXml data(kXmlDriver);
    EXPECT_TRUE(data.Initialize(READ_XML_UI_DISP));
    EXPECT_EQ(RacedFile::opens, 1);
    EXPECT_TRUE(FileExists(RacedFile::path));
    for (const DriverFile& file : kDriverFiles)
        EXPECT_EQ(file.readMark(data), CString(&file == &raced ? L"2" : L"1")) << CString(file.name);
}

TEST(LoadDependXml, AMissingFileSpoilsItsLevelForGood)
{
    EnableTraceLog();
    ReadTraceSwitch();
    WriteDriverXml(L"ErrorInfo.xml", "<ErrorInfo/>");
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    CLoadDependXml data(kXmlDriver);

    EXPECT_FALSE(data.Initialize(READ_XML_UI_DISP));
    WriteDriverXml(L"InkInfo.xml", kInks);
    EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));

    EXPECT_TRUE(data.errorInfo.m_bInitialized);
    EXPECT_FALSE(data.inkInfo.m_bInitialized);
    EXPECT_FALSE(data.commonInfo.m_bInitialized);
    EXPECT_THAT(TraceLogText(), testing::AllOf(HasText(L"cDependUTMInfo::LoadInfoFile() Error 2nd"),
                                               HasText(L"Initialize() Already READ_XML_UI_DISP Initialized")));
}

TEST(LoadDependXml, AFileWithoutItsTopElementDoesNotKeepTheOthersFromBeingRead)
{
    WriteDriverXml(L"CommonInfo.xml", "<Other/>");
    WriteDriverXml(L"InkInfo.xml", "<Wrapped>" + kInks + "<InkInfo/></Wrapped>");
    EXPECT_FALSE(CLoadDependXml(kXmlDriver).Initialize(READ_XML_NON_UI));

    CLoadDependXml data(kXmlDriver);
    EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));
    EXPECT_TRUE(data.commonInfo.m_bInitialized);
    EXPECT_EQ(data.GetHeadResolution(), 360.0);
    EXPECT_EQ(data.inkInfo.clInkInfo.size(), 1U);
}

TEST(LoadDependXml, WithoutADriverNameNothingIsRead)
{
    const CString nameless = SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\UT";
    CreateFolders(nameless);
    ASSERT_TRUE(CopyFileW(WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20)), nameless + L"\\CommonInfo.xml", FALSE));
    EXPECT_FALSE(CLoadDependXml(L"").Initialize(READ_XML_NON_UI));
}

TEST(LoadDependXml, ConcurrentCallersAllSeeTheDataAndKeepTheirApartments)
{
    WriteDriverXml(L"CommonInfo.xml", ModelOfYear(20));
    WriteDriverXml(L"InkInfo.xml", kInks);
    CLoadDependXml data(kXmlDriver);

    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([&] {
            ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
            EXPECT_TRUE(data.Initialize(READ_XML_INK_INFO));
            EXPECT_EQ(data.inkInfo.clInkInfo.size(), 1U);
            EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        });
    }
    for (std::thread& caller : callers)
        caller.join();
}

// This bites only on Windows: Wine's parser leaves the entity out whatever it is told.
TEST(XmlDocument, DoesNotReadExternalEntities)
{
    CString secret = WriteDriverXml(L"secret.txt", "1234");
    secret.Replace(L'\\', L'/');
    secret.Replace(L" ", L"%20");
    const CString path = WriteDriverXml(L"CommonInfo.xml", "<!DOCTYPE a [<!ENTITY x SYSTEM 'file:///" +
                                                               ToNarrow(secret, CP_UTF8) + "'>]><a>&x;</a>");

    const ComApartment apartment;
    auto document = XmlDocument::Create();
    ASSERT_TRUE(document);
    // Refusing the file is as good as leaving the entity empty.
    const CString text = document->LoadInfoFile(path) ? document->Root()->Text() : CString();
    EXPECT_EQ(text, L"");
}

// With its byte order mark.
std::string Utf32(std::string_view ascii, bool bigEndian)
{
    std::string bytes = bigEndian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
    for (const char letter : ascii) {
        std::string unit(4, '\0');
        unit[bigEndian ? 3 : 0] = letter;
        bytes += unit;
    }
    return bytes;
}

TEST(XmlDocument, RefusesAnyDocumentTypeDeclaration)
{
    constexpr std::string_view kDeclaring =
        "<?xml version='1.0' encoding='UTF-32'?>\n<!DOCTYPE a [<!ENTITY x 'ha'>]><a>&x;</a>";
    const CString wide = L"\xFEFF<?xml version='1.0' encoding='UTF-16'?>\n<!DOCTYPE a [<!ENTITY x 'ha'>]><a>&x;</a>";
    const ByteSpan wideBytes = Utf16Bytes(wide);
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8", "<!DOCTYPE a [<!ENTITY x 'ha'><!ENTITY y '&x;&x;&x;&x;'>]><a>&y;</a>"},
        {"UTF-16", std::string(reinterpret_cast<const char*>(wideBytes.data()), wideBytes.size())},
        {"UTF-32", Utf32(kDeclaring, false)},
        {"UTF-32, big end first", Utf32(kDeclaring, true)},
    };
    const ComApartment apartment;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        auto document = XmlDocument::Create();
        ASSERT_TRUE(document);
        // Wine's parser reads no UTF-32 at all: there only the scan shows the refusal.
        EXPECT_TRUE(DeclaresDocumentType(AsBytes(row.bytes)));
        EXPECT_FALSE(document->LoadInfoFile(WriteDriverXml(L"CommonInfo.xml", row.bytes)));
    }

    const std::string undeclared = "<a>DOCTYPE &amp; <![CDATA[<]]>!</a>";
    EXPECT_FALSE(DeclaresDocumentType(AsBytes(undeclared)));
    EXPECT_FALSE(DeclaresDocumentType(AsBytes(Utf32(undeclared, true))));
    auto document = XmlDocument::Create();
    ASSERT_TRUE(document->LoadInfoFile(WriteDriverXml(L"CommonInfo.xml", undeclared)));
    EXPECT_EQ(document->Root()->Text(), L"DOCTYPE & <!");
}

// The fastest of three rounds of each load, in clock ticks. The rounds of the two alternate, so that a change in the
// machine's load meets both alike.
template <typename Smaller, typename Larger>
std::pair<long long, long long> FastestLoads(Smaller smaller, Larger larger)
{
    auto fastest = std::pair(std::chrono::steady_clock::duration::max(), std::chrono::steady_clock::duration::max());
    const auto time = [](auto& load, std::chrono::steady_clock::duration& best) {
        const auto start = std::chrono::steady_clock::now();
        load();
        best = std::min(best, std::chrono::steady_clock::now() - start);
    };
    for (int run = 0; run < 3; ++run) {
        time(smaller, fastest.first);
        time(larger, fastest.second);
    }
    return {fastest.first.count(), fastest.second.count()};
}

// These ratios are kept on a loaded machine: each side is the fastest of three alternating rounds, so a busy machine
// would have to slow every round of the larger load alone five-fold to fail a linear walk, while a quadratic one
// misses the bound by over three times (over one and a half for the ink sets).
TEST(LoadDependXml, TimeGrowsInStepWithTheRows)
{
    const auto loadOf = [](int count) {
        std::string rows;
        for (int i = 0; i < count; ++i)
            rows += "<Row><iSlotNum>1</iSlotNum></Row>";
        const auto sections = Element("DisplayCondition", Element("Win", Element("m_InkCartTable", rows)));
        return [sections, count] {
            EXPECT_EQ(LoadedXml(sections).data.GetSpecTable76C().size(), static_cast<std::size_t>(count));
        };
    };
    // Sixteen times the rows would take 256 times as long if the walk were quadratic.
    const auto [fewer, more] = FastestLoads(loadOf(2000), loadOf(32000));
    EXPECT_LT(more, 80 * fewer);
}

TEST(LoadDependXml, TimeGrowsInStepWithTheInkSets)
{
    const auto loadOf = [](int count) {
        const std::string set = Element("S",
                                        "<IC><A Number='1'><Code>N401</Code></A></IC><RecommendedInkSet><R Number='1'>"
                                        "<CartrigeCode><C Number='1'>N401</C></CartrigeCode>"
                                        "<ColorName><C Number='1'>BK</C></ColorName></R></RecommendedInkSet>",
                                        "RID='03'");
        std::string sets;
        for (int i = 0; i < count; ++i)
            sets += set;
        return [sets, count] {
            EXPECT_EQ(LoadedXml("", sets).data.inkInfo.clInkInfo.size(), static_cast<std::size_t>(count));
        };
    };
    const auto [fewer, more] = FastestLoads(loadOf(1000), loadOf(8000));
    EXPECT_LT(more, 40 * fewer);
}

} // namespace
} // namespace kelv
