#include "comm/status_read_guard.h"

#include "common/trace_log.h"

namespace kelv {
namespace {

constexpr DWORD kDeclaredSize = 4; // The number has 8 bytes; a view always covers a whole page.
constexpr DWORD kOtherCallerWaitMs = 1000;

// Suspends the thread's impersonation, if any, for a scope.
class WithoutImpersonation : Pinned
{
public:
    explicit WithoutImpersonation(const CNestLog& log) : m_log(log)
    {
        if (!OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_IMPERSONATE, TRUE, m_token.Put()))
            return;
        log.Write(L"bOpenToken = TRUE\n");
        m_suspended = SetThreadToken(nullptr, nullptr);
        if (m_suspended)
            log.Write(L"bCancelImpersonation = TRUE\n");
    }

    ~WithoutImpersonation()
    {
        if (m_suspended && SetThreadToken(nullptr, m_token.Get()))
            m_log.Write(L"SetThreadToken(NULL, hToken)\n");
        if (m_token)
            m_log.Write(L"CloseHandle(hToken)\n");
    }

private:
    const CNestLog& m_log;
    UniqueHandle m_token;
    bool m_suspended = false;
};

} // namespace

bool CMCCheckMapFile3TApp::DuplProc(const CString& printerName)
{
    const CNestLog log(L"CMCCheckMapFile3TApp::DuplProc");
    CString name = L"PrGetPrintSt3_" + printerName;
    name.Replace(L'\\', L'/');
    if (name.GetLength() >= MAX_PATH)
        return false;
    log.Write(L"PrGetPrintSt3MapName = %s\n", name);

    bool existed = false;
    {
        const WithoutImpersonation self(log);
        const HANDLE mapping =
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kDeclaredSize, name);
        existed = GetLastError() == ERROR_ALREADY_EXISTS;
        m_mapping.Reset(mapping);
        log.Write(L"MapFile Already Exists %s\n", existed ? L"TRUE" : L"FALSE");
    }
    m_view.Reset(m_mapping ? MapViewOfFile(m_mapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr);
    if (!m_view) {
        m_mapping.Reset();
        return false;
    }
    if (!existed)
        return true; // A new mapping holds zeros.

    log.Write(L"processing for already exists\n");
    const volatile std::uint64_t& holder = *static_cast<const std::uint64_t*>(m_view.Get());
    if (holder == 0)
        Sleep(kOtherCallerWaitMs);
    const bool isFree = holder == 0;
    log.Write(isFree ? L"In case of null mapfile pointer\n" : L"In case of existing mapfile\n");
    return isFree;
}

} // namespace kelv
