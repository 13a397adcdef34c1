/*
 * Tests how the support content, an XML file, is found, read and matched to a printer's state. The
 * Content fixture installs a driver, writes the file into the image folder and has a
 * CLoadContentXml read it; the cases then look at the parsed entries or ask for the link that fits
 * a query. Two cases put their own functions in place of system imports, to give the shared file a
 * foreign owner and to note which paths are opened. The last case checks single item conditions
 * without any file.
 */
#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "driverinfo/utility_data.h"
#include "platform/files.h"
#include "status/status_record.h"
#include "support/content_file.h"
#include "support/content_loader.h"
#include "support/installation.h"
#include "support/item_conditions.h"
#include "support/library.h"
#include "support/rig.h"

#include <aclapi.h>
#include <sddl.h>

namespace kelv {
namespace {

using Status = QO_PRINTER_STATUS;

// Builds one support item; the defaults fit any language, nation and region. The link is the
// element's text, which the loader gives back as csUri, so the cases use it as a label that tells
// which item won.
std::string Item(const std::string& link, const std::string& languages = "ALL", const std::string& nations = "ALL",
                 const std::string& region = "ALL")
{
    return "<I Type='Support' LGW='" + languages + "' CNW='" + nations + "' DriverRegion='" + region + "'>" + link +
           "</I>";
}

// Gives each case a fresh driver and a loader that has read nothing yet, so that a case can
// arrange files and ownership before it calls Initialize.
class Content : public testing::Test
{
protected:
    Content()
    {
        rig::ServePrinter(driver);
        GetKelvImageFilePath(driver.driverName);
    }

    // Returns nothing because ASSERT_TRUE needs a void function. A failure here leaves only this
    // helper; the case itself runs on.
    void Write(const std::string& xml) const
    {
        ASSERT_TRUE(WriteFileBytes(JoinPath(GetApp().GetImageFolder(), kContentFileName), AsBytes(xml)));
    }

    // Takes the lists inside the KELV element, such as Error or Other, and adds the two elements
    // around them.
    void Load(const std::string& lists)
    {
        Write("<C><KELV>" + lists + "</KELV></C>");
        ASSERT_TRUE(loader.Initialize(INIT_CONTENT_XML));
    }

    // Must stay before the loader, whose initializer reads the driver's name: members are made in
    // the order of their declaration.
    standin::DriverPackage driver = standin::InstallDriver();
    CLoadContentXml loader{driver.driverName};
};

TEST(ContentLoader, TracesADriverNameThatIsEmptyOrCut)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    // Not empty when the run keeps traces: the library's start is in it then.
    const CString before = rig::TraceLogText();
    const CLoadContentXml forAsmFile;
    // Made without an argument, the loader writes no trace; made with an empty name, as below, it
    // does.
    EXPECT_EQ(rig::TraceLogText(), before);
    const CLoadContentXml withoutName{CString()};
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The driver's name is empty\n"));
    // Of the 300 characters 259 are kept, and the trace shows the name as cut.
    const CLoadContentXml withLongName{CString(L'd', 300)};
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The driver's name is cut to [" + CString(L'd', 259) + L"]\n"));
}

TEST_F(Content, IsReadOnceFromTheDataFolderAsFarAsItMakesSense)
{
    // Without a data folder nothing is downloaded, so nothing is read from the usual one either.
    Write("<C/>");
    // The file written above is still in the usual folder, so the failure comes from the empty
    // folder name alone.
    GetApp().imageFolder.Empty();
    EXPECT_FALSE(loader.Initialize(INIT_CONTENT_XML));

    GetApp().imageFolder = FolderOf(rig::InstalledScratchPath(L"elsewhere\\file")) + L"\\";
    // A file without any XML makes the reading fail and leaves no version behind.
    Write("");
    EXPECT_FALSE(loader.Initialize(INIT_CONTENT_XML));
    EXPECT_FALSE(loader.GetContentVersion());

    // Puts the oddities into one document: two versions, entries without items or without a code,
    // a second Status list, a comment between elements, headers with and without children, and a
    // lower-case "header". The checks below tell what must remain of each.
    Write("<C><ContentInfo><Version>1</Version><Version>2</Version></ContentInfo><KELV>"
          "<Error><ER ErrorCode='01'/><ER ErrorCode='02'><SubHeader m1='5' RID='03' n5='x'><A Type='Video'>a</A>"
          "<Header35>b</Header35></SubHeader><Header06/><header>c</header></ER></Error>"
          "<Status><S StatusCode='01'><I/></S><S><I/></S></Status><Status><S StatusCode='03'><I/></S></Status>"
          "<Other><!-- note --><K StatusCode='01'><I/></K></Other></KELV></C>");
    // The same file fails for a loader without a driver's name and is read by the one that has it.
    EXPECT_FALSE(CLoadContentXml().Initialize(INIT_CONTENT_XML));
    ASSERT_TRUE(loader.Initialize(INIT_CONTENT_XML));
    // The file is replaced by an empty document, yet the second Initialize succeeds and version 2
    // stays: a loader that has read its content does not read it again.
    Write("<C/>");
    ASSERT_TRUE(loader.Initialize(INIT_CONTENT_XML));

    const cContentXmlInfo& info = loader.m_cContentXmlInfo;
    EXPECT_EQ(loader.GetContentVersion(), CString(L"2"));
    // One entry is left of three S elements in two lists.
    EXPECT_EQ(info.clStatus.size(), 1u);
    // Name and code together give just "K", so the StatusCode attribute of an entry under Other is
    // not taken over.
    EXPECT_EQ(info.clOther.at(0).csName + info.clOther.at(0).csCode, L"K");
    // Error 01 has no items and is dropped; error 02 remains.
    ASSERT_EQ(info.clError.size(), 1u);
    std::vector<CString> options;
    for (const cOneOption& o : info.clError[0].clOption)
        options.push_back(
            FormatText(L"%s %s%s%s|%s %s %s", o.csHeader, o.csM1, o.csRID, o.csN5, o.csItem, o.csType, o.csUri));
    // Each child of a header becomes an option of its own that repeats the header's attributes, so
    // SubHeader gives two. Header06 has no child and gives one option without an item. The
    // lower-case "header" is no header but a plain item, hence the empty first field.
    EXPECT_THAT(options, testing::ElementsAre(L"SubHeader 503x|A Video a", L"SubHeader 503x|Header35  b",
                                              L"Header06 |  ", L" |header  c"));
}

// A Content.xml that another user made in the shared folder: the file system names a stranger as its owner.
struct StrangersFile
{
    // The identity of the file to disguise. A case fills it in before it patches GetSecurityInfo.
    static inline BY_HANDLE_FILE_INFORMATION file{};
    static inline decltype(&GetSecurityInfo) former = nullptr; // The installation's owners, as the rig plays them.

