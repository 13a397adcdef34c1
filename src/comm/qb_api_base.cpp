#include "comm/qb_api_base.h"

#include "app/application.h"
#include "comm/qbapi_section.h"
#include "common/text_conversion.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/install_paths.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kelv {
namespace {

/// The library's own reference, from load to unload.
struct ProcessLayer
{
    ProcessLayer()
    {
        const CNestLog log(L"CQbApiBase::CQbApiBase");
        layer = std::make_shared<CQbApiBase>();
    }
    ~ProcessLayer() { layer->Abandon(); }

    std::shared_ptr<CQbApiBase> layer;
};

// Building the layer also turns the RPC client log on, which others write to before anyone talks to a printer.
[[maybe_unused]] const bool kBuiltAtLoad = CQbApiBase::Instance() != nullptr;

/// The layer needs QBSetOption and QBGetOption too, though it has no use for them.
bool HasEveryExport(const QbEntryPoints& entry)
{
    return entry.QBInitialize && entry.QBRelease && entry.QBGetDeviceID && entry.QBGetAvailableChannel &&
           entry.QBOpenChannel && entry.QBCloseChannel && entry.QBSetOption && entry.QBGetOption &&
           entry.QBReceiveCancel && entry.QBGetStatus && entry.QBReceive && entry.QBSend;
}

int TraceValue(HMODULE module)
{
    return static_cast<int>(reinterpret_cast<INT_PTR>(module));
}

std::optional<std::string> NarrowName(CNestLog& log, std::wstring_view name)
{
    std::string narrow = WideToMultiByte(name);
    if (narrow.empty() && !name.empty()) {
        log.Write(L"PrinterName Convert Error : %d\n", GetLastError());
        return std::nullopt;
    }
    return narrow;
}

/// The service keeps its callers apart itself.
std::optional<CQbapiSectionLock> LockUnless(bool usesService, CNestLog& log, const wchar_t* holder)
{
    if (usesService)
        return std::nullopt;
    return std::optional<CQbapiSectionLock>(std::in_place, log, holder);
}

/// Reads size first, then data. The bytes are empty when there was no second call, and otherwise end in a spare zero.
template <class Read>
CQbApiBase::Answer<std::vector<std::uint8_t>> ReadSized(CNestLog& log, const wchar_t* call, const wchar_t* resultName,
                                                        Read read)
{
    int size = 0;
    log.Write(L"Before:%s(1st)\n", call);
    int result = TraceIfException(log, CString(call) + L"(1st)", read({}, size));
    log.Write(L"After:%s(1st), result : %d\n", call, result);
    if (result != QBER_BUFFERSIZE || !IsUsableReadSize(size))
        return {result};

    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
    log.Write(L"Before:%s(2nd)\n", call);
    result = read(std::span(bytes).first(bytes.size() - 1), size);
    TraceIfException(log, CString(call) + L"(2nd)", result);
    log.Write(L"After:%s(2nd), result(%s) : %d\n", call, resultName, result);
    return {result, std::move(bytes)};
}

} // namespace

std::shared_ptr<CQbApiBase> CQbApiBase::Instance()
{
    static const ProcessLayer process;
    return process.layer;
}

void CQbApiBase::AddReference()
{
    const std::lock_guard lock(m_lifetime);
    if (!m_link)
        Initialize();
    ++m_useCount;
}

void CQbApiBase::DropReference()
{
    const std::lock_guard lock(m_lifetime);
    // The count is read before it is lowered: && orders them.
    // NOLINTNEXTLINE(bugprone-inc-dec-in-conditions)
    if (m_useCount > 0 && --m_useCount == 0)
        Destroy();
}

void CQbApiBase::Abandon()
{
    // No lock: when the process ends, a thread may have died holding it.
    m_useCount = 0;
    Destroy();
}

