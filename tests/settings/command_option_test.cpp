#include "settings/command_option.h"

#include "common/registry.h"
#include "common/temp_file.h"
#include "common/trace_log.h"
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/private_folder.h"
#include "printer/target_key.h"
#include "standins/driver/driver_package.h"
#include "standins/programs/programs.h"
#include "support/child_process.h"
#include "support/installation.h"
#include "support/library.h"
#include "support/rig.h"

#include <optional>

namespace kelv {
namespace {

namespace programs = standin::programs;

CString PathOf(const CCommandOption& options)
{
    return TempFolder() + options.TempFileName();
}

CString Naming(const CString& file)
{
    return L"/FU \"" + file + L'"';
}

CString WriteScratch(const wchar_t* name, const CString& text)
{
    const CString path = rig::ScratchPath(name);
    WriteFileBytes(path, Utf16Bytes(text));
    return path;
}

TEST(CommandOption, WritesEveryOptionInOrderAndReadsItBack)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    const CString lines =
        CString(LR"(/P10 "a "b" /R c"|/D "d/S"|/O "o"|/M "m"|/J "j"|/JI "ji"|/S|/R|/E|/U|/C|/QOM "q"|/I|)"
                LR"(/HWND "-123456"|/SPL|/DP|/A|/T "t"|/L "l"|/N "n"|/IC "ic"|/CN "cn"|/WPB "w"|/ASMRT|/MA|/WA|)"
                LR"(/TC "tc"|/PPOP|/X "x"|/PS "ps"|/BSR|/RP "rp"|/TD|/PN|/PNQ|/PNW|/PJN|/IEPN|/PND|/PR|/MON|)");
    CString text = lines;
    text.Replace(L'|', L'\n');
    CCommandOption written(text);
    ASSERT_EQ(written.printerName, LR"(a "b" /R c)");

    ASSERT_TRUE(written.CreateOptionFile());
    EXPECT_TRUE(written.TempFileName().StartsWith(L"K_R"));
    EXPECT_THAT(ReadFileBytes(PathOf(written)), testing::Optional(testing::ElementsAreArray(Utf16Bytes(text))));

    written.optionFile = written.TempFileName();
    CCommandOption byLines;
    byLines.optionFile = written.optionFile;
    EXPECT_TRUE(byLines.ReadOptionFileLines());
    EXPECT_TRUE(byLines == written);
    EXPECT_TRUE(CCommandOption(Naming(written.TempFileName())) == written);
    EXPECT_FALSE(FileExists(PathOf(written)));
}

TEST(CommandOption, LeavesNoFileWithAValueThatALineCannotHold)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    CCommandOption options;
    ASSERT_TRUE(options.CreateOptionFile());
    EXPECT_EQ(ReadFileBytes(PathOf(options)), Bytes());
    EXPECT_TRUE(DeleteTempFileByName(options.TempFileName()));
    EXPECT_FALSE(DeleteTempFileByName(options.TempFileName()));

    EXPECT_TRUE(options.CreateOptionFileFor(CString(L'x', 259), L"port", L"model"));
    EXPECT_EQ(CCommandOption(Naming(options.TempFileName())).printerName, CString(L'x', 259));
    for (const CString& printer : {CString(L'x', 260), CString(L"name\n/R")}) {
        EXPECT_FALSE(options.CreateOptionFileFor(printer, L"port", L"model"));
        EXPECT_FALSE(FileExists(PathOf(options)));
    }
}

TEST(CommandOption, ReadsTheOptionsThatHaveRules)
{
    for (const wchar_t* text : {L"/BSR", L"/BSR \"0\"", L"/bsr \"3601\""})
        EXPECT_TRUE(CCommandOption(text).BSR && !CCommandOption(text).hasBsrNumber) << CString(text);
    const CCommandOption timed(L"/BSR \"600\"");
    EXPECT_TRUE(timed.hasBsrNumber && !timed.BSR && timed.bsrValue == L"600");

    EXPECT_EQ(CCommandOption(L"/ef \"hkcu\"").entryHive, EntryHive::CurrentUser);
    EXPECT_EQ(CCommandOption(L"/EF \"HKLM\" /EF \"HKCR\"").entryHive, EntryHive::LocalMachine);

    CRegistry(HKEY_CURRENT_USER, JoinPath(kLocalTargetList, L"P1"), CRegistry::Mode::Create)
        .SetStringValue(L"Name", L"Stored");
    EXPECT_EQ(CCommandOption(LR"(/P "Given" /QOT "QOLTarget\P1")").printerName, L"Stored");
    EXPECT_EQ(CCommandOption(LR"(/P "Given" /QOT "QOLTarget\P2")").printerName, L"Given");
}

