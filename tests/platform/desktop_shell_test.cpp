#include "platform/encoding.h"
#include "platform/format.h"
#include "platform/programs.h"
#include "support/desktop_shell.h"
#include "support/library.h"
#include "support/rig.h"

#include <objbase.h>

#include <cstdint>
#include <optional>
#include <thread>

namespace rig {

void PrintTo(const DesktopOpening& opening, std::ostream* out)
{
    *out << kelv::ToNarrow(kelv::FormatText(L"[%s|%s|%s|%s|%d]", opening.file, opening.arguments, opening.folder,
                                            opening.verb, opening.show));
}

} // namespace rig

namespace kelv {
namespace {

using rig::DesktopOpening;
using rig::DesktopShellStep;
using rig::PlayedDesktopShell;

std::vector<CString> g_directOpenings;

BOOL WINAPI NoteDirectOpening(SHELLEXECUTEINFOW* request)
{
    g_directOpenings.emplace_back(
        FormatText(L"%s|%s|%s|%x|%d", request->lpFile, request->lpVerb ? request->lpVerb : L"(default)",
                   request->lpParameters ? request->lpParameters : L"", request->fMask, request->nShow));
    request->hInstApp = reinterpret_cast<HINSTANCE>(42);
    return TRUE;
}

class DesktopShell : public testing::Test
{
protected:
    HMODULE m_self = GetModuleHandleW(nullptr);
    const rig::ScopedImportPatch m_direct{m_self, "ShellExecuteExW", reinterpret_cast<void*>(NoteDirectOpening)};
    rig::PlayedElevation m_elevation{m_self, true};
};

TEST_F(DesktopShell, AnElevatedProcessOpensThroughTheDesktopsShellOnly)
{
    ASSERT_TRUE(m_direct.Former());
    SetEnvironmentVariableW(L"KELV_SITE", L"site.example");
    const struct
    {
        DocumentRequest request;
        DesktopOpening opened;
    } rows[] = {
        {{.file = L"https://a.example/?q=1"},
         {.file = L"https://a.example/?q=1", .verb = L"open", .show = SW_SHOWNORMAL}},
        {{.file = L"C:\\key\\support.url", .verb = nullptr, .show = SW_SHOW},
         {.file = L"C:\\key\\support.url", .show = SW_SHOW}},
        {{.file = L"https://%KELV_SITE%/", .mask = SEE_MASK_DOENVSUBST},
         {.file = L"https://site.example/", .verb = L"open", .show = SW_SHOWNORMAL}},
        {{.file = L"https://%KELV_SITE%/"}, {.file = L"https://%KELV_SITE%/", .verb = L"open", .show = SW_SHOWNORMAL}},
        {{.file = L"C:\\tool.exe", .arguments = L"/P \"Jet 400\"", .folder = L"C:\\"},
         {.file = L"C:\\tool.exe",
          .arguments = L"/P \"Jet 400\"",
          .folder = L"C:\\",
          .verb = L"open",
          .show = SW_SHOWNORMAL}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(ToNarrow(row.request.file));
        const PlayedDesktopShell desktop(m_self);
        ASSERT_TRUE(desktop.IsPlayed());
        const DocumentOpening opening = OpenDocument(row.request);
        EXPECT_TRUE(opening.isOpened);
        EXPECT_EQ(opening.missingShellStep, nullptr);
        EXPECT_THAT(PlayedDesktopShell::Openings(), testing::ElementsAre(row.opened));
    }
    EXPECT_THAT(g_directOpenings, testing::IsEmpty());
}

TEST_F(DesktopShell, WithoutTheDesktopsShellNothingIsOpened)
{
    constexpr DesktopShellStep kSteps[] = {DesktopShellStep::CreateShellWindows, DesktopShellStep::FindDesktop,
                                           DesktopShellStep::QueryBrowser,       DesktopShellStep::ActiveView,
                                           DesktopShellStep::Background,         DesktopShellStep::Application};
    for (const DesktopShellStep failing : kSteps) {
        SCOPED_TRACE(static_cast<int>(failing));
        const PlayedDesktopShell desktop(m_self, failing);
        SetLastError(0);
        const DocumentOpening opening = OpenDocument({.file = L"https://a.example/"});
        EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_SUPPORTED});
        EXPECT_FALSE(opening.isOpened);
        EXPECT_NE(opening.missingShellStep, nullptr);
        EXPECT_TRUE(FAILED(opening.answer));
        EXPECT_EQ(PlayedDesktopShell::StepsReached().back(), failing) << "no step after the one that failed";
        EXPECT_THAT(PlayedDesktopShell::Openings(), testing::IsEmpty());
    }
    {
        const PlayedDesktopShell desktop(m_self, DesktopShellStep::ShellExecute);
        const DocumentOpening opening = OpenDocument({.file = L"https://a.example/"});
        EXPECT_FALSE(opening.isOpened);
        EXPECT_EQ(opening.missingShellStep, nullptr) << "the shell was there, and refused";
    }
    EXPECT_THAT(g_directOpenings, testing::IsEmpty());
}

TEST_F(DesktopShell, AnUnelevatedProcessOpensAsBefore)
{
    rig::PlayedElevation::Set(false);
    const PlayedDesktopShell desktop(m_self);
    EXPECT_TRUE(OpenDocument({.file = L"https://a.example/", .mask = SEE_MASK_DOENVSUBST, .show = SW_SHOW}).isOpened);
    EXPECT_TRUE(OpenDocument({.file = L"C:\\key\\support.url", .verb = nullptr}).isOpened);
    EXPECT_THAT(
        g_directOpenings,
        testing::ElementsAre(FormatText(L"https://a.example/|open||%x|%d", SEE_MASK_DOENVSUBST, SW_SHOW),
                             FormatText(L"C:\\key\\support.url|(default)||%x|%d", SEE_MASK_FLAG_NO_UI, SW_SHOWNORMAL)));
    EXPECT_THAT(PlayedDesktopShell::StepsReached(), testing::IsEmpty());
}

// The caller's thread keeps its apartment, whichever it has, or none.
TEST_F(DesktopShell, TheCallersApartmentIsLeftAsItWas)
{
    const auto apartmentAfterOpening = [](std::optional<DWORD> joined) {
        if (joined)
            EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, *joined)));
        EXPECT_TRUE(OpenDocument({.file = L"https://a.example/"}).isOpened);
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        const HRESULT answer = CoGetApartmentType(&type, &qualifier);
        if (joined)
            CoUninitialize();
        // A thread without COM of its own is taken into a process's apartment of many threads, where there is one.
        const bool hasOwn = SUCCEEDED(answer) && qualifier != APTTYPEQUALIFIER_IMPLICIT_MTA;
        // The first single-threaded apartment is the process's main one.
        return !hasOwn ? -1 : static_cast<int>(type == APTTYPE_MAINSTA ? APTTYPE_STA : type);
    };
    const PlayedDesktopShell desktop(m_self);
    int none = 0;
    int multithreaded = 0;
    int single = 0;
    std::thread([&] { none = apartmentAfterOpening(std::nullopt); }).join();
    std::thread([&] { multithreaded = apartmentAfterOpening(COINIT_MULTITHREADED); }).join();
    std::thread([&] { single = apartmentAfterOpening(COINIT_APARTMENTTHREADED); }).join();
    EXPECT_EQ(none, -1);
    EXPECT_EQ(multithreaded, static_cast<int>(APTTYPE_MTA));
    EXPECT_EQ(single, static_cast<int>(APTTYPE_STA));
    EXPECT_EQ(PlayedDesktopShell::Openings().size(), 3U);
}

