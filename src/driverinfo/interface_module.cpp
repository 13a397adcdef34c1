#include "driverinfo/interface_module.h"

#include "common/open_printer.h"
#include "common/trace_log.h"
#include "driverinfo/install_paths.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/vif_file.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/module.h"

namespace kelv {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = -1;
constexpr int kNameMode = 1001;
constexpr int kConvertPaperSize = 30;
constexpr wchar_t kOpenErrorLine[] = L"Open() error\n";

} // namespace

CQodi2::CQodi2(const CString& driverName, const CString& modelId, const CString& printerName, const CString& portName)
    : m_printerName(printerName), m_portName(portName)
{
    CNestLog log(L"CQodi2 start\n");
    const CString vifFile = GetPrinterVifFileName(printerName);
    const CString interfaceName = ReadIniString(vifFile, L"ExportAPI", L"QODI2Module64");
    log.Write(L"Qodi2 = %s\n", interfaceName);
    const CString userInterfaceName = ReadIniString(vifFile, kVifCommonSection, L"UIModule");
    log.Write(L"DrvUI = %s\n", userInterfaceName);

    const CString folder = GetInstallPath({driverName, modelId, printerName});
    const auto load = [&](const CString& name) { return name.IsEmpty() ? UniqueModule() : LoadModule(folder + name); };
    m_hQodi2Dll = load(interfaceName);
    m_bCreated = m_hQodi2Dll && FindInterfaceEntries();
    if (!m_bCreated)
        log.Write(m_hQodi2Dll ? L"GetProcAddress() error\n" : L"LoadLibrary() m_hQodi2Dll error\n");

    m_hDrvUIDll = load(userInterfaceName);
    m_bDrvUICreated = m_hDrvUIDll && FindUserInterfaceEntry();
    if (!m_bDrvUICreated)
        log.Write(m_hDrvUIDll ? L"GetProcAddressDrvUI() error\n" : L"LoadLibrary() m_hDrvUIDll error\n");
}

bool CQodi2::FindInterfaceEntries()
{
    CNestLog log(L"CQodi2::GetProcAddress() start\n");
    const auto find = [&](const char* name, auto& entry) {
        if (FindEntry(m_hQodi2Dll.Get(), name, entry))
            return true;
        std::string_view tracedName = name;
        tracedName.remove_suffix(tracedName.ends_with('W') ? 1 : 0);
        log.Write(L"GetProcAddress() m_pfn%s error\n", tracedName);
        return false;
    };
    void (*uncalled)() = nullptr;
    return find("QODI2_OpenW", m_open) && find("QODI2_Close", m_close) && find("QODI2_GetDriverInfo", uncalled) &&
           find("QODI2_GetSupportFunction", uncalled) && find("QODI2_GetFunctionInfo", uncalled) &&
           find("QODI2_GetRange", uncalled) && find("QODI2_GetData", uncalled) && find("QODI2_SetData", uncalled) &&
           find("QODI2_GetAttributeValue", m_getAttribute) && find("QODI2_GetRscStringW", m_getName) &&
           find("QODI2_GetDevModeW", uncalled) && find("QODI2_SetDevModeW", uncalled);
}

bool CQodi2::FindUserInterfaceEntry()
{
    CNestLog log(L"CQodi2::GetProcAddressDrvUI() start\n");
    const bool isFound = FindEntry(m_hDrvUIDll.Get(), "DRVUIExFunc1", m_convert);
    if (!isFound)
        log.Write(L"GetProcAddress() m_pfnDRVUIExFunc1 error\n");
    log.Write(L"GetProcAddressDrvUI ret = %d\n", isFound);
    return isFound;
}

bool CQodi2::Open()
{
    CNestLog log(L"CQodi2::Open() start\n");
    return CallEntry(kFailure, m_open, m_printerName, m_portName, 0, &m_hQodi2) == kSuccess;
}

void CQodi2::Close()
{
    CNestLog log(L"CQodi2::Close() start\n");
    if (m_hQodi2)
        CallEntry(FALSE, m_close, std::exchange(m_hQodi2, nullptr));
}

template <typename Query>
auto CQodi2::WhileOpen(const CNestLog& log, const wchar_t* openErrorLine, Query query)
{
    const CriticalSectionLock lock(m_lock);
    if (!m_bCreated) {
        log.Write(L"m_bCreated error\n");
        return decltype(query())();
    }
    if (!Open()) {
        if (openErrorLine)
            log.Write(openErrorLine);
        return decltype(query())();
    }
    const ScopeExit close([this] { Close(); });
    return query();
}

CString CQodi2::GetName(const wchar_t* scope, PaperCategory category, DWORD value)
{
    CNestLog log(scope);
    log.Write(L"dwItemID = %d, nAquireMode = %d\n", value, kNameMode);
    // The paper-size query alone says nothing when the module cannot be opened.
    const wchar_t* const openErrorLine = category == PaperCategory::Size ? nullptr : kOpenErrorLine;
    return WhileOpen(log, openErrorLine, [&]() -> CString {
        DWORD length = 0;
        CallEntry(kFailure, m_getName, m_hQodi2, kNameMode, category, value, nullptr, &length);
        if (length == 0) {
            log.Write(L"dwLength error\n");
            return {};
        }
        std::vector<wchar_t> name(length + std::size_t{1});
        if (CallEntry(kFailure, m_getName, m_hQodi2, kNameMode, category, value, name.data(), &length) != kSuccess)
            return {};
        return CString::FromField(name.data(), name.size() - 1);
    });
}