TEST(CommandOption, FollowsNestedFilesButNotForEver)
{
    const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
    const CString inner = WriteScratch(L"inner", L"/R\n");
    const CString outer = WriteScratch(L"outer", L"/S\n" + Naming(inner));
    const CCommandOption kept(Naming(outer) + L" /EF \"HKCU\"");
    EXPECT_TRUE(kept.R && kept.S);
    EXPECT_TRUE(FileExists(inner) && FileExists(outer));

    CCommandOption options;
    EXPECT_TRUE(options.Parse(Naming(outer)));
    EXPECT_FALSE(FileExists(inner) || FileExists(outer));
    EXPECT_FALSE(options.Parse(L"/U " + Naming(outer)));
    EXPECT_TRUE(options.U);

    const CString loop = WriteScratch(L"loop", Naming(rig::ScratchPath(L"loop")));
    EXPECT_FALSE(options.Parse(Naming(loop)));
    EXPECT_FALSE(FileExists(loop));
}

TEST(CommandOption, CompletesDriverPortAndModelFromThePrinter)
{
    const auto driver = standin::InstallDriver();
    const CCommandOption options(OptionText().Value(L"/P", driver.printerName).Value(L"/D", L"stale").Lines());
    EXPECT_EQ(options.driverName, CString(driver.driverName));
    EXPECT_EQ(options.portName, CString(driver.portName));
    EXPECT_EQ(options.modelId, CString(driver.modelId));
    EXPECT_EQ(CCommandOption(LR"(/P "Nobody" /D "kept")").driverName, L"kept");
}

TEST(CommandOption, ReachesAStartedProgram)
{
    const auto driver = standin::InstallDriver();
    driver.InstallFile(programs::kRecorder, L"OTHER.EXE");
    programs::SetExitCode(L"OTHER.EXE", 7);
    const OptionText options = OptionText().CountedValue(L"/P", driver.printerName);

    for (const auto& [program, result] :
         {std::pair(+L"OTHER.EXE", 7), {programs::kMonitorProgram, programs::kNothingToDo}}) {
        ASSERT_TRUE(StartWithOptionFile(driver.PathOf(program), options));
        ASSERT_TRUE(
            rig::WaitUntil([&] { return !programs::Runs(program).empty() && programs::Runs(program)[0].result; }));
        const programs::Run run = programs::Runs(program)[0];
        EXPECT_EQ(run.options, options.Lines());
        EXPECT_EQ(run.result, result);
        // Under the real elevation the host hands its folder over to the program, which runs elevated as well, and to
        // which the administrators own it (played, as Windows says it): the program removes it, and the folder with
        // it.
        EXPECT_FALSE(RemovePrivateTempFile(run.optionFile)) << "handed over";
        EXPECT_FALSE(FileExists(run.optionFile));
        if (IsProcessElevated())
            EXPECT_FALSE(FileExists(FolderOf(run.optionFile)));
    }
}

// A host lets the file go only once the start has returned, and the started program may be scheduled before the
// host's thread gets on again: what it reads then must still be its options. The start is played to return once the
// program has read its file, as when the host's thread is put off its processor right after the start.
CString g_startedProgram;
decltype(&CreateProcessW) g_createProcessW = nullptr;

BOOL WINAPI StartAndLetItReadFirst(const wchar_t* name, wchar_t* line, SECURITY_ATTRIBUTES* process,
                                   SECURITY_ATTRIBUTES* thread, BOOL inherits, DWORD flags, void* environment,
                                   const wchar_t* folder, STARTUPINFOW* startup, PROCESS_INFORMATION* started)
{
    const BOOL isStarted =
        g_createProcessW(name, line, process, thread, inherits, flags, environment, folder, startup, started);
    if (isStarted)
        static_cast<void>(rig::WaitUntil([] { return !programs::Runs(g_startedProgram).empty(); }));
    return isStarted;
}