void CQbApiBase::Initialize()
{
    CNestLog log(L"CQbApiBase::Initialize");
    if (!m_module.IsLoaded()) {
        const CBaseInfo& printer = GetApp().baseInfo;
        if (m_service.PtpInitialize(printer.printerName, printer.driverName) == 0) {
            m_hQbApi = 0;
            m_link = &m_service;
            log.Write(L"PtpInitialize success, m_hInst = %#x, m_hQbApi = %d\n", 1, m_hQbApi);
            return;
        }
        LoadLocalModule(log);
    }
    if (m_hQbApi >= 0 || !HasEveryExport(m_module.EntryPoints()))
        return;

    log.Write(L"Before:QBInitialize()\n");
    m_hQbApi = TraceIfException(log, L"QBInitialize", m_module.Initialize());
    if (m_hQbApi == 0)
        m_link = &m_module;
    log.Write(L"After:QBInitialize(), m_hQbApi : %d, m_bEnable : %d\n", m_hQbApi, m_hQbApi == 0 ? 1 : 0);
}

void CQbApiBase::LoadLocalModule(CNestLog& log)
{
    log.Write(L"Load local QBAPI\n");
    const CBaseInfo& printer = GetApp().baseInfo;
    CString file = ReadDriverRegString(printer.printerName, KelvDriverKey(printer.driverName), kQbModuleSetting);
    log.Write(L"csFriendlyName = %s\n", printer.printerName);
    log.Write(L"strQbapiFileName = %s\n", file);

    if (!file.IsEmpty()) {
        log.Write(L"Before:LoadLibrary(%s)\n", file);
        if (const CString folder = GetInstallPath(printer.Names()); !folder.IsEmpty()) {
            file = folder + file;
            log.Write(L"strQbapiFileName = %s\n", file);
        }
        m_module.Load(file);
        log.Write(L"After:LoadLibrary(), m_hInst : %d\n", TraceValue(m_module.Handle()));
    }
    if (!m_module.IsLoaded()) {
        log.Write(L"Before:[2nd]LoadLibrary(QBAPI.DLL)\n");
        m_module.Load(kDefaultQbModule);
        log.Write(L"After:[2nd]LoadLibrary(), m_hInst : %d\n", TraceValue(m_module.Handle()));
    }
}

void CQbApiBase::Destroy()
{
    CNestLog log(L"CQbApiBase::Destroy");
    const bool usedService = UsesService();
    m_link = nullptr;
    m_channels.clear();
    log.Write(L"m_bPtp = %d\n", usedService ? 1 : 0);

    if (usedService) {
        m_service.PtpDestroy();
    } else if (m_hQbApi >= 0) {
        log.Write(L"Before:QBRelease()\n");
        log.Write(L"After:QBRelease(), result : %d\n", TraceIfException(log, L"QBRelease", m_module.Release()));
    }
    m_hQbApi = kNotInitialized;
    if (m_module.IsLoaded()) {
        log.Write(L"Before:FreeLibrary(%d)\n", TraceValue(m_module.Handle()));
        m_module.Unload();
    }
}

CQbApiBase::Answer<std::vector<QbChannelEntry>> CQbApiBase::QBGetAvailableChannel(NameMode mode, const wchar_t* name)
{
    const std::lock_guard lock(m_CsQBGetAvailableChannel);
    CNestLog log(L"enter : CQbApiBase::QBGetAvailableChannel");
    const auto leave = [&](int way, int result) {
        log.Write(L"leave : CQbApiBase::QBGetAvailableChannel : %d\n", way);
        return Answer<std::vector<QbChannelEntry>>{result, result > 0 ? m_channels : std::vector<QbChannelEntry>()};
    };

    if (!m_link)
        return leave(1, QBER_FAILED);
    if (!name)
        return leave(2, QBER_FAILED);
    if (!m_channels.empty())
        return leave(3, static_cast<int>(m_channels.size()));
    const auto narrowName = NarrowName(log, name);
    if (!narrowName)
        return leave(4, QBER_FAILED);
    return leave(5, ReadChannelList(log, mode, narrowName->c_str()));
}

