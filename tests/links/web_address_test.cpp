#include "common/trace_log.h"
#include "links/web_address.h"
#include "support/desktop_shell.h"
#include "support/library.h"
#include "support/rig.h"

using namespace kelv;

namespace {

std::vector<CString> g_directOpenings;

BOOL WINAPI NoteDirectOpening(SHELLEXECUTEINFOW* request)
{
    g_directOpenings.emplace_back(request->lpFile);
    return TRUE;
}

class WebAddress : public testing::Test
{
protected:
    HMODULE m_self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch m_direct{m_self, "ShellExecuteExW", reinterpret_cast<void*>(NoteDirectOpening)};
    rig::PlayedElevation m_elevation{m_self, true};
};

// The user's own classes come first in the merged view of HKEY_CLASSES_ROOT, for an elevated process too, and the
// user's unelevated programs may write them: only the desktop's shell, which runs as the user, opens an address.
TEST_F(WebAddress, AnElevatedHostHasTheUsersDesktopShellOpenIt)
{
    ASSERT_TRUE(m_direct.Former());
    const rig::PlayedDesktopShell desktop(m_self);
    ASSERT_TRUE(desktop.IsPlayed());
    EXPECT_TRUE(OpenWebAddress(nullptr, L"https://support.example/"));
    EXPECT_TRUE(OpenWebAddress(nullptr, L"C:\\Support\\key.url", {.verb = nullptr}));
    EXPECT_THAT(rig::PlayedDesktopShell::Openings(),
                testing::ElementsAre(
                    rig::DesktopOpening{.file = L"https://support.example/", .verb = L"open", .show = SW_SHOWNORMAL},
                    rig::DesktopOpening{.file = L"C:\\Support\\key.url", .show = SW_SHOWNORMAL}));
    EXPECT_THAT(g_directOpenings, testing::IsEmpty());
}

TEST_F(WebAddress, WithoutTheDesktopsShellAnElevatedHostOpensNothingAndSaysSo)
{
    rig::EnableTraceLog();
    ReadTraceSwitch();
    const rig::PlayedDesktopShell desktop(m_self, rig::DesktopShellStep::FindDesktop);
    SetLastError(0);
    EXPECT_FALSE(OpenWebAddress(nullptr, L"https://support.example/?sn=123456"));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
    EXPECT_THAT(rig::PlayedDesktopShell::Openings(), testing::IsEmpty());
    EXPECT_THAT(g_directOpenings, testing::IsEmpty());
    const CString trace = rig::TraceLogText();
    EXPECT_THAT(trace, rig::HasText(L"No desktop shell of the user's to open the address: FindWindowSW(SWC_DESKTOP)"));
    EXPECT_THAT(trace, testing::Not(rig::HasText(L"123456")));
}

TEST_F(WebAddress, AnUnelevatedHostOpensItAsBefore)
{
    rig::PlayedElevation::Set(false);
    const rig::PlayedDesktopShell desktop(m_self);
    EXPECT_TRUE(OpenWebAddress(nullptr, L"https://support.example/"));
    EXPECT_FALSE(OpenWebAddress(nullptr, L""));
    EXPECT_THAT(g_directOpenings, testing::ElementsAre(L"https://support.example/"));
    EXPECT_THAT(rig::PlayedDesktopShell::StepsReached(), testing::IsEmpty());
}

} // namespace
