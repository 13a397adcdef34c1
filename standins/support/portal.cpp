#include "standins/support/portal.h"

#include "platform/files.h"
#include "platform/format.h"
#include "standins/driver/driver_package.h"
#include "standins/programs/programs.h"

#include <shlobj.h>

#include <filesystem>

namespace standin::portal {
namespace {

CString Topic(const CString& driverName, unsigned status, unsigned error, unsigned warning)
{
    return kelv::FormatText(L"%s %X %X %X", driverName, status, error, warning);
}

} // namespace

CString Install(const CString& driverName, const wchar_t* folderName)
{
    const CString folder = kelv::SpecialFolder(CSIDL_PROGRAM_FILESX86) + L"\\NORVO\\" + folderName;
    const auto copy = [&](const wchar_t* built, const wchar_t* installed) {
        std::filesystem::copy_file(kelv::JoinPath(BinFolder(), built).View(), kelv::JoinPath(folder, installed).View());
    };
    kelv::CreateFolders(folder + L"\\Client");
    copy(L"support\\AsmFile.xml", L"AsmFile.xml");
    copy(L"portal_module.dll", L"Client\\MyNorvoSupport64.dll");
    copy(programs::kRecorder, kProgram);

    constexpr wchar_t kVersion[] = L"1.0";
    RegSetKeyValueW(HKEY_CURRENT_USER, RedirectedKey(L"SOFTWARE\\NORVO\\MyNorvo Portal\\MyNorvo Support").c_str(),
                    driverName, REG_SZ, kVersion, sizeof kVersion);
    return folder;
}

void AddContent(const CString& driverName, unsigned status, unsigned error, unsigned warning)
{
    Store(L"Portal").SetNumber(Topic(driverName, status, error, warning), 1);
}

bool HasContent(const CString& driverName, unsigned status, unsigned error, unsigned warning)
{
    return Store(L"Portal").Has(Topic(driverName, status, error, warning));
}

} // namespace standin::portal