CString CQodi2::GetPaperSizeString(DWORD value)
{
    return GetName(L"CQodi2::GetPaperSizeString() start\n", PaperCategory::Size, value);
}

CString CQodi2::GetMediaString(DWORD value)
{
    return GetName(L"CQodi2::GetMediaString() start\n", PaperCategory::Media, value);
}

CString CQodi2::GetPaperPathString(DWORD value)
{
    return GetName(L"CQodi2::GetPaperPathString() start\n", PaperCategory::Source, value);
}

std::pair<int, std::optional<std::int32_t>> CQodi2::CallForAttribute(const CNestLog& log, PaperCategory category,
                                                                     PaperAttribute attribute, DWORD value,
                                                                     const wchar_t* wrongSizeLine)
{
    PaperAttributeRecord record{};
    DWORD size = 0;
    const int sizeResult = CallEntry(kFailure, m_getAttribute, m_hQodi2, 1, category, value, attribute, nullptr, &size);
    if (size != sizeof(record)) {
        log.Write(wrongSizeLine);
        return {sizeResult, std::nullopt};
    }
    const int result = CallEntry(kFailure, m_getAttribute, m_hQodi2, 1, category, value, attribute, &record, &size);
    return {result, result == kSuccess ? std::optional(record.value) : std::nullopt};
}

std::optional<std::int32_t> CQodi2::ReadAttribute(const CNestLog& log, PaperCategory category, PaperAttribute attribute,
                                                  DWORD value, const wchar_t* wrongSizeLine)
{
    return CallForAttribute(log, category, attribute, value, wrongSizeLine).second;
}

std::optional<DWORD> CQodi2::GetDriverId(const wchar_t* scope, PaperCategory category, PaperAttribute attribute,
                                         DWORD value)
{
    CNestLog log(scope);
    log.Write(L"dwDriverParam = %d\n", value);
    return WhileOpen(log, kOpenErrorLine,
                     [&] { return ReadAttribute(log, category, attribute, value, L"dwstAttrValDataSize error\n"); });
}

std::optional<DWORD> CQodi2::GetPaperSourceIDOfDriver(DWORD value)
{
    return GetDriverId(L"CQodi2::GetPaperSourceIDOfDriver() start\n", PaperCategory::Source,
                       PaperAttribute::DriverSourceId, value);
}

std::optional<DWORD> CQodi2::GetPaperSizeIDOfDriver(DWORD value)
{
    return GetDriverId(L"CQodi2::GetPaperSizeIDOfDriver() start\n", PaperCategory::Size, PaperAttribute::DriverId,
                       value);
}

std::optional<DWORD> CQodi2::GetPaperSpeciesIDOfDriver(DWORD value)
{
    return GetDriverId(L"CQodi2::GetPaperSpeciesIDOfDriver() start\n", PaperCategory::Media, PaperAttribute::DriverId,
                       value);
}

int CQodi2::GetPaperSizeValue(DWORD value, PaperDimensions& size)
{
    CNestLog log(L"CQodi2::GetPaperSizeValue() start\n");
    log.Write(L"dwParam = %d\n", value);
    size = {};
    const auto id = ConvertPaperSizeIDFromPrinterID(value);
    if (!id) {
        log.Write(L"ConvertPaperSizeIDFromPrinterID error\n");
        return kFailure;
    }
    return WhileOpen(log, nullptr,
                     [&]() -> std::optional<int> {
                         const auto [widthResult, width] = CallForAttribute(
                             log, PaperCategory::Size, PaperAttribute::Width, *id, L"dwAttrValDataSize width error\n");
                         const auto [heightResult, height] =
                             CallForAttribute(log, PaperCategory::Size, PaperAttribute::Height, *id,
                                              L"dwAttrValDataSize Height error\n");
                         size = {static_cast<double>(width.value_or(0)), static_cast<double>(height.value_or(0))};
                         return heightResult;
                     })
        .value_or(kFailure);
}

std::optional<DWORD> CQodi2::ConvertPaperSizeIDFromPrinterID(DWORD value)
{
    CNestLog log(L"CQodi2::ConvertPaperSizeIDFromPrinterID() start\n");
    log.Write(L"dwParam = %d\n", value);
    if (!m_bDrvUICreated) {
        log.Write(L"(NULL == pdwConvID) || (!m_bDrvUICreated)\n");
        return std::nullopt;
    }
    const OpenedPrinter printer(m_printerName);
    if (!printer) {
        log.Write(L"QoOpenPrinter error\n");
        return std::nullopt;
    }
    PaperSizeConversion request{printer.Get(), 1, value};
    DWORD id = 0;
    if (CallEntry(kFailure, m_convert, kConvertPaperSize, 1, &request, &id) != TRUE) {
        log.Write(L"m_pfnDRVUIExFunc1 error\n");
        return std::nullopt;
    }
    return id;
}

} // namespace kelv
