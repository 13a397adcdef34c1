#include "app/application.h"

#include "app/model_manager.h"
#include "common/registry.h"
#include "common/trace_log.h"

#include "driverinfo/interface_module.h"
#include "driverinfo/redirected_registry.h"
#include "driverinfo/utility_data.h"
#include "modeldata/load_depend_xml.h"

#include <exception>

namespace kelv {

namespace {

// Built before every static object that may use it, and so destroyed after them; only the driver's registry-access
// module is older.
[[gnu::init_priority(200)]] CK_RTxxxxApp theApp;

// The model's files are read once per process, and a file that is missing then stays missing. So whichever export is
// the process's first call, on a machine where nothing has unpacked the driver's cabinet yet, it unpacks before it
// loads: a dialog or an ink-information query would otherwise fail, or leave every later poll and query of the
// process without the model's data.
void UnpackModelFiles(const CString& driverName, const CString& printerName)
{
    GetUtilityDataPath(driverName, {}, {}, printerName);
}

} // namespace

CK_RTxxxxApp& GetApp()
{
    return theApp;
}

CK_RTxxxxApp::CK_RTxxxxApp()
{
    ReadTraceSwitch();
    CNestLog log(L"★★★CK_RTxxxxApp::CK_RTxxxxApp()");
    log.Write(L"InitializeCriticalSection G_QbapiSection\n");
}

CK_RTxxxxApp::~CK_RTxxxxApp()
{
    CNestLog log(L"★★★CK_RTxxxxApp::~CK_RTxxxxApp()");
    DestroyPrinterDependInfoManager();
    log.Write(L"DeleteCriticalSection G_QbapiSection\n");
    m_pcLoadDependXml.reset();
    m_pstUnclogJobInfo.reset();
    m_driverInterface.reset();
    QOAUDFRegistry::Close();
}

bool CK_RTxxxxApp::IsGenQo() const
{
    return genuine || CRegistry(HKEY_CURRENT_USER, baseInfo.currentUserKey).QueryDWORDValue(L"GenQo") == 1;
}

CLoadDependXml* CK_RTxxxxApp::XmlData() const
{
    const std::scoped_lock lock(m_creation);
    return m_pcLoadDependXml.get();
}

CLoadDependXml* CK_RTxxxxApp::EnsureXmlData(const CString& driverName)
{
    const std::scoped_lock lock(m_creation);
    if (!m_pcLoadDependXml && !driverName.IsEmpty())
        m_pcLoadDependXml = std::make_unique<CLoadDependXml>(driverName);
    return m_pcLoadDependXml.get();
}

CLoadDependXml* CK_RTxxxxApp::LoadXmlData(const CString& driverName, const CString& printerName, XmlInitLevel level)
{
    CLoadDependXml* const xml = EnsureXmlData(driverName);
    if (!xml)
        return nullptr;
    UnpackModelFiles(driverName, printerName);
    xml->Initialize(level);
    return xml;
}

CLoadDependXml* CK_RTxxxxApp::EnsureLoadedXmlData(const CString& driverName, XmlInitLevel level)
{
    // Once the data exist they are the first driver's, whatever this caller names: nothing is left to unpack. The
    // unpacking holds no lock, so that a poll need not wait for it; of two first callers at once, both may unpack, and
    // the data of one are kept.
    if (!XmlData() && !driverName.IsEmpty())
        UnpackModelFiles(driverName, {});
    const std::scoped_lock lock(m_creation);
    if (m_pcLoadDependXml) {
        m_pcLoadDependXml->Initialize(level);
        return m_pcLoadDependXml.get();
    }
    if (driverName.IsEmpty())
        return nullptr;
    auto candidate = std::make_unique<CLoadDependXml>(driverName);
    if (!candidate->Initialize(level))
        return nullptr;
    m_pcLoadDependXml = std::move(candidate);
    return m_pcLoadDependXml.get();
}

const CPrinterDependInfoManager* CK_RTxxxxApp::Manager() const
{
    const std::scoped_lock lock(m_creation);
    return pPrinterDependInfoManager.get();
}

int CK_RTxxxxApp::CreatePrinterDependInfoManager()
{
    CNestLog log(L"CreatePrinterDependInfoManager");
    const std::scoped_lock lock(m_creation);
    if (pPrinterDependInfoManager)
        return kManagerReady;
    if (!m_pcLoadDependXml || !m_pcLoadDependXml->commonInfo.m_bInitialized) {
        log.Write(L"GetApp()->pPrinterDependInfoManager == NULL\n");
        return kManagerNotCreated;
    }
    try {
        CNestLog building(L"CPrinterDependInfoManager::CPrinterDependInfoManager");
        building.Write(L"\n m_strBmpResourceName=[%s]\n", baseInfo.m_strBmpResourceName);
        pPrinterDependInfoManager = std::make_unique<CPrinterDependInfoManager>(*m_pcLoadDependXml, region);
        return kManagerReady;
    } catch (const std::exception&) {
        return kManagerFailed;
    }
}

// Runs at unload only, and takes no lock: at the end of a process, a thread may have been killed while holding it.
void CK_RTxxxxApp::DestroyPrinterDependInfoManager()
{
    CNestLog log(L"DestroyPrinterDependInfoManager");
    if (pPrinterDependInfoManager) {
        pPrinterDependInfoManager.reset();
        log.Write(L"Succeeded in deletion PrinterDependInfoManager\n");
    }
    log.Write(L"lRet = %d\n", 0);
}

HINSTANCE CK_RTxxxxApp::SetResourceHandle(HINSTANCE module)
{
    resourceInstance = module;
    return CreatePrinterDependInfoManager() == kManagerReady ? module : nullptr;
}

} // namespace kelv
