#include "app/texts.h"

#include "app/installed_printer.h"
#include "app/resource_module.h"
#include "common/trace_log.h"
#include "standins/driver/contents.h"
#include "standins/driver/language_module.h"
#include "standins/driver/url_module.h"
#include "standins/state/store.h"
#include "support/installation.h"
#include "support/library.h"
#include "support/rig.h"
#include "support/shell_folders.h"

#include <shlobj.h>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace kelv {
namespace {

void WriteUtf16(const CString& path, const CString& text)
{
    const CString marked = L"\uFEFF" + text;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(marked.GetString());
    ASSERT_TRUE(WriteFileBytes(path, {bytes, marked.View().size() * sizeof(wchar_t)}));
}

TEST(Texts, OnlyWellFormedLinesGiveAText)
{
    const CString longest(L'x', 4091);
    const std::pair<CString, CString> cases[] = {
        {L"\"Hello\";", L"Hello"},
        {L"  \"Grüße ★\";", L"Grüße ★"},
        {L"\"Hello\"", L""},
        {L"Hello\";", L""},
        {L"\"\";", L""},
        {L"\";", L""},
        {L"\"", L""},
        {LR"("a\r\nb\"c""d";)", L"a\r\nb\"c\"d"},
        {LR"("a\""b";)", L"a\"b"},
        {LR"("ends in \";)", L"ends in \\"},
        {L"\"" + longest + L"\";", longest},
        {L"\"" + longest + L"x\";", L""},
    };
    CString file = L"[Other]\r\n\"ELSEWHERE\"=\"No\";\r\n[UT]\r\n";
    for (int i = 0; const auto& [line, text] : cases)
        file += FormatText(L"\"K%d\" =%s\r\n", i++, line);
    const CString path = rig::ScratchPath(L"strings.txt");
    WriteUtf16(path, file);

    EXPECT_EQ(GetLocalizedString(L"K0"), L"") << "no file has been chosen";
    SetStringsFilePath(path);
    for (int i = 0; const auto& [line, text] : cases)
        EXPECT_EQ(GetLocalizedString(FormatText(L"K%d", i++)), text) << line.Left(20);
    EXPECT_EQ(GetLocalizedString(L"ELSEWHERE"), L"");

    const HWND parent = CreateWindowW(L"STATIC", L"", 0, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr);
    const HWND label = CreateWindowW(L"STATIC", L"", WS_CHILD, 0, 0, 9, 9, parent, HMENU(7), nullptr, nullptr);
    SetDlgItemLocalizedText(parent, L"K0", 7);
    EXPECT_EQ(GetWindowTextLengthW(label), 5);
    SetDlgItemLocalizedText(parent, L"MISSING", 7);
    EXPECT_EQ(GetWindowTextLengthW(label), 0);
}

TEST(Texts, AGarbledOrTruncatedFileGivesNoText)
{
    using namespace std::string_view_literals;
    const CString path = rig::ScratchPath(L"strings.txt");
    SetStringsFilePath(path);
    for (const std::string_view content :
         {"\xFF\xFE\x00[UT]\x00\"K\"=\"x\";"sv, "\xFF\xFF\xFF\xFF"sv, "[UT]\r\n\"K\"=\"Hel"sv}) {
        WriteFileBytes(path, AsBytes(content));
        EXPECT_EQ(GetLocalizedString(L"K"), L"") << content.size();
    }
}

TEST(Texts, OneMessageHasAnAlternateKey)
{
    EXPECT_EQ(AlternateMessageKey(L"IDS_ER47_MSG", 1), L"IDS_ER47_VRU_MSG");
    EXPECT_EQ(AlternateMessageKey(L"IDS_ER47_MSG", 2), L"IDS_ER47_MSG");
    EXPECT_EQ(AlternateMessageKey(L"IDS_ER48_MSG", 1), L"IDS_ER48_MSG");
}

