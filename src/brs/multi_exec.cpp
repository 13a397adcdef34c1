#include "brs/multi_exec.h"

#include "common/trace_log.h"
#include "status/serial_id_reader.h"

namespace kelv {

CBRSMultiExec::MutexName CBRSMultiExec::GuardName(const CString& qualifier, const CString& serial)
{
    constexpr wchar_t kFormat[] = L"Global\\QO_GetBRS_%s_%s";
    return {FormatText(kFormat, qualifier, serial), FormatText(kFormat, qualifier, MaskSerialId(serial))};
}

bool CBRSMultiExec::MultiExecCheckByMutex(const MutexName& name)
{
    CNestLog(L"CBRSMultiExec::MultiExecCheckByMutex\n").Write(L"Mutex name = %s\n", name.traced);
    return NamedMutexExists(name.name, MUTEX_ALL_ACCESS);
}

std::optional<InstanceMarker> CBRSMultiExec::CreateMutex(const MutexName& name)
{
    const CNestLog log(L"CBRSMultiExec::CreateMutex\n");
    log.Write(L"Mutex name = %s\n", name.traced);
    if (MultiExecCheckByMutex(name))
        return std::nullopt;
    InstanceMarker marker(name.name);
    if (!marker.IsFirst())
        return std::nullopt;
    return marker;
}

UniqueHandle CBRSMultiExec::CreateSharedMemory(const CString& printerName, bool useNamespace)
{
    CString printer = printerName;
    printer.Replace(L'\\', L'_');
    const CString name = FormatText(L"%sPELKO_BRS_%s", useNamespace ? L"Local\\" : L"", printer);
    UniqueHandle section(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), name));
    if (!section || GetLastError() == ERROR_ALREADY_EXISTS)
        return {};
    const UniqueView inUse(MapViewOfFile(section.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!inUse)
        return {};
    *static_cast<DWORD*>(inUse.Get()) = 1;
    return section;
}

// Every 64-bit Windows has namespaces.
UniqueHandle CBRSMultiExec::CreateSharedMemoryForOs(const CString& printerName)
{
    return CreateSharedMemory(printerName, true);
}

} // namespace kelv
