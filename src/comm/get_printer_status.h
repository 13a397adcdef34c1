#pragma once

#include "comm/printer_reply.h"
#include "comm/qb_module.h"
#include "comm/qb_rpc_client.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace kelv {

// The failures of the one-shot readers. Any other negative result is the module's or the service's own.
namespace one_shot {
inline constexpr int kNoPrinterName = -50;
inline constexpr int kMissingArgument = -51;
inline constexpr int kNoDriver = -52;
inline constexpr int kNoModule = -53;
inline constexpr int kMissingEntryPoint = -54;
inline constexpr int kNoStatusChannel = -55;
inline constexpr int kOutOfMemory = -56; // also a name that cannot be converted
inline constexpr int kWrongModel = -57;
inline constexpr int kBufferTooSmall = -59;
inline constexpr int kNotAvailable = -60;
inline constexpr int kPrinterBusy = -61;
} // namespace one_shot

// Reads one status outside a monitoring run. It connects to the printer for itself, and shares neither the
// process's communication layer nor its caches and locks. `printer` is always an open handle of the same printer, or
// null.
class CGetPrinterStatus
{
public:
    enum class OsGeneration { Other, Win95, Win95Osr2, Win98, WinNt351, WinNt4, Win2000OrLater };

    // One StartProc and its end.
    class Session
    {
    public:
        // Whether a module whose start failed is released as well as unloaded.
        enum class OnFailure { Unload, Release };

        Session(CGetPrinterStatus& reader, const CString& printerName, HANDLE printer = nullptr,
                OnFailure onFailure = OnFailure::Unload);
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

        int Result() const { return m_result; }
        bool Failed() const { return m_result < 0; }
        // Takes the result of a channel selection, to close the channel at the end if it is one. Returns that result.
        int Own(int channel);

    private:
        CGetPrinterStatus& m_reader;
        OnFailure m_onFailure;
        int m_result;
        int m_channel = 0;
    };

    // The whole read: start, model check, channel, status, end.
    PrinterReply ProcMain(const CString& printerName, HANDLE printer = nullptr);

    // Connects to the service or loads and initialises the module; negative on failure. Starts nest, and each one,
    // failed or not, needs its EndProc: use a Session.
    int StartProc(const CString& printerName, HANDLE printer = nullptr);
    void EndProc(int channel = 0);

    // These work between a start and its end.
    // 1 when the printer reports the model that its driver is for.
    int CheckModelID(const CString& printerName, HANDLE printer = nullptr);
    // Opens the best status channel and gives its handle.
    int SelectChannel(const CString& printerName);
    PrinterReply GetPrnStatus(int channel);

    // The channel that the last selection chose; all zero before the first.
    QbChannelEntry SelectedChannel() const { return m_selected; }

    // A text of the printer's driver key, possibly empty; nothing when the printer has no driver.
    static std::optional<CString> GetKelvDrvRegData(const CString& printerName, const CString& valueName,
                                                    HANDLE printer = nullptr);
    static OsGeneration CheckOSVersion();

protected:
    using SizedRead = std::function<int(std::span<std::uint8_t> buffer, int& size)>;

    // How a read of variable length reports itself.
    struct ReadKind
    {
        const wchar_t* call;
        bool positiveAnswerIsSize = false;
        const wchar_t* sizeQueryTrace = nullptr; // the name of the result in the line that follows the size query
        int channel = 0;
        bool keepsAnnouncedSize = false; // a failed second call still tells the size that the first announced
    };
    struct ChannelList
    {
        int result;
        std::vector<QbChannelEntry> entries;
    };
    struct DeviceId
    {
        int result; // above 0 when `text` was read
        CString text = {};
    };

    bool UsesService() const { return !m_starts.empty() && m_starts.back().service; }
    // The module of the innermost start; one that is not loaded when there is none.
    CQbModule& Module() { return m_starts.empty() ? m_noModule : m_starts.back().module; }
    QbLink& Link();

    static PrinterReply ReadBytes(CNestLog& log, const ReadKind& kind, const SizedRead& read);
    PrinterReply ReadStatus(CNestLog& log, int channel, const wchar_t* sizeQueryTrace);
    DeviceId ReadDeviceId(CNestLog& log, const std::string& name);
    ChannelList ReadChannelList(CNestLog& log, const std::string& name);
    static const QbChannelEntry* FindChannel(CNestLog& log, const ChannelList& list, std::uint32_t number,
                                             std::uint16_t modeBits, std::uint16_t excludedBits = 0);
    int OpenChannel(CNestLog& log, const std::string& name, const QbChannelEntry& entry);
    void CloseChannel(CNestLog& log, int channel);
    // The bytes up to the first zero.
    static CString TextOf(ByteSpan bytes);

    QbChannelEntry m_selected;

private:
    struct Start
    {
        bool service = false;
        CQbModule module;
    };
    // The outcome of both calls; `bytes` is the whole buffer.
    struct RawRead
    {
        int result;
        Bytes bytes = {};
    };

    static RawRead ReadSized(CNestLog& log, const ReadKind& kind, const SizedRead& read);
    static void LoadQbapi(CQbModule& module, const CString& printerName, HANDLE printer);
    static bool SetQbapiFunc(const CQbModule& module);

    CQbapiRpcIF m_rpc;
    std::deque<Start> m_starts;
    CQbModule m_noModule;
};

} // namespace kelv