    // Compares volume and file index instead of paths, so the file is known by any handle, however
    // it was opened.
    static bool IsIt(HANDLE handle)
    {
        BY_HANDLE_FILE_INFORMATION information{};
        return GetFileInformationByHandle(handle, &information) &&
               information.dwVolumeSerialNumber == file.dwVolumeSerialNumber &&
               information.nFileIndexHigh == file.nFileIndexHigh && information.nFileIndexLow == file.nFileIndexLow;
    }

    // Stands in for GetSecurityInfo. Handles of other files go on to the former function; for the
    // stranger's file it makes a descriptor with a foreign owner and full access for everyone. The
    // group and the audit list are not filled in.
    static DWORD WINAPI SecurityInfo(HANDLE handle, SE_OBJECT_TYPE type, SECURITY_INFORMATION what, PSID* owner,
                                     PSID* group, PACL* list, PACL* audit, PSECURITY_DESCRIPTOR* descriptor)
    {
        if (!IsIt(handle))
            return former(handle, type, what, owner, group, list, audit, descriptor);
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"O:S-1-5-21-1004336348-1177238915-682003330-1002D:(A;;FA;;;WD)", SDDL_REVISION_1, descriptor, nullptr))
            return GetLastError();
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        // Owner and list point into the descriptor, as with the real function, so they last only
        // until the caller frees it.
        if (owner)
            GetSecurityDescriptorOwner(*descriptor, owner, &defaulted);
        if (list)
            GetSecurityDescriptorDacl(*descriptor, &present, list, &defaulted);
        return ERROR_SUCCESS;
    }
};

