#include "support/rig.h"

#include "standins/state/store.h"

#include <shlobj.h>

namespace rig {

CString ScratchPath(const CString& name)
{
    const CString path = kelv::JoinPath(standin::kFolder, L"Scratch\\" + name);
    kelv::CreateFolders(kelv::FolderOf(path));
    return path;
}

CString ReadTextFile(const CString& path)
{
    const kelv::Bytes bytes = kelv::ReadFileBytes(path).value_or(kelv::Bytes());
    kelv::ByteReader reader(bytes);
    return reader.Expect("\xFF\xFE") ? kelv::FromUtf16Bytes(reader.Rest()) : kelv::ToWide(kelv::AsText(bytes), CP_UTF8);
}

void EnableTraceLog()
{
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Norvo\\KELV3", L"log", REG_DWORD, &on, sizeof(on));
    kelv::CreateFolders(kelv::FolderOf(TraceLogPath()));
}

CString TraceLogPath()
{
    return kelv::SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\NORVO\\KELV3\\KELV4.LOG";
}

CString TraceLogText()
{
    return ReadTextFile(TraceLogPath());
}

void ExpectNoSerialId(CString trace, const std::string& serial)
{
    constexpr std::size_t kRun = 5;
    // The heading of every hex dump counts through these characters.
    trace.Replace(L": 0123456789ABCDEF", L"");
    for (std::size_t first = 0; first + kRun <= serial.size(); ++first) {
        const std::string part = serial.substr(first, kRun);
        CString hex;
        for (const char character : part)
            hex += kelv::FormatText(hex.IsEmpty() ? L"%02X" : L" %02X", character);
        EXPECT_THAT(trace, testing::AllOf(testing::Not(HasText(kelv::ToWide(part))), testing::Not(HasText(hex))))
            << part;
    }
}

const wchar_t* ProcessorName()
{
#if defined(__aarch64__)
    return L"ARM64";
#else
    return L"x86-64";
#endif
}

} // namespace rig