TEST(CommandOption, AProgramThatReadsItsFileBeforeTheHostLetsItGoGetsItsOptions)
{
    const auto driver = standin::InstallDriver();
    driver.InstallFile(programs::kRecorder, L"EARLY.EXE");
    const rig::ScopedImportPatch start(GetModuleHandleW(nullptr), "CreateProcessW",
                                       reinterpret_cast<void*>(StartAndLetItReadFirst));
    g_createProcessW = reinterpret_cast<decltype(g_createProcessW)>(start.Former());
    ASSERT_TRUE(g_createProcessW);
    g_startedProgram = L"EARLY.EXE";
    const OptionText options = OptionText().CountedValue(L"/P", driver.printerName);
    ASSERT_TRUE(StartWithOptionFile(driver.PathOf(L"EARLY.EXE"), options));
    ASSERT_FALSE(programs::Runs(L"EARLY.EXE").empty());
    EXPECT_EQ(programs::Runs(L"EARLY.EXE")[0].options, options.Lines()) << "elevated: " << IsProcessElevated();
}

// An elevated program that reads a file that an elevated host handed over, as a program started with it does.
RIG_ROLE(ReadHandedOver)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ReadTraceSwitch();
    return CCommandOption(Naming(arguments.at(0))).R ? 0 : 1;
}

// Until the start has returned, the host holds the file and its folder, sharing reading alone: a program that gets to
// them first reads them, but cannot remove them, since an open that asks for DELETE fails while another handle shares
// no deletion ("Creating and Opening Files"). They are left, the folder as the user's programs cannot remove it.
TEST(CommandOption, AProgramThatReadsItsFileWhileTheHostHoldsItLeavesIt)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    rig::EnableTraceLog();
    const CString held = PlacePrivateTempFile(Utf16Bytes(L"/R\n"));
    ASSERT_FALSE(held.IsEmpty());
    EXPECT_EQ(rig::Process::StartRole(L"ReadHandedOver", {held}).Wait().value_or(-1), 0) << "its options";
    EXPECT_TRUE(FileExists(held) && FolderExists(FolderOf(held))) << "left";
    EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The file [" + held + L"] is read and left with its folder"));
}

// What is removed is what was judged and read: a name that leads to another file by then is left, with that file.
TEST(CommandOption, AnElevatedReaderRemovesNoFileButTheOneThatItRead)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString handed = PlacePrivateTempFile(Utf16Bytes(L"/R\n"));
    ASSERT_FALSE(handed.IsEmpty());
    HandOverPrivateTempFile(handed);
    LetGoFile file = OpenHandedOverFile(handed);
    ASSERT_TRUE(file);
    ASSERT_TRUE(MoveFileW(handed, handed + L".read") && WriteFileBytes(handed, Utf16Bytes(L"/U\n")));
    EXPECT_FALSE(RemoveHandedOverFile(file, handed));
    EXPECT_THAT(ReadFileBytes(handed), testing::Optional(testing::ElementsAreArray(Utf16Bytes(L"/U\n"))));
}

// The folder that an elevated process works in is whoever started it's, and the user's environment and other programs
// choose what a path in the user's temporary folder leads to.
TEST(CommandOption, AnElevatedProcessReadsAndRemovesOnlyWhatItMayTrust)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    CCommandOption written;
    ASSERT_TRUE(written.CreateOptionFileFor(L"Jet", L"USB001", L"Jet 400"));
    const CString placed = written.TempFileName();
    EXPECT_TRUE(LiesInside(placed, PrivateFolderParent(true)) &&
                FileNameOf(FolderOf(placed)).StartsWith(L"KelvOptions-"))
        << placed;
    EXPECT_FALSE(FileExists(PathOf(written)));
    const CCommandOption read(Naming(placed));
    EXPECT_EQ(read.printerName, L"Jet");
    EXPECT_EQ(read.portName, L"USB001");
    EXPECT_FALSE(FileExists(placed) || FileExists(FolderOf(placed))) << "the reader's own file";
    ASSERT_TRUE(written.CreateOptionFileFor(L"Jet", L"USB001", L"Jet 400"));
    EXPECT_TRUE(DeleteTempFileByName(written.TempFileName()));
    EXPECT_FALSE(FileExists(written.TempFileName()));

    const CString current = rig::ScratchPath(L"current");
    ASSERT_TRUE(CreateFolders(current) && SetCurrentDirectoryW(current));
    ASSERT_TRUE(WriteFileBytes(L"K_RHERE.tmp", Utf16Bytes(L"/R\n")));
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", L"C:\\no\\such\\folder"));
    CCommandOption here;
    EXPECT_FALSE(here.Parse(Naming(L"K_RHERE.tmp"))) << "a name is not looked up in the current folder";
    EXPECT_FALSE(here.R);
    EXPECT_TRUE(FileExists(current + L"\\K_RHERE.tmp"));
    EXPECT_FALSE(written.CreateOptionFileFor(L"Jet\n/R", L"USB001", L"Jet 400"));
    EXPECT_TRUE(written.TempFileName().IsEmpty());

    // A file that it did not place is read, and left.
    const CString given = WriteScratch(L"given", L"/S\n");
    const CCommandOption fromGiven(Naming(given));
    EXPECT_TRUE(fromGiven.S);
    EXPECT_TRUE(FileExists(given));
    EXPECT_FALSE(DeleteTempFileByName(given));
    EXPECT_TRUE(FileExists(given));
}

