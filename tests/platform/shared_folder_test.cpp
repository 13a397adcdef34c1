#include "platform/files.h"
#include "platform/shared_folder.h"
#include "support/installation.h"
#include "support/rig.h"

using namespace kelv;

namespace {

TEST(SharedFolder, MakesWhatIsMissingAndWritesOnlyInside)
{
    const CString base = FolderOf(rig::InstalledScratchPath(L"base\\x"));
    ASSERT_TRUE(CreateFolders(base));
    // What an elevated process makes there is the administrators', as in the common application-data folder.
    rig::PlayInstalled(base, rig::InstalledAs::AdministratorsOwn);
    const SharedFolder folder(base, {L"NORVO", L"Jet", L"UT"}, FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(folder);
    const CString made = base + L"\\NORVO\\Jet\\UT\\";
    EXPECT_TRUE(GetFileAttributesW(made) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(GetFileAttributesW(base + L"\\NORVO") & FILE_ATTRIBUTE_HIDDEN);

    ASSERT_TRUE(WriteFileBytes(made + L"a.xml", AsBytes("a longer older text")));
    EXPECT_TRUE(folder.Write(L"a.xml", AsBytes("new")));
    EXPECT_EQ(rig::ReadTextFile(made + L"a.xml"), L"new");
    EXPECT_TRUE(folder.Write(L"images/b.png", AsBytes("b")));
    EXPECT_EQ(rig::ReadTextFile(made + L"images\\b.png"), L"b");
    for (const wchar_t* name : {L"..\\escaped", L"images\\..\\..\\escaped", L"\\escaped", L"C:escaped", L"", L"CON",
                                L"images\\NUL.txt", L"images"}) {
        EXPECT_FALSE(folder.Write(name, AsBytes("x"))) << CString(name);
    }
    EXPECT_FALSE(PathIsListed(base + L"\\NORVO\\Jet\\escaped"));

    // What is written through one name of a file is written through all of them.
    const CString other = base + L"\\other.ini";
    ASSERT_TRUE(WriteFileBytes(other, AsBytes("kept")));
    ASSERT_TRUE(CreateHardLinkW(made + L"linked.xml", other, nullptr));
    EXPECT_FALSE(folder.Write(L"linked.xml", AsBytes("x")));
    EXPECT_EQ(rig::ReadTextFile(other), L"kept");
}

TEST(SharedFolder, AFileInPlaceOfAFolderGivesNone)
{
    const CString base = FolderOf(rig::InstalledScratchPath(L"base\\x"));
    ASSERT_TRUE(CreateFolders(base + L"\\NORVO"));
    ASSERT_TRUE(WriteFileBytes(base + L"\\NORVO\\Jet", {}));
    rig::PlayInstalled(base, rig::InstalledAs::AdministratorsOwn);
    const SharedFolder folder(base, {L"NORVO", L"Jet", L"UT"});
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.Verdict(), Distrust::Missing);
    EXPECT_FALSE(folder.Write(L"a.xml", {}));
    for (const wchar_t* name : {L"..", L"a\\b"})
        EXPECT_FALSE(SharedFolder(base, {name})) << CString(name);
    EXPECT_FALSE(SharedFolder(L"relative", {L"NORVO"}));
}

} // namespace
