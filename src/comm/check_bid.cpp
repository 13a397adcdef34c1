#include "comm/check_bid.h"

#include "comm/agent_control.h"
#include "comm/qb_interface.h"
#include "common/registry.h"
#include "common/side_logs.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/install_paths.h"
#include "platform/numbers.h"

namespace kelv {
namespace {

constexpr wchar_t kRouterKey[] = L"Software\\NORVO\\QBPrinter\\QBRequestRouter";
constexpr wchar_t kShare4Key[] = L"Software\\NORVO\\QBPrinter4\\SHARE4";
constexpr wchar_t kAgentKey[] = L"Software\\NORVO\\QBPrinter\\SAgent";
constexpr wchar_t kAgent2Key[] = L"Software\\NORVO\\QBPrinter\\SAgent2";
constexpr wchar_t kAgent4Key[] = L"Software\\NORVO\\QBPrinter4\\SAgent4";

struct Generation
{
    BidModuleKind kind;
    int version;
    const wchar_t* markInFileName;
};

constexpr Generation kGenerations[] = {
    {BidModuleKind::Qbapi7, 7, L"QBAPI7"},
    {BidModuleKind::Qbapi4, 4, L"QBAPI4"},
    {BidModuleKind::Qbapi3, 3, L"QBAPI3"},
    {BidModuleKind::Qbapi2, 2, L"QBAPI2"},
};

BidModuleKind KindOfVersion(int version)
{
    for (const Generation& generation : kGenerations) {
        if (generation.version == version)
            return generation.kind;
    }
    return version > 4 ? BidModuleKind::Qbapi4 : BidModuleKind::Qbapi;
}

BidModuleKind KindOfFile(const CString& file)
{
    for (const Generation& generation : kGenerations) {
        if (file.Contains(generation.markInFileName))
            return generation.kind;
    }
    return BidModuleKind::Qbapi;
}

bool KeyExists(const wchar_t* path)
{
    return CRegistry(HKEY_LOCAL_MACHINE, path).IsOpen();
}

bool AllowsMonitoring(const wchar_t* agentKey)
{
    return CRegistry(HKEY_LOCAL_MACHINE, agentKey).QueryDWORDValue(L"AllowMonitoring", 0) != 0;
}

/// "QBP" and two digits.
bool IsProviderName(const CString& name)
{
    return name.GetLength() == 5 && name.StartsWith(L"QBP") && DigitValue(name.GetAt(3), 10) >= 0 &&
           DigitValue(name.GetAt(4), 10) >= 0;
}

bool RouterListsShareProvider()
{
    const CRegistry router(HKEY_LOCAL_MACHINE, kRouterKey);
    for (DWORD index = 0;; ++index) {
        const CString name = router.EnumValue(index);
        if (name.IsEmpty())
            return false;
        if (IsProviderName(name) && router.QueryStringValue(name).EqualsNoCase(L"SHARE"))
            return true;
    }
}

} // namespace

CCheckBid::CCheckBid(const CString& driverName, const CString& printerName)
    : m_driverName(driverName), m_printerName(printerName)
{
    RpcLogWriteString(L"CCheckBid::CCheckBid : lpDriverName", driverName);
    RpcLogWriteString(L"CCheckBid::CCheckBid : lpPrinterName", printerName);
    if (!driverName.IsEmpty() && !printerName.IsEmpty())
        m_kind = JudgementBiDirectionalModule();
}

BidModuleKind CCheckBid::JudgementBiDirectionalModule() const
{
    const int version = GetQbapiVersionByName(m_driverName, m_printerName);
    RpcLogWriteLine(FormatText(L"CCheckBid::JudgementBiDirectionalModule : QBAPI Version = [%d]", version));
    if (version != 0)
        return KindOfVersion(version);
    return KindOfFile(ReadDriverRegString(m_printerName, KelvDriverKey(m_driverName), kQbModuleSetting));
}

bool CCheckBid::IsEntryShareProvider() const
{
    switch (m_kind) {
    case BidModuleKind::Qbapi7:
        RpcLogWriteLine(L"CCheckBid::IsEntryShareProvider7");
        return true;
    case BidModuleKind::Qbapi4:
        return KeyExists(kShare4Key);
    case BidModuleKind::Qbapi3:
        return false;
    default:
        return RouterListsShareProvider();
    }
}

bool CCheckBid::IsRunningAgent() const
{
    CAgentCtrl agent;
    switch (m_kind) {
    case BidModuleKind::Qbapi7: {
        if (!agent.LoadAgentModule(m_driverName, m_printerName))
            return false;
        const bool running = agent.AgentState() != 0;
        RpcLogWriteLine(FormatText(L"IsRunningAgent7 : bRunning = [%d]", running));
        return running;
    }
    case BidModuleKind::Qbapi4: {
        if (!agent.LoadAgentModule(m_driverName, m_printerName))
            return AllowsMonitoring(kAgent4Key);
        const DWORD state = agent.AgentState();
        return state == 1 || state == 2;
    }
    case BidModuleKind::Qbapi3:
        return false;
    case BidModuleKind::Qbapi2:
        return AllowsMonitoring(kAgent2Key);
    default:
        return KeyExists(kAgentKey);
    }
}

CString CCheckBid::GetBiDirectionalModulePath() const
{
    if (m_kind != BidModuleKind::Qbapi4 && m_kind != BidModuleKind::Qbapi7) {
        wchar_t folder[MAX_PATH] = {};
        GetSystemDirectoryW(folder, MAX_PATH);
        return folder;
    }
    const CString folder = ReadDriverRegString(m_printerName, KelvDriverKey(m_driverName), L"InstallPath");
    RpcLogWriteString(L"CCheckBid::GetBiDirectionalModulePath : csInstallPath", folder);
    return folder;
}

} // namespace kelv
