#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"
#include "platform/handles.h"
#include "progress/qoma_interface.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kelv {

class CQomaRpcClient;

// Whether the computer that shares the printer renders its jobs. False when the spooler does not say.
bool IsEmfDespoolingEnabled(const CString& printerName);
bool IsEmfJob(const CString& printerName, std::uint32_t spoolerJobId);

// The client of the driver's print monitor, for one thread. It reaches the monitor where the job is rendered: through
// the service of the computer that shares the printer, or through the interface library beside the host program. For a
// shared printer whose jobs are rendered here, the service stands behind the library and answers what that refuses.
//
// An operation gives false or 0 when nothing is loaded, the library lacks it, or the call raises an exception.
class CQomaApi : Pinned
{
public:
    CQomaApi();
    ~CQomaApi();

    // Gives up what an earlier call loaded. `startJob` is the spooler's identifier; no service name is the default one.
    bool QOMA_Load(const CString& libraryName, const CString& printerName, std::uint32_t startJob,
                   const CString& serviceName = {});
    // False when the service, being the only way, refuses; it then stays loaded.
    bool QOMA_Free();

    // Opens the progress handle, which the operations below use.
    bool QOMA_Open(const CString& printerName, const CString& portName, InterfaceLevel level, std::uint32_t dwJobId);
    bool QOMA_Close();

    // Whether the monitor has work for the printer.
    bool QOMA_Test();
    // The monitor numbers jobs as the spooler does.
    std::uint32_t QOMA_GetCurrentJob();
    // Whether the job is still in progress.
    bool QOMA_TestJob(std::uint32_t job);
    bool QOMA_StartProgress(std::uint32_t job);
    bool QOMA_EndProgress(std::uint32_t job);
    bool QOMA_SetJobInfo(std::uint32_t job, JobInformation information, std::uint32_t value);
    bool QOMA_GetJobInfo(std::uint32_t job, JobInformation information, std::span<std::uint8_t> buffer,
                         std::uint32_t& needed);

    // The rest of the monitor's interface. The library has no use for it, and does not know what the last three do.
    bool QOMA_OpenA(const std::string& printerName, const std::string& portName, InterfaceLevel level,
                    const std::string& text);
    bool QOMA_CloseA();
    std::uint32_t QOMA_Ordinal100(std::uint32_t number, const std::string& text);
    std::uint32_t QOMA_Ordinal101(std::uint32_t number);
    std::uint32_t QOMA_Ordinal201(std::uint32_t first, std::uint32_t second, std::uint32_t third);

private:
    template <typename Result, typename... Arguments>
    Result CallLibrary(QomaOrdinal ordinal, Arguments... arguments) const;
    template <typename Procedure, typename... Arguments>
    std::uint32_t Call(QomaOrdinal ordinal, Procedure procedure, Arguments... arguments);
    template <typename ServiceOpen>
    bool FinishOpen(std::uintptr_t libraryHandle, ServiceOpen open);
    template <typename Procedure>
    bool Close(QomaOrdinal ordinal, Procedure procedure);
    bool ServiceAnswers() const { return m_lpRpcClient && (!m_library || m_wasOpenedOnServer); }

    UniqueModule m_library;
    std::unique_ptr<CQomaRpcClient> m_lpRpcClient;
    std::uintptr_t m_handle = 0;
    bool m_wasOpenedOnServer = false;
};

} // namespace kelv
