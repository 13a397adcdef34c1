#include "platform/files.h"
#include "platform/machine_folders.h"
#include "support/rig.h"
#include "support/shell_folders.h"

namespace kelv {
namespace {

// "Environment Variables": each user's own variables (HKCU\Environment) are part of every process of the user's, an
// elevated one too, so none of them may choose the folder; the drive is the Windows folder's.
TEST(MachineFolders, TheCommonDataFolderIsTheMachinesValueWithOnlyItsSystemDriveExpanded)
{
    const CString users = rig::ScratchPath(L"users data");
    for (const wchar_t* variable : {L"ProgramData", L"ALLUSERSPROFILE", L"SystemRoot"})
        ASSERT_TRUE(SetEnvironmentVariableW(variable, users));
    ASSERT_TRUE(SetEnvironmentVariableW(L"SystemDrive", L"Q:"));
    const CString drive = MachineFolderPath(MachineFolder::Windows).Left(2);
    ASSERT_EQ(drive.GetAt(1), L':');
    const rig::PlayedCommonDataValue machine(GetModuleHandleW(nullptr));
    ASSERT_TRUE(machine.IsPlayed());
    const struct
    {
        const wchar_t* value;
        DWORD type;
        CString folder;
    } cases[] = {
        {L"%SystemDrive%\\ProgramData", REG_EXPAND_SZ, drive + L"\\ProgramData"},
        {L"%SYSTEMDRIVE%\\Shared data", REG_EXPAND_SZ, drive + L"\\Shared data"},
        {L"C:\\ProgramData", REG_EXPAND_SZ, L"C:\\ProgramData"},
        {L"D:\\Data", REG_SZ, L"D:\\Data"},
        {L"%ProgramData%", REG_EXPAND_SZ, L""},
        {L"%ALLUSERSPROFILE%", REG_EXPAND_SZ, L""},
        {L"%SystemRoot%\\..\\ProgramData", REG_EXPAND_SZ, L""},
        // A drive alone names the folder last worked in on it.
        {L"%SystemDrive%", REG_EXPAND_SZ, L""},
        {L"ProgramData", REG_SZ, L""},
        {L"\\ProgramData", REG_SZ, L""},
        {nullptr, REG_EXPAND_SZ, L""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value ? row.value : L"(none)");
        rig::PlayedCommonDataValue::Set(row.value, row.type);
        EXPECT_EQ(MachineFolderPath(MachineFolder::CommonAppData), row.folder);
    }
}

} // namespace
} // namespace kelv