// A host that ends right after the start, as a setup may: the file that the program was started with stays for it.
RIG_ROLE(HandOverAndEnd)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    const CString handed = PlacePrivateTempFile(Utf16Bytes(L"/R\n"));
    const CString kept = PlacePrivateTempFile(Utf16Bytes(L"/S\n"));
    HandOverPrivateTempFile(handed);
    return WriteFileBytes(arguments.at(0), Utf16Bytes(handed + L'\n' + kept, Terminator::Omitted)) ? 0 : 1;
}

TEST(CommandOption, AFileHandedToAProgramOutlivesTheHostAndGoesWithTheReader)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const CString written = rig::ScratchPath(L"placed");
    ASSERT_EQ(rig::Process::StartRole(L"HandOverAndEnd", {written}).Wait().value_or(-1), 0);
    const std::vector<CString> placed = FromUtf16Bytes(ReadFileBytes(written).value_or(Bytes())).Split(L'\n');
    ASSERT_EQ(placed.size(), 2U);
    EXPECT_TRUE(FileExists(placed[0])) << "handed over";
    EXPECT_FALSE(FileExists(placed[1]) || FileExists(FolderOf(placed[1]))) << "never handed over";

    const CCommandOption read(Naming(placed[0]));
    EXPECT_TRUE(read.R);
    EXPECT_FALSE(FileExists(placed[0]) || FileExists(FolderOf(placed[0]))) << "the reader removes it and its folder";
}

// The Windows folder's Temp lets users add folders, and the name of one that an elevated host let go is in the trace
// log, which the user may switch on. A folder of that name that the user made ("Security Descriptors for New Objects":
// whoever makes it owns it) holds what the user's programs chose: their own options, or a link. Windows keeps the
// user from removing the folder that was let go (its list grants DELETE on what it holds alone); Wine does not, which
// plays a folder made in its place. A folder that an elevated program made inside one that was let go is the
// administrators', and inherits that list, whose DELETE is then its own ("ACE Inheritance Rules"), and a move within
// the volume keeps both ("How permissions are handled when you copy and move files and folders"): the user can move it
// into the Windows folder's Temp, where only its list, which is not protected as the host's own are
// ("SECURITY_DESCRIPTOR_CONTROL": SE_DACL_PROTECTED), tells it from a folder that was let go.
TEST(CommandOption, AnElevatedReaderReadsNothingFromAFolderThatTheUserMadeOrMovedIn)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const struct
    {
        const wchar_t* folder;
        std::optional<rig::InstalledAs> form; // None for the user's own.
    } cases[] = {
        {L"made by the user", std::nullopt},
        {L"moved out of one that was let go", rig::InstalledAs::MovedFromPlacedElevated},
    };
    for (const auto& [folder, form] : cases) {
        SCOPED_TRACE(folder);
        const CString handed = PlacePrivateTempFile(Utf16Bytes(L"/R\n"));
        ASSERT_FALSE(handed.IsEmpty());
        HandOverPrivateTempFile(handed);
        ASSERT_TRUE(DeleteFileW(handed) && RemoveDirectoryW(FolderOf(handed)));
        ASSERT_TRUE(CreateFolders(FolderOf(handed)) && WriteFileBytes(handed, Utf16Bytes(L"/R\n/U\n")));
        const CString outer = WriteScratch(L"outer", L"/S\n" + Naming(handed));
        if (form)
            rig::PlayInstalled(FolderOf(handed), *form);
        else
            rig::PlayUsersOwn(FolderOf(handed));
        for (const CString& text : {Naming(handed), Naming(outer)}) {
            SCOPED_TRACE(text);
            CCommandOption read;
            EXPECT_FALSE(read.Parse(text));
            EXPECT_FALSE(read.R || read.U);
            EXPECT_TRUE(FileExists(handed)) << "left";
        }
        EXPECT_THAT(rig::TraceLogText(), rig::HasText(L"The file [" + handed + L"] is not read: it lies in no folder"));
    }

    const CString inTemp = TempFolder() + L"K_RKELV.tmp";
    ASSERT_TRUE(WriteFileBytes(inTemp, Utf16Bytes(L"/S\n")));
    const CCommandOption read(Naming(inTemp));
    EXPECT_TRUE(read.S);
    EXPECT_TRUE(FileExists(inTemp)) << "the user's temporary folder, whose files are read and left";
}