TEST_F(Content, AUserWhoCannotTrustTheSharedFileReadsTheirOwnCopy)
{
    const CString shared = JoinPath(GetApp().GetImageFolder(), kContentFileName);
    const CString own = UtilityDataFolder(TempFolder(), driver.driverName) + kContentFileName;
    Write("<C><ContentInfo><Version>shared</Version></ContentInfo></C>");
    ASSERT_TRUE(CreateFolders(FolderOf(own)) &&
                WriteFileBytes(own, AsBytes("<C><ContentInfo><Version>own</Version></ContentInfo></C>")));
    {
        // The right to read attributes is enough to learn the file's identity, and the handle is
        // closed before the library opens the file.
        const UniqueHandle file(CreateFileW(shared, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(GetFileInformationByHandle(file.Get(), &StrangersFile::file));
    }
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "GetSecurityInfo",
                                       reinterpret_cast<void*>(&StrangersFile::SecurityInfo));
    ASSERT_TRUE(patch.Former());
    // Must be set before the library is called, since SecurityInfo passes the handles of other
    // files on to it.
    StrangersFile::former = reinterpret_cast<decltype(&GetSecurityInfo)>(patch.Former());
    {
        // Not in an elevated process, even when an elevated program made the copy: the user may still change it.
        const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
        rig::PlayInstalled(JoinPath(TempFolder(), L"NORVO"), rig::InstalledAs::AdministratorsOwn);
        EXPECT_FALSE(CLoadContentXml(driver.driverName).Initialize(INIT_CONTENT_XML));
        rig::PlayUsersOwn(JoinPath(TempFolder(), L"NORVO"));
    }

    // The user's temporary folder serves a process that is not elevated.
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    // The two files differ in their version text, so the version read below proves which of them
    // was used.
    EXPECT_EQ(ContentFilePath(), own);
    ASSERT_TRUE(loader.Initialize(INIT_CONTENT_XML));
    EXPECT_EQ(loader.GetContentVersion(), CString(L"own"));

    // With the user's copy gone only the stranger's file is left. A new loader is needed, because
    // the fixture's one has its content already and would succeed without reading.
    ASSERT_TRUE(DeleteFileW(own));
    EXPECT_FALSE(CLoadContentXml(driver.driverName).Initialize(INIT_CONTENT_XML)) << "the stranger's file is not read";
}

// Global, because the function that replaces CreateFileW is called through a plain pointer and can
// carry no state.
std::vector<CString> g_openedPaths;
decltype(&CreateFileW) g_createFile = nullptr;

HANDLE WINAPI NoteOpenedPath(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                             DWORD flags, HANDLE model)
{
    // Noted before the call, so that an open that fails is in the list too. A null path becomes an
    // empty text, since a string cannot be built from null.
    g_openedPaths.emplace_back(path ? path : L"");
    return g_createFile(path, access, share, security, disposition, flags, model);
}

// The user's other programs may change the user's copy, or put a link in its place that leads an open by path to any
// file or pipe ("Naming Files, Paths, and Namespaces": a path is looked up anew at every open). So in an elevated
// host whose shared file fails its judgement there is no content file: whether it is there, whether it is due for a
// refresh, and the read of its date rest on no copy of the user's.
TEST_F(Content, AnElevatedHostThatCannotTrustTheSharedFileHasNoneAndDecidesNothingByTheUsersCopy)
{
    const CString shared = JoinPath(GetApp().GetImageFolder(), kContentFileName);
    const CString ownFolder = UtilityDataFolder(TempFolder(), driver.driverName);
    Write("<C/>");
    ASSERT_TRUE(CreateFolders(ownFolder) && WriteFileBytes(ownFolder + kContentFileName, AsBytes("<C/>")));
    {
        const UniqueHandle file(CreateFileW(shared, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(GetFileInformationByHandle(file.Get(), &StrangersFile::file));
    }
    // The server was last asked long ago, and the user's copy is new: by its date a refresh would be due.
    driver.SetProfileKey(L"ContentExpiration", 2);
    const SYSTEMTIME longAgo{.wYear = 2000, .wMonth = 1, .wDay = 1};
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER, GetApp().baseInfo.currentUserKey, CRegistry::Mode::Open, KEY_ALL_ACCESS)
                    .SetBinaryValue(L"ContentXML_LastServerAccess", BytesOf(longAgo)));
    rig::EnableTraceLog();
    ReadTraceSwitch();

    const HMODULE self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch owners(self, "GetSecurityInfo", reinterpret_cast<void*>(&StrangersFile::SecurityInfo));
    StrangersFile::former = reinterpret_cast<decltype(&GetSecurityInfo)>(owners.Former());
    const rig::PlayedElevation elevated(self, true);
    // Patched last, after the case has written its own files, so that the opens of the preparation
    // are not in the list.
    const rig::ScopedImportPatch opens(self, "CreateFileW", reinterpret_cast<void*>(&NoteOpenedPath));
    g_createFile = reinterpret_cast<decltype(g_createFile)>(opens.Former());
    // A patch that did not take hold would let the checks below pass without testing anything, so
    // all three are confirmed first.
    ASSERT_TRUE(StrangersFile::former && elevated.IsPlayed() && g_createFile);

    EXPECT_EQ(ContentFilePath(), L"");
    EXPECT_FALSE(IsXmlDownloadAvailable());
    EXPECT_TRUE(CWendraXml::IsXMLDateExpire(CString(driver.modelDataFile))) << "no date says that a refresh is due";
    // No open of any path in the user's folder, whether it succeeded or not, may have been noted.
    EXPECT_THAT(g_openedPaths, testing::Not(testing::Contains(rig::HasText(ownFolder))));
    // Two separate checks, so that the reason which the trace gives between these texts stays
    // open.
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"[" + shared + L"] is "));
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L", and an elevated host takes no copy in its place\n"));
}

