/*
 * Reaches the print monitor in two ways: through a library loaded from the host program's folder,
 * and through an RPC service on the printer's server. QOMA_Load chooses which of them are set up,
 * an open then fills m_handle, and the other operations use it until the matching close. An
 * operation asks the library first and turns to the service when the answer is 0, while a close
 * tells both. QOMA_Free drops both ways and resets the handle, so it has to come after the close.
 */
#include "progress/qoma_api.h"

#include "common/open_printer.h"
#include "common/os_version.h"
#include "common/spooler_query.h"
#include "platform/files.h"
#include "platform/module.h"
#include "progress/qoma_rpc_client.h"
#include "qoma_rpc.h"

namespace kelv {
namespace {

// The service's interface has no empty array.
constexpr std::string_view kPlaceholder = "QOMA_DUMMY_DATA";

ByteSpan OrPlaceholder(ByteSpan data)
{
    return data.empty() ? AsBytes(kPlaceholder) : data;
}

int SizeOf(ByteSpan data)
{
    return static_cast<int>(data.size());
}

// Where the printer's own name begins in "\\server\printer"; 0 for any other name.
template <typename Char>
std::size_t ShareOffset(std::basic_string_view<Char> name)
{
    // For "\\srv\prn" the separator is at 5 and the result is 6, where "prn" begins. "\\srv" has
    // no separator after the server and gives 0.
    const bool isUnc = name.size() > 2 && name[0] == '\\' && name[1] == '\\';
    const std::size_t separator = isUnc ? name.find(Char{'\\'}, 2) : name.npos;
    return separator == name.npos ? 0 : separator + 1;
}

CString ServerOf(const CString& printerName)
{
    const std::size_t share = ShareOffset(printerName.View());
    // Drops the two leading backslashes and the separator: with share 6, three characters from
    // position 2 give "srv".
    return share == 0 ? CString() : CString(printerName.View().substr(2, share - 3));
}

std::unique_ptr<CQomaRpcClient> LoadService(const CString& server, const CString& serviceName,
                                            const CString& printerName, const CString& libraryName)
{
    auto client = std::make_unique<CQomaRpcClient>();
    // Binding comes first, since Load is a call to the bound service. If either fails, the client
    // is destroyed and the caller gets null.
    if (!client->Bind(server, {}, serviceName.IsEmpty() ? CString(kDefaultMonitorService) : serviceName) ||
        !client->Load(printerName, libraryName))
        return nullptr;
    return client;
}

UniqueModule LoadBesideHost(const CString& libraryName)
{
    const CString folder = FolderOf(ModulePath(nullptr));
    const CString path = folder.IsEmpty() ? libraryName : JoinPath(folder, libraryName);
    // A path longer than MAX_PATH is not tried and counts as a library that did not load.
    return path.GetLength() <= MAX_PATH ? LoadModule(path) : UniqueModule();
}

} // namespace

bool IsEmfDespoolingEnabled(const CString& printerName)
{
    if (!IsOsAtLeast(OsKind::Vista))
        return true;
    if (printerName.IsEmpty())
        return false;
    const auto setting = ReadPrinterData(OpenedPrinter(printerName).Get(), L"EMFDespoolingSetting");
    // A setting that is missing or cannot be read as a 32-bit number counts as switched off.
    return setting && ByteReader(*setting).LittleEndian32().value_or(0) != 0;
}

bool IsEmfJob(const CString& printerName, std::uint32_t spoolerJobId)
{
    const OpenedPrinter printer(printerName);
    if (!printer)
        return false;
    const auto job = QuerySpooler<JOB_INFO_2W>([&](BYTE* buffer, DWORD size, DWORD* needed) {
        return GetJobW(printer.Get(), spoolerJobId, 2, buffer, size, needed);
    });
    // The data type is a name with a version, such as "NT EMF 1.008", so it is searched and not
    // compared.
    return job && CString(job->pDatatype).Contains(L"EMF");
}

CQomaApi::CQomaApi() = default;

CQomaApi::~CQomaApi()
{
    // Closing needs the library or client that QOMA_Free is about to drop.
    if (m_handle != 0)
        QOMA_Close();
    QOMA_Free();
}

bool CQomaApi::QOMA_Load(const CString& libraryName, const CString& printerName, std::uint32_t startJob,
                         const CString& serviceName)
{
    QOMA_Free();
    // QOMA_Free keeps the client when the service alone was loaded and refuses to be freed, so it
    // is dropped here in any case.
    m_lpRpcClient.reset();

    const CString server = IsOsAtLeast(OsKind::WindowsXP) ? ServerOf(printerName) : CString();
    if (server.GetLength() >= MAX_PATH)
        return false;
    // For a printer on a server there are three cases. With despooling off, the service is set up
    // if possible and the library is still required. With despooling on, an EMF job uses the
    // service alone, and its failure is final. For another job with despooling on, only the
    // library is loaded.
    if (!server.IsEmpty()) {
        if (!IsEmfDespoolingEnabled(printerName)) {
            m_lpRpcClient = LoadService(server, serviceName, printerName, libraryName);
        } else if (IsEmfJob(printerName, startJob)) {
            m_lpRpcClient = LoadService(server, serviceName, printerName, libraryName);
            return m_lpRpcClient != nullptr;
        }
    }

    m_library = LoadBesideHost(libraryName);
    if (!m_library && m_lpRpcClient) {
        // The service only stands behind the library; it does not replace it.
        QOMA_Free();
        m_lpRpcClient.reset();
    }
    return static_cast<bool>(m_library);
}

bool CQomaApi::QOMA_Free()
{
    // With no library, the service's answer decides, and anything but 1 leaves all as it was. With
    // a library, the call below is made instead and its answer is ignored, so the service is told
    // once either way.
    if (!m_library && (!m_lpRpcClient || m_lpRpcClient->Call(QOMA_RPC_Free) != 1))
        return false;
    if (m_library && m_lpRpcClient)
        m_lpRpcClient->Call(QOMA_RPC_Free);
    m_library.Reset();
    m_lpRpcClient.reset();
    m_handle = 0;
    m_wasOpenedOnServer = false;
    return true;
}

template <typename Result, typename... Arguments>
Result CQomaApi::CallLibrary(QomaOrdinal ordinal, Arguments... arguments) const
{
    // The signature is deduced from the arguments and nothing checks it against the library, so
    // callers must pass exactly the types that the entry expects.
    Result (*entry)(Arguments...) = nullptr;
    FindEntry(m_library.Get(), static_cast<int>(ordinal), entry);
    return CallEntry(0, entry, arguments...);
}

// For the operations that take the same numbers either way.
template <typename Procedure, typename... Arguments>
std::uint32_t CQomaApi::Call(QomaOrdinal ordinal, Procedure procedure, Arguments... arguments)
{
    const auto result = CallLibrary<std::uint32_t>(ordinal, m_handle, arguments...);
    // A 0 may be the library's real answer or none at all; both lead to the service. The handle
    // goes to the library only.
    if (result != 0 || !ServiceAnswers())
        return result;
    return static_cast<std::uint32_t>(m_lpRpcClient->Call(procedure, static_cast<int>(arguments)...));
}

template <typename ServiceOpen>
bool CQomaApi::FinishOpen(std::uintptr_t libraryHandle, ServiceOpen open)
{
    m_handle = libraryHandle;
    // The service is opened only when the library gave no handle. The flag stays set through later
    // opens and closes until QOMA_Free. An earlier handle is overwritten here, so it must be
    // closed first.
    if (m_handle == 0 && m_lpRpcClient) {
        m_handle = static_cast<std::uintptr_t>(open());
        m_wasOpenedOnServer |= m_handle != 0;
    }
    return m_handle != 0;
}

template <typename Procedure>
bool CQomaApi::Close(QomaOrdinal ordinal, Procedure procedure)
{
    // The handle is forgotten even if closing fails. With a client, the service's answer alone is
    // the result.
    const bool closed = CallLibrary<std::uint32_t>(ordinal, std::exchange(m_handle, 0)) != 0;
    return m_lpRpcClient ? m_lpRpcClient->Call(procedure) != 0 : closed;
}

bool CQomaApi::QOMA_Open(const CString& printerName, const CString& portName, InterfaceLevel level,
                         std::uint32_t dwJobId)
{
    const wchar_t* name = printerName.GetString();
    return FinishOpen(CallLibrary<std::uintptr_t>(kQomaOpen, name, portName.GetString(), level, &dwJobId), [&] {
        const ByteSpan job = BytesOf(dwJobId);
        // The service gets the printer's own name, "prn" for "\\srv\prn", and the job number as a
        // block of four bytes; the library gets the full name and a pointer.
        return m_lpRpcClient->Call(QOMA_RPC_Open, name + ShareOffset(printerName.View()), portName.GetString(),
                                   static_cast<int>(level), SizeOf(job), job.data());
    });
}

bool CQomaApi::QOMA_Close()
{
    return Close(kQomaClose, QOMA_RPC_Close);
}

bool CQomaApi::QOMA_Test()
{
    return Call(kQomaTest, QOMA_RPC_Test) != 0;
}

std::uint32_t CQomaApi::QOMA_GetCurrentJob()
{
    return Call(kQomaGetCurrentJob, QOMA_RPC_GetCurrentJob);
}

// From here on, job is the number from QOMA_GetCurrentJob, not the dwJobId that QOMA_Open takes.
bool CQomaApi::QOMA_TestJob(std::uint32_t job)
{
    return Call(kQomaTestJob, QOMA_RPC_TestJob, job) != 0;
}

bool CQomaApi::QOMA_StartProgress(std::uint32_t job)
{
    return Call(kQomaStartProgress, QOMA_RPC_StartProgress, job) != 0;
}

bool CQomaApi::QOMA_EndProgress(std::uint32_t job)
{
    return Call(kQomaEndProgress, QOMA_RPC_EndProgress, job) != 0;
}

bool CQomaApi::QOMA_SetJobInfo(std::uint32_t job, JobInformation information, std::uint32_t value)
{
    if (CallLibrary<std::uint32_t>(kQomaSetJobInfo, m_handle, job, information, &value) != 0)
        return true;
    // The service receives the value only for this range, which depends on the order of the
    // enumerators. For other kinds it gets the placeholder and the value is lost to it.
    const bool takesValue = information >= QOM_JOBINFO_COMMAND && information <= QOM_JOBINFO_WAITREASON;
    const ByteSpan data = takesValue ? BytesOf(value) : AsBytes(kPlaceholder);
    return ServiceAnswers() && m_lpRpcClient->Call(QOMA_RPC_SetJobInfo, static_cast<int>(job),
                                                   static_cast<int>(information), SizeOf(data), data.data()) != 0;
}

bool CQomaApi::QOMA_GetJobInfo(std::uint32_t job, JobInformation information, std::span<std::uint8_t> buffer,
                               std::uint32_t& needed)
{
    const auto size = static_cast<std::uint32_t>(buffer.size());
    if (CallLibrary<std::uint32_t>(kQomaGetJobInfo, m_handle, job, information, buffer.data(), size, &needed) != 0)
        return true;
    if (!ServiceAnswers())
        return false;

    // A writable copy, because the service may fill the array. An empty buffer is thus sent as 15
    // bytes, and the caller learns only the result and needed.
    Bytes placeholder = ToBytes(kPlaceholder);
    const std::span<std::uint8_t> data = buffer.empty() ? std::span(placeholder) : buffer;
    return m_lpRpcClient->Call(QOMA_RPC_GetJobInfo, static_cast<int>(job), static_cast<int>(information), SizeOf(data),
                               data.data(), reinterpret_cast<int*>(&needed)) != 0;
}

bool CQomaApi::QOMA_OpenA(const std::string& printerName, const std::string& portName, InterfaceLevel level,
                          const std::string& text)
{
    const char* name = printerName.c_str();
    return FinishOpen(CallLibrary<std::uintptr_t>(kQomaOpenAnsi, name, portName.c_str(), level, text.c_str()), [&] {
        const ByteSpan data = OrPlaceholder(AsBytes(text));
        // The template argument is spelled out because a std::string does not let the compiler
        // deduce Char.
        return m_lpRpcClient->Call(QOMA_RPC_OpenA, name + ShareOffset<char>(printerName), portName.c_str(),
                                   static_cast<int>(level), SizeOf(data), data.data());
    });
}

bool CQomaApi::QOMA_CloseA()
{
    // m_handle does not record which open filled it, so the caller must choose the close that
    // matches.
    return Close(kQomaCloseAnsi, QOMA_RPC_CloseA);
}

std::uint32_t CQomaApi::QOMA_Ordinal100(std::uint32_t number, const std::string& text)
{
    // Does not go through Call, because the text is one pointer for the library but a size and
    // data for the service.
    const auto result = CallLibrary<std::uint32_t>(kQomaOrdinal100, m_handle, number, text.c_str());
    if (result != 0 || !ServiceAnswers())
        return result;
    const ByteSpan data = OrPlaceholder(AsBytes(text));
    return static_cast<std::uint32_t>(
        m_lpRpcClient->Call(QOMA_RPC_Ordinal100, static_cast<int>(number), SizeOf(data), data.data()));
}

std::uint32_t CQomaApi::QOMA_Ordinal101(std::uint32_t number)
{
    return Call(kQomaOrdinal101, QOMA_RPC_Ordinal101, number);
}

std::uint32_t CQomaApi::QOMA_Ordinal201(std::uint32_t first, std::uint32_t second, std::uint32_t third)
{
    return Call(kQomaOrdinal201, QOMA_RPC_Ordinal201, first, second, third);
}

} // namespace kelv