TEST(Texts, ASecondLanguageGivesOtherTexts)
{
    const auto driver = standin::InstallDriver();
    driver.SetFile(L"EN.TXT", "[UT]\r\n\"IDS_CLOSE\"=\"Close\";\r\n");
    WriteUtf16(driver.PathOf(L"DE.TXT"), L"[UT]\r\n\"IDS_CLOSE\"=\"Schließen\";\r\n");
    driver.SetVifKey(L"Utility", L"Strings", L"EN.TXT");
    driver.SetVifKey(L"Utility:de", L"Strings", L"DE.TXT");

    ASSERT_TRUE(SelectStringsFile(rig::NamesOf(driver)));
    EXPECT_EQ(GetLocalizedString(L"IDS_CLOSE"), L"Close");
    standin::language::SetLanguage(L"de");
    ASSERT_TRUE(SelectStringsFile(rig::NamesOf(driver)));
    EXPECT_EQ(GetLocalizedString(L"IDS_CLOSE"), L"Schließen");

    EXPECT_FALSE(SelectStringsFile({}));
    EXPECT_EQ(GetLocalizedString(L"IDS_CLOSE"), L"");
    ASSERT_TRUE(SelectExistingStringsFile(rig::NamesOf(driver), CNestLog(L"test")));
    EXPECT_FALSE(SelectExistingStringsFile({}, CNestLog(L"test")));
    EXPECT_EQ(GetLocalizedString(L"IDS_CLOSE"), L"Schließen") << "a missing file is not taken";
}

// A copy of the sample resource module whose last block of numbered strings holds these, from number 65520 on.
CString ModuleWithStrings(const std::vector<CString>& strings)
{
    const CString path = rig::ScratchPath(L"strings.dll");
    EXPECT_TRUE(CopyFileW(JoinPath(standin::BinFolder(), L"resources_en.dll"), path, FALSE));
    std::vector<wchar_t> block;
    for (const CString& text : strings) {
        block.push_back(static_cast<wchar_t>(text.GetLength()));
        block.insert(block.end(), text.View().begin(), text.View().end());
    }
    block.resize(block.size() + 16 - strings.size(), 0);
    constexpr WORD kLastBlock = 65520 / 16 + 1;
    const HANDLE update = BeginUpdateResourceW(path, FALSE);
    EXPECT_TRUE(UpdateResourceW(update, RT_STRING, MAKEINTRESOURCEW(kLastBlock), 0, block.data(),
                                static_cast<DWORD>(block.size() * sizeof(wchar_t))));
    EXPECT_TRUE(EndUpdateResourceW(update, FALSE));
    return path;
}

TEST(Texts, ANumberedStringThatFillsItsRoomIsNotUsed)
{
    const std::pair<CString, CString> cases[] = {
        {L"x", L"x"}, {CString(L'a', 510), CString(L'a', 510)}, {CString(L'b', 511), L""}, {CString(L'c', 700), L""},
        {L"", L""},
    };
    std::vector<CString> strings;
    for (const auto& [stored, read] : cases)
        strings.push_back(stored);
    const ScopedResourceModule module(ModuleWithStrings(strings));
    ASSERT_TRUE(module);
    for (UINT id = 65520; const auto& [stored, read] : cases) {
        EXPECT_EQ(LoadResModuleString(id), read) << stored.GetLength();
        EXPECT_EQ(LoadResModuleString(id++, module.Get()), read) << stored.GetLength();
    }
    EXPECT_EQ(LoadResModuleString(65535), L"") << "a missing string";
}

TEST(ResourceModule, NoHandleOutlivesItsModuleWhicheverScopeEndsFirst)
{
    const auto driver = standin::InstallDriver();
    const HINSTANCE own = GetApp().ResourceHandle();
    EXPECT_FALSE(ScopedResourceModule(driver.PathOf(L"MISSING.DLL")));

    auto older = std::make_unique<ScopedResourceModule>(driver.PathOf(standin::language::kModule));
    ASSERT_TRUE(*older);
    EXPECT_EQ(GetApp().ImageHandle(), older->Get());
    {
        const ScopedResourceModule images(driver.PathOf(standin::kRegistryAccessModule),
                                          ScopedResourceModule::Use::Images);
        const ScopedResourceModule younger(driver.PathOf(standin::url_service::kModule));
        older.reset();
        EXPECT_EQ(GetModuleHandleW(standin::language::kModule), nullptr);
        EXPECT_EQ(GetApp().ResourceHandle(), younger.Get());
        EXPECT_EQ(GetApp().ImageHandle(), images.Get());
    }
    EXPECT_EQ(GetApp().ResourceHandle(), own);
    EXPECT_EQ(GetApp().ImageHandle(), own);
}

