#include "common/side_logs.h"

#include "common/known_serial_ids.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/encoding.h"
#include "platform/file_trust.h"
#include "platform/files.h"
#include "platform/module.h"
#include "platform/sync.h"

#include <shlobj.h>

#include <mutex>

namespace kelv {
namespace {

// Installed programs use this misspelling.
constexpr wchar_t kOpenPrinterLogMutex[] = L"Global\\QoOpnePrinterLogMutex";

// Neither has a destructor, because other static objects write their last line while the library unloads.
constinit std::mutex g_rpcLogLock;
wchar_t g_rpcLogPath[MAX_PATH];

// Each log lies in a folder that every user can write to, at this depth below it: another user must not have made
// the file, a link in its place, or a folder on the way, or they would read these lines or have them written
// elsewhere. Nor does a file that another user made switch the open-printer log on.
constexpr int kOpenPrinterLogDepth = 1; // NORVO
constexpr int kRpcLogDepth = 2;         // NORVO\KELV3, beside the trace log

// Every line of both logs passes here.
bool AppendInTextMode(const CString& path, int depth, const CString& line)
{
    CString text = MaskKnownSerialIds(line);
    text.Replace(L"\n", L"\r\n");
    const UniqueHandle file(OpenTrustedFile(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS, depth));
    return file && WriteAllBytes(file.Get(), AsBytes(ToNarrow(text)));
}

} // namespace

CAppDataPath::CAppDataPath()
    : m_path(JoinPath(SpecialFolder(CSIDL_COMMON_APPDATA, true), L"NORVO\\QOOPENPRINTER.log")),
      m_isEnabled(FileExists(m_path) && JudgePath(m_path, kOpenPrinterLogDepth) == Distrust::None)
{
}

void CAppDataPath::WriteLine(const CString& text) const
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    const CString prefix = FormatText(L"%04d/%02d/%02d %02d:%02d:%02d PrcID=%08ld ThrID=%08ld MName=%s: ", now.wYear,
                                      now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, GetCurrentProcessId(),
                                      GetCurrentThreadId(), FileNameOf(ModulePath(nullptr)));
    const NamedMutexLock lock(kOpenPrinterLogMutex);
    if (lock.IsHeld())
        AppendInTextMode(m_path, kOpenPrinterLogDepth, prefix + text);
}

bool RpcLogInit(const CString& path)
{
    const bool isWanted = CRegistry(HKEY_CURRENT_USER, L"SOFTWARE\\NORVO\\KELV3").QueryDWORDValue(L"K_RJYTH", 0) != 0;
    const std::lock_guard lock(g_rpcLogLock);
    if (!isWanted || !path.CopyTo(g_rpcLogPath))
        g_rpcLogPath[0] = L'\0';
    return g_rpcLogPath[0] != L'\0';
}

bool RpcLogWriteLine(const wchar_t* text)
{
    const std::lock_guard lock(g_rpcLogLock);
    if (!text || g_rpcLogPath[0] == L'\0')
        return false;
    CString line = FormatText(L"%04X;", GetCurrentProcessId()) + FormatLogTime(GetTickCount()) + text;
    if (!line.EndsWith(L"\n"))
        line += L'\n';
    return AppendInTextMode(g_rpcLogPath, kRpcLogDepth, line);
}

bool RpcLogWriteString(const wchar_t* name, const wchar_t* text)
{
    return name && text && RpcLogWriteLine(FormatText(L"%s : %s\n", name, text));
}

bool RpcLogWriteValue(const wchar_t* name, int value)
{
    return name && RpcLogWriteLine(FormatText(L"%s : %d\n", name, value));
}

bool RpcLogClose()
{
    const std::lock_guard lock(g_rpcLogLock);
    return true;
}

} // namespace kelv
