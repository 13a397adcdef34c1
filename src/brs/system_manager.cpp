#include "brs/system_manager.h"

#include "brs/multi_exec.h"
#include "brs/printer_info.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "kelv/brs.h"

#include <limits>

namespace kelv {
namespace {

constexpr std::time_t kTimeLimitSeconds = 210;

CString ReadFilesFolder(const CString& driverName)
{
    const QOAUDFRegistry key(HKEY_LOCAL_MACHINE, MachineKey(driverName));
    return key.QueryStringValue(L"QOFilesPath", {}, (MAX_PATH + 1) * sizeof(wchar_t));
}

} // namespace

bool CBRSSystemManager::ExecuteBRSSystem(const BrsRunInputs& inputs)
{
    const CNestLog log(L"CBRSSystemManager::ExecuteBRSSystem\n");
    const ScopeExit release([this] { m_link.Release(); });
    CBRSRunInfo& info = m_link.info;
    if (!info.Initialize(inputs) || !Connect(log))
        return false;

    log.Write(L"if (FALSE != bEntry) ..2\n");
    if (!m_link.GetSerialNumber())
        return false;

    log.Write(L"if (NULL != lpSerialNoPtr)\n");
    const auto guard = CBRSMultiExec::CreateMutex(CBRSMultiExec::GuardName(info.guardQualifier, info.serial));
    if (!guard)
        return false;

    log.Write(L"if (FALSE != bEntry) ..3 (after mutex)\n");
    return ReplaceResult(log);
}

bool CBRSSystemManager::ExecuteBRSSystemForHandle(HANDLE printer, BrsRunInputs inputs)
{
    inputs.printerName = GetSpoolerPrinterName(printer, inputs.printerName);
    return ExecuteBRSSystem(inputs);
}

bool CBRSSystemManager::Connect(const CNestLog& log)
{
    if (!m_link.BIDLoading())
        return false;
    if (m_link.BIDStartCommunication())
        return true;
    log.Write(L"if (bLoadingResult == FALSE)\n");
    return m_link.info.Fail(kBrsNoCommunication);
}

bool CBRSSystemManager::ReplaceResult(const CNestLog& log)
{
    m_link.DeleteResultFile();
    bool isDone = FetchPages(log);
    if (isDone) {
        log.Write(L"if (FALSE != bBRSGetSuccess) \n");
        isDone = m_link.WriteResultFile();
    }
    m_link.pages.clear();
    if (!isDone)
        m_link.RemoveResultEntry();
    return isDone;
}

bool CBRSSystemManager::FetchPages(const CNestLog& log)
{
    // Printers count their pages in a signed number.
    if (!FetchPage(0, log) || m_link.protocol.nModeMax > std::numeric_limits<std::int16_t>::max())
        return false;

    log.Write(L"if (nModeMax > 0)\n");
    for (std::uint16_t page = 1; page <= m_link.protocol.nModeMax; ++page) {
        if (!FetchPage(page, log))
            return false;
        if (std::time(nullptr) - m_start > kTimeLimitSeconds) {
            log.Write(L"timeout   error \n");
            return false;
        }
    }
    return true;
}

bool CBRSSystemManager::FetchPage(std::uint16_t page, const CNestLog& log)
{
    const auto reply = m_link.RequestPage(page);
    if (!reply || !m_link.AnalyzePage(page, *reply)) {
        log.Write(reply ? L"analyze  error \n" : L"com error \n");
        return false;
    }
    if (!m_link.pages.empty() && m_link.pages.back().page == page)
        m_keptBytes += m_link.pages.back().data.size();
    if (m_keptBytes > kMaxKeptBytes) {
        log.Write(L"The pages hold more than %u bytes\n", kMaxKeptBytes);
        return m_link.info.Fail(BrsStage::Parse, page, kBrsPageNotStored);
    }
    return true;
}

int GetBRSInfo(const wchar_t* printerName, const wchar_t* driverName, const wchar_t* guardQualifier)
{
    const CNestLog log(L"PrGetBRSInfo\n");
    const ScopedRedirection redirection(RedirectBy::DriverName, driverName);
    if (!printerName || !guardQualifier || redirection.Failed()) {
        log.Write(L"PrGetBRSInfo assumption check error\n");
        return KELV_BRS_NOT_STARTED;
    }
    if (CBRSSystemManager().ExecuteBRSSystem({.printerName = printerName,
                                              .guardQualifier = guardQualifier,
                                              .outputFolder = ReadFilesFolder(driverName)}))
        return KELV_BRS_DONE;
    log.Write(L"ExecuteBRSSystem() error\n");
    return KELV_BRS_FAILED;
}

} // namespace kelv
