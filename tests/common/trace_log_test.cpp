#include "common/known_serial_ids.h"
#include "common/list.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/byte_reader.h"
#include "platform/files.h"
#include "platform/module.h"
#include "standins/state/store.h"
#include "support/child_process.h"
#include "support/library.h"
#include "support/rig.h"

#include <regex>

namespace kelv {
namespace {

using testing::ElementsAre;

void StartTracing()
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
}

// The log's lines, each with "|" in place of a well-formed prefix.
std::vector<CString> Lines()
{
    static const std::wregex kPrefix(L"[0-9A-F]{4};[0-9A-F]{4};[ 0-9]{4}[0-9]+:[0-5][0-9]\\.[0-9]{3}; ");
    std::vector<CString> lines =
        CString(std::regex_replace(rig::TraceLogText().GetString(), kPrefix, L"|")).Split(L'\n');
    lines.pop_back();
    return lines;
}

TEST(TraceLog, ScopesIndentTheLinesOfTheirOwnKind)
{
    StartTracing();
    {
        CNestLog outer(L"100%s");
        CNestLog inner(nullptr, 7);
        CNestLog apart(nullptr, 2);
        SetLastError(ERROR_DISK_FULL);
        inner.Write(L"%d of %s\n", 1, L"two");
        EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
    }
    CNestLog after(nullptr);

    EXPECT_THAT(Lines(), ElementsAre(L"|", L"|---", L"|100%s", L"|  ", L"|  ---", L"|", L"|---", L"|    1 of two", L"|",
                                     L"|---"));
    const auto written = ReadFileBytes(rig::TraceLogPath());
    EXPECT_TRUE(written && AsText(*written).starts_with("\xFF\xFE"));
    EXPECT_TRUE(rig::TraceLogText().StartsWith(FormatText(L"%04X;%04X;", GetCurrentProcessId(), GetCurrentThreadId())));
    EXPECT_EQ(FormatLogTime(3'723'456), L"   62:03.456; ");
}

// Whoever may add a file to the log's folder can make the log's name a second name of a file elsewhere.
TEST(TraceLog, NoLineGoesThroughASecondNameOfAnotherFile)
{
    StartTracing();
    const CString elsewhere = rig::ScratchPath(L"settings.ini");
    ASSERT_TRUE(WriteFileBytes(elsewhere, AsBytes("[kept]")));
    DeleteFileW(rig::TraceLogPath());
    ASSERT_TRUE(CreateHardLinkW(rig::TraceLogPath(), elsewhere, nullptr));
    {
        const CNestLog log(L"a line");
        log.Write(L"and another\n");
    }
    EXPECT_EQ(ReadFileBytes(elsewhere), ToBytes("[kept]"));
    ASSERT_TRUE(DeleteFileW(rig::TraceLogPath()));
    {
        const CNestLog log(L"a line");
    }
    EXPECT_THAT(Lines(), ElementsAre(L"|", L"|---", L"|a line")) << "the log's own file takes lines again";
}

TEST(TraceLog, DumpsBytesOnALineAndAsATable)
{
    StartTracing();
    const CNestLog log(nullptr);
    log.WriteBinary({}, L"nothing:");
    TraceBinaryStatusReply(log, AsBytes("\n%"));
    TraceHexDump(log, AsBytes("0123456789%s \x7F\x80~AB\r\n"), L"*** SEND ***\n");

    EXPECT_THAT(Lines(), ElementsAre(L"|", L"|---", L"|  Binary Status Reply:0A 25", L"", L"*** SEND ***",
                                     L"Addr     : 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F : 0123456789ABCDEF",
                                     L"---------+-------------------------------------------------+-----------------",
                                     L"00000000 : 30 31 32 33 34 35 36 37 38 39 25 73 20 7F 80 7E : 0123456789%s ..~",
                                     L"00000010 : 41 42 0D 0A                                     : AB..", L""));
}

TEST(TraceLog, EveryWriterMasksTheSerialIdsThatTheProcessRead)
{
    StartTracing();
    RememberSerialId(AsBytes("NJ40012345"));
    {
        const CNestLog log(L"PSN=nj40012345");
        for (const CString& form : rig::SerialIdForms()) {
            log.Write(L"%s\n", form);
            log.WriteRaw(L"%s\n", form);
        }
        log.WriteBinary(AsBytes("NJ40012345"), L"Binary_Data:");
        // The ID runs over the end of the first row.
        TraceHexDump(log, AsBytes("............nj40012345"), L"*** RECIEVE ***\n");
        TraceHexDump(log, Utf16Bytes(L"NJ40012345"), nullptr);
    }
    const CString trace = rig::TraceLogText();
    rig::ExpectNoSerialId(trace);
    EXPECT_THAT(trace, testing::AllOf(rig::HasText(L"PSN=******2345\n"),
                                      rig::HasText(L"Binary_Data:2A 2A 2A 2A 2A 2A 32 33 34 35\n"),
                                      rig::HasText(L"2A 2A 2A 2A : ............****\n"),
                                      rig::HasText(L"00000010 : 2A 2A 32 33 34 35"), rig::HasText(L": *.*.*.*."),
                                      rig::HasText(L" ******************%32%33%34%35\n")));
}

constexpr int kLinesPerWriter = 200;

RIG_ROLE(WriteLines)
{
    ReadTraceSwitch();
    const CNestLog log(nullptr);
    for (int i = 0; i < kLinesPerWriter; ++i)
        log.Write(L"%s\n", CString(arguments[0].GetAt(0), 100));
    return 0;
}

TEST(TraceLog, LinesOfTwoProcessesAreNeitherMixedNorLost)
{
    rig::EnableTraceLog();
    const auto first = rig::Process::StartRole(L"WriteLines", {L"a"});
    const auto second = rig::Process::StartRole(L"WriteLines", {L"b"});
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);