std::optional<std::uint64_t> ThreadTokenId()
{
    UniqueHandle token;
    TOKEN_STATISTICS statistics{};
    DWORD size = 0;
    if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.Put()) ||
        !GetTokenInformation(token.Get(), TokenStatistics, &statistics, sizeof statistics, &size))
        return std::nullopt;
    return std::uint64_t{statistics.TokenId.LowPart} | std::uint64_t(statistics.TokenId.HighPart) << 32;
}

// A thread that impersonated a client before acts as that client again once it has acted as the user (played: Wine
// keeps no file's access list; "Client Impersonation", SetThreadToken).
TEST_F(DesktopShell, ActingAsTheUserPutsBackTheThreadsFormerToken)
{
    const rig::PlayedShellToken shell(m_self);
    ASSERT_TRUE(shell.IsPlayed());
    ASSERT_TRUE(ImpersonateSelf(SecurityImpersonation));
    const auto former = ThreadTokenId();
    ASSERT_TRUE(former);
    {
        const ActingAsUser user;
        EXPECT_TRUE(user.IsActing());
        EXPECT_EQ(user.Refusal(), nullptr);
        EXPECT_TRUE(rig::PlayedShellToken::ActsAsShellsUser());
    }
    EXPECT_EQ(ThreadTokenId(), former);
    RevertToSelf();
}

} // namespace
} // namespace kelv