int CQbApiBase::ReadChannelList(CNestLog& log, NameMode mode, const char* name)
{
    const auto section = LockUnless(UsesService(), log, L"CQbApiBase::QBGetAvailableChannel");
    const auto [result, bytes] =
        ReadSized(log, L"QBGetAvailableChannel", L"ChannelCount", [&](std::span<std::uint8_t> buffer, int& size) {
            return Link()->GetAvailableChannel(mode, name, buffer, size);
        });

    // A count that comes without its records is no list: its users would look for records that are not there.
    if (bytes.empty())
        return result > 0 || UsesService() ? QBER_FAILED : result;
    m_channels = ParseChannelList(std::span(bytes).first(bytes.size() - 1), result);
    if (m_channels.empty())
        return result == QBER_EXCEPTION && !UsesService() ? QBER_EXCEPTION : QBER_FAILED;
    return static_cast<int>(m_channels.size());
}

CQbApiBase::Answer<CString> CQbApiBase::QBGetDeviceID(NameMode mode, const wchar_t* name)
{
    const std::lock_guard lock(m_CsQBGetDeviceID);
    CNestLog log(L"enter : CQbApiBase::QBGetDeviceID");
    const auto fail = [&](int way) {
        log.Write(L"leave : CQbApiBase::QBGetDeviceID : %d\n", way);
        return Answer<CString>();
    };

    if (!m_link)
        return fail(1);
    if (!name)
        return fail(2);

    int result = 0;
    if (m_strDeviceID.IsEmpty()) {
        const auto narrowName = NarrowName(log, name);
        if (!narrowName)
            return fail(4);
        result = ReadDeviceId(log, mode, narrowName->c_str());
        log.Write(UsesService() ? L"leave : CQbApiBase::QBGetDeviceID\n" : L"leave : CQbApiBase::QBGetDeviceID : 5\n");
    } else {
        log.Write(L"leave : CQbApiBase::QBGetDeviceID : 3\n");
    }
    log.Write(L"m_strDeviceID=[%s]\n", m_strDeviceID);
    return {result, m_strDeviceID};
}

int CQbApiBase::ReadDeviceId(CNestLog& log, NameMode mode, const char* name)
{
    const auto section = LockUnless(UsesService(), log, L"CQbApiBase::QBGetDeviceID");
    const auto [result, bytes] =
        ReadSized(log, L"QBGetDeviceID", L"DeviceID Length", [&](std::span<std::uint8_t> buffer, int& size) {
            return Link()->GetDeviceID(mode, name, buffer, size);
        });

    if (result >= 0 && !bytes.empty()) {
        m_strDeviceID = MultiByteToWide(std::string(bytes.begin(), std::ranges::find(bytes, 0)));
        if (UsesService())
            log.Write(L"m_strDeviceID = %s\n", m_strDeviceID);
        else
            log.Write(L"DeviceID : %s\n", m_strDeviceID);
    }
    return result;
}

void CQbApiBase::ResetDeviceIdData()
{
    const CNestLog log(L"CQbApiBase::ResetDeviceIdData");
    const std::lock_guard lock(m_CsQBGetDeviceID);
    m_strDeviceID.Empty();
}

int CQbApiBase::QBOpenChannel(NameMode mode, const wchar_t* name, std::uint32_t channel)
{
    CNestLog log(L"CQbApiBase::QBOpenChannel");
    if (!m_link || !name)
        return QBER_FAILED;
    const auto narrowName = NarrowName(log, name);
    if (!narrowName)
        return QBER_FAILED;

    const auto section = LockUnless(UsesService(), log, L"CQbApiBase::QBOpenChannel");
    log.Write(L"Before:QBOpenChannel\n");
    const int handle = TraceIfException(log, L"QBOpenChannel", Link()->OpenChannel(mode, narrowName->c_str(), channel));
    log.Write(L"After:QBOpenChannel, result(ChannelHandle) : %d\n", handle);
    return handle;
}

int CQbApiBase::QBSetOption(int handle, int option, std::span<std::uint8_t> value)
{
    return m_link == &m_module ? m_module.SetOption(handle, option, value) : QBER_FAILED;
}

} // namespace kelv