TEST(ResourceModule, ADialogsDirectionIsThatOfItsTemplate)
{
    constexpr int kPreferencesTemplate = 101;
    constexpr int kStatusWindowTemplate = 102;
    constexpr int kNoTemplate = 9999;
    const auto driver = standin::InstallDriver();
    const ScopedResourceModule leftToRight(driver.PathOf(standin::contents::kResourceModule));
    ASSERT_TRUE(leftToRight);
    {
        const ScopedResourceModule rightToLeft(driver.PathOf(standin::contents::kRightToLeftResourceModule));
        ASSERT_TRUE(rightToLeft);
        const std::tuple<HINSTANCE, int, std::optional<bool>> cases[] = {
            {leftToRight.Get(), kPreferencesTemplate, false}, {leftToRight.Get(), kStatusWindowTemplate, false},
            {rightToLeft.Get(), kPreferencesTemplate, true},  {rightToLeft.Get(), kStatusWindowTemplate, true},
            {nullptr, kStatusWindowTemplate, true},           {rightToLeft.Get(), kNoTemplate, std::nullopt},
        };
        for (const auto& [module, templateId, expected] : cases)
            EXPECT_EQ(DialogReadsRightToLeft(module, templateId), expected) << templateId;
    }
    EXPECT_EQ(DialogReadsRightToLeft(nullptr, kPreferencesTemplate), false);
}

// An elevated process takes no pictures from the user's temporary folder, whoever owns them there: what an elevated
// program made in it is the administrators' and yet, by the list that it takes from the folder, the user's to change.
TEST(ImageFolder, IsTheSharedOneOnlyWhenThatHoldsImages)
{
    const CString shared = SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\Driver\\UT\\";
    for (const bool isElevated : {false, true}) {
        SCOPED_TRACE(isElevated ? "elevated" : "not elevated");
        const rig::PlayedElevation elevation(GetModuleHandleW(nullptr), isElevated);
        GetKelvImageFilePath(L"Driver");
        EXPECT_EQ(GetApp().GetImageFolder(), isElevated ? L"" : TempFolder() + L"NORVO\\Driver\\UT\\");
    }

    ASSERT_TRUE(CreateFolders(shared));
    {
        // A shared folder that it trusts serves an elevated process even without pictures; one that it does not trust,
        // which another user made, never: its pictures would be looked up through whatever links it holds.
        const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
        GetKelvImageFilePath(L"Driver");
        EXPECT_EQ(GetApp().GetImageFolder(), shared);
        const CString strangers = SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\Strangers";
        ASSERT_TRUE(CreateFolders(strangers + L"\\UT"));
        rig::PlayUsersOwn(strangers);
        GetKelvImageFilePath(L"Strangers");
        EXPECT_EQ(GetApp().GetImageFolder(), L"");
    }
    for (const wchar_t* image : {L"B.png", L"KELV.ico"}) {
        WriteUtf16(shared + image, L"");
        GetKelvImageFilePath(L"Driver");
        EXPECT_EQ(GetApp().GetImageFolder(), shared);
        DeleteFileW(shared + image);
    }

    GetKelvImageFilePath(CString(L'x', MAX_PATH));
    GetKelvImageFilePath({});
    EXPECT_EQ(GetApp().GetImageFolder(), shared);
}

// Without the shared folder there is no folder to test, and the pictures' bare names would be looked for in the
// host's current folder, which anyone may fill: the temporary folder serves instead.
TEST(ImageFolder, IsTheTemporaryOneWithoutTheSharedFolder)
{
    const rig::PlayedCommonDataValue noSharedFolder(GetModuleHandleW(nullptr));
    ASSERT_TRUE(noSharedFolder.IsPlayed());
    ASSERT_EQ(SpecialFolder(CSIDL_COMMON_APPDATA), L"");
    const CString current = FolderOf(rig::ScratchPath(L"current\\B.png"));
    ASSERT_TRUE(CreateFolders(current));
    WriteUtf16(current + L"\\B.png", L"");
    ASSERT_TRUE(SetCurrentDirectoryW(current));
    {
        const rig::PlayedElevation elevated(GetModuleHandleW(nullptr), true);
        GetKelvImageFilePath(L"Driver");
        EXPECT_EQ(GetApp().GetImageFolder(), L"") << "an elevated process has no folder of pictures then";
    }
    {
        const rig::PlayedElevation unelevated(GetModuleHandleW(nullptr), false);
        GetKelvImageFilePath(L"Driver");
    }
    SetCurrentDirectoryW(L"C:\\");
    EXPECT_EQ(GetApp().GetImageFolder(), TempFolder() + L"NORVO\\Driver\\UT\\");
}

} // namespace
} // namespace kelv