// Opens by path of a handed-over folder's files, each of whose folders is looked up anew at every open.
std::vector<CString> g_openedByPath;
decltype(&CreateFileW) g_createFileW = nullptr;

HANDLE WINAPI NoteOpenByPath(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                             DWORD disposition, DWORD flags, HANDLE model)
{
    if (path && CString(path).Contains(L"\\KelvOptions-"))
        g_openedByPath.push_back(path);
    return g_createFileW(path, access, share, security, disposition, flags, model);
}

// Wine makes no reparse point that the library could meet on the way, so the entry at `g_playedLink` says it is one.
CString g_playedLink;
decltype(&GetFileInformationByHandleEx) g_informationEx = nullptr;

BOOL WINAPI PlayLink(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* data, DWORD size)
{
    const BOOL isRead = g_informationEx(file, kind, data, size);
    if (isRead && kind == FileAttributeTagInfo && !g_playedLink.IsEmpty() && RealPath(file).EqualsNoCase(g_playedLink))
        static_cast<FILE_ATTRIBUTE_TAG_INFO*>(data)->FileAttributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return isRead;
}

// A path is looked up anew at every open by path ("Naming Files, Paths, and Namespaces"): what is read and removed is
// what the judged handles hold, and a link at any step leads nowhere.
TEST(CommandOption, AnElevatedReaderTakesAHandedOverFileOnlyThroughTheHandlesThatJudgedIt)
{
    const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevated.IsPlayed());
    const rig::ScopedImportPatch byPath(GetModuleHandleW(nullptr), "CreateFileW",
                                        reinterpret_cast<void*>(NoteOpenByPath));
    const rig::ScopedImportPatch links(GetModuleHandleW(nullptr), "GetFileInformationByHandleEx",
                                       reinterpret_cast<void*>(PlayLink));
    g_createFileW = reinterpret_cast<decltype(g_createFileW)>(byPath.Former());
    g_informationEx = reinterpret_cast<decltype(g_informationEx)>(links.Former());
    ASSERT_TRUE(g_createFileW && g_informationEx);
    enum class Link { None, Parent, Folder, File };
    for (const Link link : {Link::None, Link::Parent, Link::Folder, Link::File}) {
        SCOPED_TRACE(static_cast<int>(link));
        const CString handed = PlacePrivateTempFile(Utf16Bytes(L"/R\n"));
        ASSERT_FALSE(handed.IsEmpty());
        HandOverPrivateTempFile(handed);
        const CString steps[] = {{}, PrivateFolderParent(true), FolderOf(handed), handed};
        g_playedLink = steps[static_cast<int>(link)];
        g_openedByPath.clear();
        const bool isRead = link == Link::None;
        CCommandOption read;
        EXPECT_EQ(read.Parse(Naming(handed)), isRead);
        EXPECT_EQ(read.R, isRead);
        EXPECT_EQ(FileExists(handed), !isRead);
        EXPECT_EQ(FolderExists(FolderOf(handed)), !isRead) << "removed with the file that was read";
        EXPECT_THAT(g_openedByPath, testing::IsEmpty());
        g_playedLink.Empty();
    }
}

} // namespace
} // namespace kelv
