// How a one-shot reader finds its way to the printer, and lets go of it.
#include "comm/get_printer_status.h"

#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/install_paths.h"
#include "driverinfo/printer_identity.h"

#include <algorithm>

namespace kelv {
namespace {

using OsGeneration = CGetPrinterStatus::OsGeneration;

CString DriverNameOf(const CString& printerName, HANDLE printer)
{
    if (printer)
        return GetPrinterDriverNameByHandle(printer);
    return printerName.IsEmpty() ? CString() : GetPrinterDriverName(printerName);
}

int ModuleVersion(const CString& printerName, HANDLE printer)
{
    return printer ? GetQbapiVersionByHandle(printer, printerName) : GetQbapiVersionByName({}, printerName);
}

// Modules before version 4 were installed into the system's folder.
bool IsInDriverFolder(const CString& fileName, int version, OsGeneration generation)
{
    constexpr unsigned kFirstVersionInDriverFolder = 4;
    if (generation != OsGeneration::Win2000OrLater)
        return false;
    if (version == 0)
        return fileName.CompareNoCase(L"QBAPI4.DLL") == 0;
    return static_cast<unsigned>(version) >= kFirstVersionInDriverFolder;
}

OsGeneration GenerationOf(const OSVERSIONINFOW& os)
{
    constexpr WORD kLastWin95Build = 1000;
    if (os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (os.dwMinorVersion != 0)
            return OsGeneration::Win98;
        return LOWORD(os.dwBuildNumber) <= kLastWin95Build ? OsGeneration::Win95 : OsGeneration::Win95Osr2;
    }
    if (os.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return OsGeneration::Other;
    if (os.dwMajorVersion >= 5)
        return OsGeneration::Win2000OrLater;
    if (os.dwMajorVersion == 4)
        return OsGeneration::WinNt4;
    return os.dwMajorVersion == 3 && os.dwMinorVersion >= 51 ? OsGeneration::WinNt351 : OsGeneration::Other;
}

} // namespace

CGetPrinterStatus::Session::Session(CGetPrinterStatus& reader, const CString& printerName, HANDLE printer,
                                    OnFailure onFailure)
    : m_reader(reader), m_onFailure(onFailure), m_result(reader.StartProc(printerName, printer))
{
}

CGetPrinterStatus::Session::~Session()
{
    if (Failed() && m_onFailure == OnFailure::Unload)
        m_reader.m_starts.pop_back();
    else
        m_reader.EndProc(m_channel);
}

int CGetPrinterStatus::Session::Own(int channel)
{
    m_channel = std::max(channel, 0);
    return channel;
}

QbLink& CGetPrinterStatus::Link()
{
    if (UsesService())
        return m_rpc;
    return Module();
}

int CGetPrinterStatus::StartProc(const CString& printerName, HANDLE printer)
{
    CNestLog log(L"CGetPrinterStatus::StartProc");
    Start& start = m_starts.emplace_back();
    if (m_rpc.PtpInitialize(printerName, DriverNameOf(printerName, printer)) == 0) {
        log.Write(L"RPC success\n");
        start.service = true;
        return 0;
    }
    LoadQbapi(start.module, printerName, printer);
    log.Write(L"QBAPI.DLL Instance Handle : 0x%08X\n", HandleToULong(start.module.Handle()));
    if (!start.module.IsLoaded())
        return one_shot::kNoModule;
    if (!SetQbapiFunc(start.module))
        return one_shot::kMissingEntryPoint;
    return TraceIfException(log, L"QBInitialize", start.module.Initialize());
}

void CGetPrinterStatus::EndProc(int channel)
{
    CNestLog log(L"CGetPrinterStatus::EndProc");
    if (m_starts.empty())
        return;
    if (UsesService()) {
        log.Write(L"EndProc for RPC\n");
        CloseChannel(log, channel);
        m_rpc.PtpDestroy();
    } else {
        if (channel > 0)
            CloseChannel(log, channel);
        TraceIfException(log, L"QBRelease", Module().Release());
    }
    m_starts.pop_back();
}

void CGetPrinterStatus::LoadQbapi(CQbModule& module, const CString& printerName, HANDLE printer)
{
    CNestLog log(L"CGetPrinterStatus::LoadQbapi");
    const auto fileName = GetKelvDrvRegData(printerName, L"QBAPI32", printer);
    if (!fileName)
        return;
    CString path = fileName->IsEmpty() ? CString(L"QBAPI.DLL") : *fileName;
    if (IsInDriverFolder(path, ModuleVersion(printerName, printer), CheckOSVersion())) {
        const auto folder = GetKelvDrvRegData(printerName, L"InstallPath", printer);
        if (!folder || folder->IsEmpty()) {
            log.Write(L"Error : Get Driver Directory\n");
            return;
        }
        path = *folder + L"\\" + path;
    }
    log.Write(L"QBAPI full path : %s\n", path);
    module.Load(path);
}

bool CGetPrinterStatus::SetQbapiFunc(const CQbModule& module)
{
    const CNestLog log(L"CGetPrinterStatus::SetQbapiFunc");
    const QbEntryPoints& entry = module.EntryPoints();
    return entry.QBInitialize && entry.QBRelease && entry.QBGetAvailableChannel && entry.QBOpenChannel &&
           entry.QBCloseChannel && entry.QBGetStatus && entry.QBGetDeviceID && entry.QBSend && entry.QBReceive;
}

std::optional<CString> CGetPrinterStatus::GetKelvDrvRegData(const CString& printerName, const CString& valueName,
                                                            HANDLE printer)
{
    CNestLog log(L"CGetPrinterStatus::GetKelvDrvRegData");
    const CString driverName = DriverNameOf(printerName, printer);
    if (driverName.IsEmpty())
        return std::nullopt;
    const CString key = KelvDriverKey(driverName);
    log.Write(L"strDriverName : %s\n", driverName);
    log.Write(L"strRegKey : %s\n", key);
    log.Write(L"csFriendlyName : %s\n", printerName);
    const CString value = printer ? ReadDriverRegStringForPrinter(printer, printerName, key, valueName)
                                  : ReadDriverRegString(printerName, key, valueName);
    log.Write(L"cDatReader.GetPrivateRegString : strValue : %s\n", value);
    return value;
}

OsGeneration CGetPrinterStatus::CheckOSVersion()
{
    constexpr const wchar_t* kNames[] = {L"Other",     L"Win95",    L"Win95 OSR2", L"Win98",
                                         L"WinNT3.51", L"WinNT4.0", L"Win2000/XP"};
    CNestLog log(L"CGetPrinterStatus::CheckOSVersion");
    OSVERSIONINFOW os{};
    os.dwOSVersionInfoSize = sizeof(os);
    if (!GetVersionExW(&os))
        return OsGeneration::Other;
    const OsGeneration generation = GenerationOf(os);
    log.Write(L"OS : %s\n", kNames[static_cast<int>(generation)]);
    return generation;
}

} // namespace kelv