TEST_F(Content, AMissingOptionalAttributeIsTracedAndLeavesItsFieldEmpty)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    // Only the first item lacks DriverRegion; the second one, from Item, has every attribute and
    // shows that reading goes on after the gap.
    Load("<Error><ER ErrorCode='01'><I Type='Support' LGW='ALL' CNW='ALL'>a</I></ER>"
         "<ER ErrorCode='02'>" +
         Item("b") + "</ER></Error>");
    const auto& errors = loader.m_cContentXmlInfo.clError;
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].clOption.at(0).csDriverRegion, L"");
    EXPECT_EQ(errors[1].clOption.at(0).csUri, L"b");
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, rig::HasText(L"I has no attribute DriverRegion"));
    // Both items have a Type, so a trace about it would be a false alarm.
    EXPECT_THAT(trace, testing::Not(rig::HasText(L"no attribute Type")));
}

// Gives five items in one entry and asks for the winner by language, nation and region. "anyone"
// and "late" fit equally, and the earlier one wins.
TEST_F(Content, TheBestFitForLanguageNationAndRegionWins)
{
    // The lists test the notation as well: hexadecimal numbers with or without 0x, an empty place
    // between commas, and "all" in any case. The nation "1" is expected to fit 0x5E and 0x7A
    // alike.
    Load("<Other><COMMUNICATIONERROR>" + Item("anyone", "all", "ALL", "All") + Item("late") +
         Item("any region", "0x11,,07", "1", "W,ALL") + Item("any nation", "07", "ALL", "W") +
         Item("exact", "0c,07", "0x5E,54", "W") + "</COMMUNICATIONERROR></Other>");
    const struct
    {
        std::uint32_t language, nation;
        const wchar_t *region, *link;
    } cases[] = {
        {0x07, 0x5E, L"W", L"exact"},      {0x0C, 0x54, L"W", L"exact"},      {0x07, 0x0E, L"W", L"any nation"},
        {0x07, 0x5E, L"w", L"any region"}, {0x11, 0x7A, L"J", L"any region"}, {0x0C, 0x27, L"W", L"anyone"},
    };
    for (const auto& row : cases) {
        const ContentQuery query{row.language, row.nation, row.region, StatusNumber::CommunicationError};
        EXPECT_EQ(loader.GetStaticURImatchedStatus(query), row.link) << row.language << " " << row.nation;
        // Every item has the type Support, so there is no video to give.
        EXPECT_EQ(loader.GetYouTubeURI(query), L"");
    }
}

TEST_F(Content, EntriesAreTriedInTheirOrderOfRank)
{
    // All three lists use the element name ER here; what tells the entries apart is the attribute
    // with the code.
    const auto entry = [](const std::string& attribute, const std::string& items) {
        return "<ER " + attribute + ">" + items + "</ER>";
    };
    // The codes include unusual ones: 'XX' is to fit error 0xFF, '4G' error 0x40 and '0x111'
    // warning 0x11. The item under error 04 hangs on a header's condition, and the one under error
    // 05 has an empty list of nations.
    Load("<Other><COMMUNICATIONERROR>" + Item("keyword") + "</COMMUNICATIONERROR></Other><Error>" +
         entry("ErrorCode='XX'", Item("no code")) + entry("ErrorCode='4G'", Item("error 40")) +
         entry("ErrorCode='04'", "<Header35 m1='1'>" + Item("rear") + "</Header35>") +
         entry("ErrorCode='05'", Item("unsettled", "ALL", "")) + "</Error><Warning>" +
         entry("WarningCode='10,11'", Item("first warning")) + entry("WarningCode='0x111'", Item("last warning")) +
         "</Warning><Status>" + entry("StatusCode='08'", Item("status 08")) +
         entry("StatusCode='04'", Item("status 04")) + entry("StatusCode='00'", Item("never")) + "</Status>");
    const struct
    {
        std::uint8_t status, error;
        Bytes warnings;
        const wchar_t* link;
        // The default keeps the keyword entry out of every row but the first, which names
        // CommunicationError.
        StatusNumber number = StatusNumber::PaperJam;
    } cases[] = {
        {0x00, 0x40, {}, L"keyword", StatusNumber::CommunicationError},
        {0x00, 0x40, {0x10}, L"error 40"},
        {0x00, 0xFF, {}, L"no code"},
        {0x00, 0x41, {}, L""},
        {0x00, 0x04, {0x10}, L""},
        {0x00, 0x05, {0x10}, L"first warning"},
        {0x08, 0x40, {0x10}, L"status 08"},
        {0x04, 0x40, {0x11}, L"last warning"},
        {0x04, 0x40, {0x12}, L"status 04"},
    };
    // By reference, since the row number in the message is the distance from the start of the
    // array.
    for (const auto& row : cases) {
        Status status;
        status.statusCodes = {row.status};
        status.errorCodes = {row.error};
        status.warningCodes = row.warnings;
        EXPECT_EQ(loader.GetStaticURImatchedStatus({.statusNo = row.number, .status = &status}), row.link)
            << "row " << &row - cases;
    }
}