    const auto lines = Lines();
    for (const wchar_t letter : {L'a', L'b'})
        EXPECT_EQ(std::ranges::count(lines, L"|  " + CString(letter, 100)), kLinesPerWriter);
}

int g_calls = 0;

// Counts the calls of one of this program's imports, and passes them on.
template <int Slot>
void CountCalls(const char* import)
{
    using Any = void* (*)(void*, void*, void*, void*, void*, void*, void*);
    static Any real;
    const Any counting = [](void* a, void* b, void* c, void* d, void* e, void* f, void* g) {
        ++g_calls;
        return real(a, b, c, d, e, f, g);
    };
    real =
        reinterpret_cast<Any>(rig::PatchImport(GetModuleHandleW(nullptr), import, reinterpret_cast<void*>(counting)));
    ASSERT_TRUE(real) << import;
}

TEST(TraceLog, SwitchedOffItAllocatesNothingAndCallsNoSystemFunction)
{
    rig::EnableTraceLog();
    // A serial ID to mask costs nothing either.
    RememberSerialId(AsBytes("NJ40012345"));
    const CString text = CString(L'x', 90) + L"NJ40012345";
    const auto trace = [&] {
        const int before = g_calls;
        const CNestLog log(text);
        log.Write(L"%s %d\n", text, 1);
        log.WriteBinary(Utf16Bytes(text), text);
        TraceHexDump(log, Utf16Bytes(text), text);
        return g_calls - before;
    };
    CountCalls<0>("malloc");
    CountCalls<1>("GetCurrentThreadId");
    CountCalls<2>("RegGetValueW");
    CountCalls<3>("CreateMutexW");
    CountCalls<4>("CreateFileW");

    EXPECT_EQ(trace(), 0);
    CRegistry(HKEY_CURRENT_USER, L"Software\\Norvo\\KELV3", CRegistry::Mode::Create).SetStringValue(L"log", L"yes");
    ReadTraceSwitch();
    EXPECT_EQ(trace(), 0) << "a value of more than four bytes is not a switch";
    EXPECT_FALSE(FileExists(rig::TraceLogPath()));
    StartTracing();
    EXPECT_GT(trace(), 0);
}

// The module search, below the log, tells it which folders of PATH an elevated process passed over.
TEST(TraceLog, SaysWhichFolderOfPathAModuleWasNotLoadedFrom)
{
    StartTracing();
    const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), true);
    ASSERT_TRUE(elevation.IsPlayed());
    const CString users = rig::ScratchPath(L"users");
    ASSERT_TRUE(CreateFolders(users));
    ASSERT_TRUE(CopyFileW(JoinPath(standin::BinFolder(), L"kelv.dll"), JoinPath(users, L"planted.dll"), FALSE));
    SetEnvironmentVariableW(L"PATH", users);
    EXPECT_FALSE(LoadModule(L"planted.dll"));
    EXPECT_THAT(rig::TraceLogText(),
                rig::HasText(L"The folder [" + users + L"] of PATH is passed over for [planted.dll]"));
}

TEST(CList, ABadIndexIsTracedAndGivesTheNearestElement)
{
    StartTracing();
    CList<int> list;
    EXPECT_EQ(list.GetHead(), 0);
    EXPECT_EQ(list.AddTail(10), 0);
    EXPECT_EQ(list.AddTail(20), 1);
    EXPECT_EQ(list.GetAt(-3), 10);
    EXPECT_EQ(list.GetAt(4), 20);

    const auto lines = Lines();
    EXPECT_EQ(std::ranges::count(lines, L"|CList<TYPE>::GetAt Failed  because m_pNodeHead == NULL"), 1);
    EXPECT_EQ(std::ranges::count(lines, L"|CList<TYPE>::GetAt Failed  because index is too big"), 3);
}

TEST(CList, SurvivesBadRemovalsAndAssignmentToItself)
{
    CList<CString> list = {L"a", L"b", L"c"};
    const CList<CString>& same = list;
    list = same;
    list.RemoveAt(-1);
    list.RemoveAt(3);
    list.RemoveAt(2);
    list.RemoveHead();
    list.AddTail(list.GetHead());
    EXPECT_THAT(list, ElementsAre(L"b", L"b"));
}

} // namespace
} // namespace kelv
