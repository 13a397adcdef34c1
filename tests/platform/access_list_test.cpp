// Wine keeps no access list of a file: it answers one made from the Unix permissions, with the user as the owner, and
// it lets a folder be renamed that another handle holds without sharing deletion. So the descriptors are read back from
// their own bytes, and what the folder keeps from others is left to Windows.
#include "platform/access_list.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/private_folder.h"
#include "support/rig.h"

#include <sddl.h>

namespace kelv {
namespace {

constexpr wchar_t kUser[] = L"S-1-5-21-1004336348-1177238915-682003330-1001";

UniqueLocal<> SidOf(const wchar_t* text)
{
    PSID sid = nullptr;
    EXPECT_TRUE(ConvertStringSidToSidW(text, &sid)) << text;
    return UniqueLocal<>(sid);
}

CString TextOf(const Bytes& descriptor)
{
    wchar_t* text = nullptr;
    if (descriptor.empty() ||
        !ConvertSecurityDescriptorToStringSecurityDescriptorW(
            const_cast<std::uint8_t*>(descriptor.data()), SDDL_REVISION_1,
            OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &text, nullptr))
        return {};
    const UniqueLocal<wchar_t> owner(text);
    return text;
}

TEST(AccessList, AnElevatedProcessKeepsItsFolderFromTheUsersOtherPrograms)
{
    const UniqueLocal<> user = SidOf(kUser);
    const struct
    {
        bool isElevated;
        PSID user;
        const wchar_t* descriptor;
    } cases[] = {
        {true, user.Get(), L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"},
        {true, nullptr, L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"},
        {false, user.Get(),
         L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;S-1-5-21-1004336348-1177238915-682003330-1001)"},
        {false, nullptr, L""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.descriptor);
        const Bytes descriptor = PrivateFolderDescriptor(row.isElevated, row.user);
        EXPECT_EQ(TextOf(descriptor), row.descriptor);
        if (descriptor.empty())
            continue;
        auto* const read = const_cast<std::uint8_t*>(descriptor.data());
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ASSERT_TRUE(IsValidSecurityDescriptor(read) && GetSecurityDescriptorControl(read, &control, &revision));
        EXPECT_EQ(control & (SE_DACL_PRESENT | SE_DACL_PROTECTED | SE_SELF_RELATIVE),
                  SE_DACL_PRESENT | SE_DACL_PROTECTED | SE_SELF_RELATIVE);
    }
}

TEST(AccessList, EveryHolderAndTheOwnerMustBeASid)
{
    const UniqueLocal<> user = SidOf(kUser);
    BYTE notASid[SECURITY_MAX_SID_SIZE] = {};
    const PSID holders[] = {user.Get()};
    EXPECT_EQ(TextOf(ProtectedDescriptor(holders, user.Get())),
              L"O:S-1-5-21-1004336348-1177238915-682003330-1001D:P(A;OICI;FA;;;S-1-5-21-1004336348-1177238915-"
              L"682003330-1001)");
    EXPECT_EQ(TextOf(ProtectedDescriptor({})), L"D:P") << "a list that grants nothing";
    EXPECT_TRUE(ProtectedDescriptor(holders, notASid).empty());
    const PSID withNone[] = {user.Get(), nullptr};
    EXPECT_TRUE(ProtectedDescriptor(withNone).empty());
    const PSID withInvalid[] = {notASid};
    EXPECT_TRUE(ProtectedDescriptor(withInvalid).empty());
}

std::string TextIn(const CString& path)
{
    const auto bytes = ReadFileBytes(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(PrivateFolder, HoldsWhatIsPlacedUntilItEnds)
{
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    const Bytes descriptor = PrivateFolderDescriptor(false, ProcessUser());
    CString path, placed;
    {
        PrivateFolder folder(parent + L'\\', descriptor);
        ASSERT_TRUE(folder);
        path = folder.Path();
        EXPECT_EQ(FolderOf(path), parent);
        EXPECT_TRUE(FolderExists(path));
        EXPECT_NE(PrivateFolder(parent, descriptor).Path(), path) << "a new folder each time";

        placed = folder.Place(L"Setup.exe", AsBytes("program"));
        EXPECT_EQ(placed, JoinPath(path, L"Setup.exe"));
        EXPECT_EQ(TextIn(placed), "program");
        EXPECT_FALSE(UniqueHandle(
            CreateFileW(placed, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)))
            << "nobody writes to it while it is held";
        EXPECT_FALSE(DeleteFileW(placed));

        for (const wchar_t* name : {L"Setup.exe", L"..\\Setup.exe", L"sub\\Setup.exe", L"..", L"C:Setup.exe", L""}) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(folder.Place(name, AsBytes("other")).IsEmpty());
        }
        EXPECT_EQ(TextIn(placed), "program");
        EXPECT_FALSE(PathIsListed(parent + L"\\Setup.exe"));
        EXPECT_FALSE(PathIsListed(path + L"\\sub"));
    }
    EXPECT_FALSE(PathIsListed(placed));
    EXPECT_FALSE(PathIsListed(path));

    for (const CString& nowhere : {parent + L"\\missing", CString(L"parent"), CString()}) {
        SCOPED_TRACE(nowhere);
        PrivateFolder folder(nowhere, descriptor);
        EXPECT_FALSE(folder);
        EXPECT_TRUE(folder.Path().IsEmpty());
        EXPECT_TRUE(folder.Place(L"Setup.exe", AsBytes("program")).IsEmpty());
    }
    EXPECT_FALSE(PrivateFolder(parent, {})) << "no descriptor";
}

// An installer may leave its log or what it unpacked in its current folder, which is this one.
TEST(PrivateFolder, RemovesWhatTheProgramLeftInIt)
{
    const CString parent = rig::ScratchPath(L"parent");
    ASSERT_TRUE(CreateFolders(parent));
    CString path;
    {
        PrivateFolder folder(parent, PrivateFolderDescriptor(false, ProcessUser()));
        ASSERT_TRUE(folder);
        path = folder.Path();
        ASSERT_FALSE(folder.Place(L"Setup.exe", AsBytes("program")).IsEmpty());
        ASSERT_TRUE(WriteFileBytes(JoinPath(path, L"setup.log"), AsBytes("log")));
        ASSERT_TRUE(WriteFileBytes(JoinPath(path, L"kept.ini"), AsBytes("ini")));
        ASSERT_TRUE(SetFileAttributesW(JoinPath(path, L"kept.ini"), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(CreateFolders(JoinPath(path, L"unpacked\\deeper")));
        ASSERT_TRUE(WriteFileBytes(JoinPath(path, L"unpacked\\deeper\\data.cab"), AsBytes("cab")));
    }
    EXPECT_FALSE(PathIsListed(path));
    EXPECT_TRUE(FolderExists(parent)) << "nothing above it";
}

} // namespace
} // namespace kelv