// Runs each item against a status with known values and a small change of its own, always with R1
// as the RID.
TEST(ItemConditions, CompareTheFieldThatTheHeaderNames)
{
    const auto asIs = [](Status&) {};
    const auto twoInks = [](Status& s) {
        s.inkLevelCount = 2;
        s.inks[0].level = ink_level::kNotGenuine;
        s.inks[1].level = ink_level::kNotSet;
    };
    // Makes all five bytes of fatalError count, where the common status below has a length of 1.
    const auto longFatal = [](Status& s) { s.fatalErrorLength = 5; };
    const auto resettable = [](Status& s) { s.boxCounters = {{BoxCounter::kFull, true}}; };
    const struct
    {
        cOneOption item;
        bool holds;
        std::function<void(Status&)> change;
    } cases[] = {
        {{.csHeader = L"Header35", .csM1 = L"5"}, true, asIs},
        {{.csHeader = L"Header35", .csM1 = L"005"}, false, asIs},
        {{.csHeader = L"Header3B", .csM1 = L"C"}, true, asIs},
        {{.csHeader = L"Header06", .csM1 = L"12"}, true, asIs},
        {{.csHeader = L"Header0D", .csM1 = L"01,0A"}, true, asIs},
        {{.csHeader = L"Header25", .csM1 = L"01"}, true, asIs},
        {{.csHeader = L"Header25", .csM1 = L"1"}, false, asIs},
        {{.csHeader = L"Header25", .csM1 = L"010000020A"}, true, longFatal},
        {{.csHeader = L"Header25", .csM1 = L"01"}, false, [](Status& s) { s.fatalErrorLength = 200; }},
        {{.csHeader = L"Header07", .csM1 = L"3"}, true, asIs},
        {{.csHeader = L"Header07", .csM1 = L"3", .csM4 = L"1"}, false, asIs},
        {{.csHeader = L"Header0F", .csM3 = L"XX"}, true, asIs},
        {{.csHeader = L"Header0F", .csM3 = L"67"}, false, twoInks},
        {{.csHeader = L"Header0F", .csM3 = L"67,73", .csRID = L"R1,R2"}, true, twoInks},
        {{.csHeader = L"Header0F", .csM3 = L"73", .csRID = L"R2"}, false, twoInks},
        {{.csHeader = L"Header37", .csM3 = L"XX", .csM5 = L"00"}, true, asIs},
        {{.csHeader = L"Header37", .csM3 = L"XX"}, false, asIs},
        {{.csHeader = L"Header37", .csM3 = L"XX"}, true, resettable},
        {{.csHeader = L"Header37", .csM3 = L"00"}, false, resettable},
        {{.csHeader = L"Header99"}, false, asIs},
    };
    for (const auto& row : cases) {
        Status status;
        // The values that the rows are written for: Header35 is to find the 5, Header3B the C,
        // Header06 the 12 and Header0D the 0A.
        status.paperErrorPlace = 0x05;
        status.error55Detail = 0x0C;
        status.paperPath = 0x12;
        status.boxLevels[0] = 0x0A;
        status.fatalErrorLength = 1;
        status.fatalError = {0x01, 0x00, 0x00, 0x02, 0x0A};
        status.paperMismatch.form = 3;
        status.boxCounters = {{BoxCounter::kNearlyFull, false}, {BoxCounter::kFull, false}};
        // Comes after the common values, so that a row can override them.
        row.change(status);
        EXPECT_EQ(CheckHeaderAndRID(row.item, L"ER", status, L"R1"), row.holds) << "row " << &row - cases;
        // The same items under "WR" must fail in every row, also where they hold under "ER".
        EXPECT_FALSE(CheckHeaderAndRID(row.item, L"WR", status, L"R1"));
    }
}

} // namespace
} // namespace kelv
