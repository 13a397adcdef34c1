#include "platform/files.h"
#include "platform/shared_folder.h"
#include "support/installation.h"
#include "support/library.h"
#include "support/rig.h"

#include <sddl.h>
#include <winternl.h>

#include <string>
#include <utility>
#include <vector>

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

namespace {

// The access list of a descriptor, as SDDL.
CString ListText(const void* descriptor)
{
    wchar_t* text = nullptr;
    if (!descriptor || !ConvertSecurityDescriptorToStringSecurityDescriptorW(
                           const_cast<void*>(descriptor), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return {};
    const UniqueLocal<wchar_t> owner(text);
    return text;
}

CString ListText(const CString& sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    const UniqueLocal<> owner(descriptor);
    return ListText(descriptor);
}

// The folders that were made, with the lists that they were made with: Wine keeps none.
std::vector<std::pair<std::wstring, std::wstring>> g_madeLists;
decltype(&NtCreateFile) g_createFile = nullptr;

NTSTATUS NTAPI NoteMadeFolder(HANDLE* file, ACCESS_MASK access, OBJECT_ATTRIBUTES* attributes, IO_STATUS_BLOCK* status,
                              LARGE_INTEGER* size, ULONG fileAttributes, ULONG share, ULONG disposition, ULONG options,
                              void* extended, ULONG extendedSize)
{
    const NTSTATUS result = g_createFile(file, access, attributes, status, size, fileAttributes, share, disposition,
                                         options, extended, extendedSize);
    if (result >= 0 && status->Information == FILE_CREATED && (options & FILE_DIRECTORY_FILE)) {
        const CString name(
            std::wstring_view(attributes->ObjectName->Buffer, attributes->ObjectName->Length / sizeof(wchar_t)));
        g_madeLists.emplace_back(name.GetString(), ListText(attributes->SecurityDescriptor).GetString());
    }
    return result;
}

// What the folders that it makes inherit from the common application-data folder would let every user add to the
// shared folder, and what is added there is whoever added it's; its own list lets them read it ("Security Descriptors
// for New Objects"). On the way to it, every user may still add, so that a log's folder can be made in NORVO and its
// logs written by every user's hosts.
TEST(SharedFolder, WhatItMakesHasAProtectedListOfItsOwn)
{
    const CString base = FolderOf(rig::InstalledScratchPath(L"base\\x"));
    ASSERT_TRUE(CreateFolders(base + L"\\NORVO"));
    rig::PlayInstalled(base, rig::InstalledAs::AdministratorsOwn);
    const rig::ScopedImportPatch createFile(GetModuleHandleW(nullptr), "NtCreateFile",
                                            reinterpret_cast<void*>(NoteMadeFolder));
    g_createFile = reinterpret_cast<decltype(g_createFile)>(createFile.Former());
    ASSERT_TRUE(g_createFile);
    const SharedFolder folder(base, {L"NORVO", L"Jet", L"UT"});
    ASSERT_TRUE(folder);
    ASSERT_TRUE(folder.Write(L"images\\b.png", AsBytes("b")));

    // The x86-64 Wine's process is elevated, and the ARM64 one's is not, whose user writes there too.
    wchar_t* user = nullptr;
    const PSID trusted = TrustedUser();
    ASSERT_TRUE(!trusted || ConvertSidToStringSidW(trusted, &user));
    const UniqueLocal<wchar_t> userOwner(user);
    // Every user may add to each, as to an installer's folders there, so that a host that is not elevated can still
    // place the support content in UT; what they add is their own, which nobody else's host trusts.
    const std::wstring made =
        ListText(L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)" +
                 (user ? L"(A;OICI;FA;;;" + CString(user) + L")" : CString()) + L"(A;CI;0x6;;;BU)(A;OICIIO;FA;;;CO)")
            .GetString();
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"Jet", made}, {L"UT", made}, {L"images", made}};
    EXPECT_EQ(g_madeLists, expected) << "NORVO was there, and keeps its own";
}

} // namespace
