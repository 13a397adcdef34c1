#include "support/support_program.h"

#include "app/application.h"
#include "common/system.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"
#include "modeldata/load_depend_xml.h"
#include "modeldata/warning_choice.h"
#include "platform/guard.h"
#include "platform/module.h"
#include "platform/sync.h"
#include "status/status_record.h"

namespace kelv {
namespace {

constexpr wchar_t kSupportKey[] = L"SOFTWARE\\NORVO\\MyNorvo Portal\\MyNorvo Support";
constexpr wchar_t kWorkingMutex[] = L"Global\\MyNorvo Support Working";
constexpr int kWorkingTests = 60;
constexpr DWORD kWorkingTestIntervalMs = 3000;

} // namespace

SupportCodes SupportCodesOf(const QO_PRINTER_STATUS& status)
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    const std::uint8_t warning =
        MostUrgentWarning(status.warningCodes, xml ? xml->commonInfo.InkWarningType : 0).value_or(0);
    return {
        .status = status.FirstStatusCode(), .error = status.FirstErrorCode(), .warning = warning ? warning : kNoCode};
}

bool CMnsControl::IsMnsAvailable()
{
    const CNestLog log(L"CMnsControl::IsMnsAvailable");
    // Asking for the value by name would ignore its case.
    const QOAUDFRegistry key(HKEY_LOCAL_MACHINE, kSupportKey);
    for (DWORD index = 0;; ++index) {
        const CString name = key.EnumValue(index);
        if (name.IsEmpty()) {
            log.Write(L"The driver is not registered\n");
            return false;
        }
        if (name == GetApp().baseInfo.driverName && !key.QueryStringValue(name).IsEmpty())
            return true;
    }
}

std::optional<CString> CMnsControl::IsMnsContentExist(SupportCodes codes)
{
    const CNestLog log(L"CMnsControl::IsMnsContentExist");
    const SupportModule found = m_loader.Initialize(INIT_ASM_XML) ? m_loader.GetMnpExportDllName() : SupportModule();
    const UniqueModule module = found.path.IsEmpty() ? UniqueModule() : LoadModule(found.path);
    int (*isExistSupportContent)(const wchar_t* driverName, unsigned status, unsigned error, unsigned warning) =
        nullptr;
    if (!FindEntry(module.Get(), "IsExistSupportContent", isExistSupportContent)) {
        log.Write(L"There is no usable support-content module\n");
        return std::nullopt;
    }
    const int exists = CallEntry(0, isExistSupportContent, GetApp().baseInfo.driverName.GetString(), codes.status,
                                 codes.error, codes.warning);
    log.Write(L"IsExistSupportContent: %d\n", exists);
    return exists ? std::optional(found.contentName) : std::nullopt;
}

bool CMnsControl::ExecMnsContents(SupportCodes codes, const CString& contentName, const Event& stop)
{
    const CNestLog log(L"CMnsControl::ExecMnsContents");
    const CString portal = CLoadContentXml::GetMnpFileFullPath(MNP_REGION_ANY, MNP_FILE_MNP_EXE).value_or(CString());
    if (contentName.IsEmpty() || portal.IsEmpty()) {
        log.Write(L"There is no content or no portal program\n");
        return false;
    }
    const CString topic =
        FormatText(L"%s,ST:%02X/ER:%02X/WR:%02X", contentName, codes.status, codes.error, codes.warning);
    if (!ExecCommandLine(
            CommandLine(portal).Literal(L"/P").Quoted(GetApp().baseInfo.printerName).Literal(L"/C").Quoted(topic),
            {.passesOwnStartup = true})) {
        log.Write(L"The portal program did not start: %d\n", GetLastError());
        // Only a program that already runs can make the mutex now: waiting three minutes for it would gain nothing.
        return NamedMutexExists(kWorkingMutex, MUTEX_ALL_ACCESS);
    }
    log.Write(L"The portal program started\n");
    for (int test = 0; test < kWorkingTests; ++test) {
        if (NamedMutexExists(kWorkingMutex, MUTEX_ALL_ACCESS))
            return true;
        if (stop.Wait(kWorkingTestIntervalMs))
            break;
    }
    log.Write(L"The support program did not answer\n");
    return false;
}

} // namespace kelv
