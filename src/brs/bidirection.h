#pragma once

#include "brs/bid_module.h"
#include "brs/page_protocol.h"
#include "brs/run_info.h"

namespace kelv {

// The data of one BRS page.
struct CBRSPageRecord
{
    std::uint16_t page = 0;
    Bytes data{};
};

using CBRSPageList = std::vector<CBRSPageRecord>;

// A BRS run's link to the printer, and what it has read. It talks through the printer's channel for remote commands or,
// where there is none, in SNMP through the network channel. A failure leaves its reason in `info.outcome`.
class CBRSBidirection
{
public:
    // bidirection_modules.cpp: finding the driver's modules. Each of the first three leaves a known path as it is.
    bool BIDLoading();
    bool FindModuleByDriverInfo();
    // Has the driver's existence checker confirm the printer, and name the communication module.
    bool FindExistChecker();
    // The alternate name serves when `info` has no printer name.
    bool SetModuleNames(const CString& alternateName, const CString& modulePath);
    // Gives the number of the driver's resource module, and sets `hasModuleText`.
    int ReadModuleResourceNumbers();

    // bidirection.cpp: the channel.
    bool BIDStartCommunication();
    bool StartWithModule(const CString& alternateName, const CString& modulePath);
    bool LoadModule();
    bool BIDGetAvailableChannel();
    // QBCH_NONE when it is not offered.
    std::uint32_t FindDirectChannel();
    // QBCH_NONE stands for the direct channel.
    bool BIDOpenChannel(std::uint32_t number);
    void BIDCloseChannel() { m_module.CloseChannel(); }
    // Opens the network channel, if the printer takes D4 commands through it.
    bool CheckD4Channel();
    void Release();

    // bidirection.cpp: the exchange. `page` is only for the record of a failure.
    bool BIDSendRequest(ByteSpan request, std::uint16_t page);
    std::optional<Bytes> BIDReceiveReply(std::uint16_t page, int timeoutMs);
    std::optional<Bytes> RequestPage(std::uint16_t page);
    // Adds the page's data, if it has any, to `pages`.
    bool AnalyzePage(std::uint16_t page, ByteSpan reply);
    // One command, from loading the module to releasing it. Empty on failure.
    Bytes ExchangeCommand(const CString& alternateName, const CString& modulePath, ByteSpan command);
    // Nothing for a command that is too long for an object identifier.
    static std::optional<Bytes> MakeSnmpRequest(ByteSpan command);

    // The status is read once, and kept until the release. Empty on failure.
    ByteSpan BIDGetStatus();
    ByteSpan GetStatusOverSnmp();
    bool ParseStatusSerial(ByteSpan status);
    bool GetSerialNumber();

    // bidirection_results.cpp: what a run leaves behind.
    // Writes `pages` and registers the file. A file that is not whole does not stay.
    bool WriteResultFile();
    // Removes the key of the serial number.
    void RemoveResultEntry() const;
    // Stores the outcome under the run's registry subkey.
    bool WriteResultRecord(bool& hasFailed) const;
    bool AppendPageBuffer(ByteSpan data);
    // Without a serial, for that of `info`.
    bool ResultFileExists(const CString& serial = {});
    void DeleteResultFile() const { info.DeleteResultFile(); }
    void DeletePreviousFile() const;
    bool InitRunInfo(const BrsRunInputs& inputs);
    bool CreateRunSharedMemory();

    CBRSRunInfo info;
    BrsPageProtocol protocol;
    CBRSPageList pages;
    CString m_cBidModuleName; // The path of the communication module.
    CString previousFile;     // The result of an earlier run.
    bool hasModuleText = false;

private:
    std::string ModulePrinterName() const;
    bool Offers(std::uint32_t channel) const;
    bool OpenBestChannel();
    int SendSnmpRequest(ByteSpan request);
    std::optional<Bytes> ReceivePlainReply(std::uint16_t page, int timeoutMs);
    std::optional<Bytes> ReceiveSnmpReply(std::uint16_t page, int timeoutMs);
    bool WriteToResultFile(HANDLE file, ByteSpan data);
    void RegisterResultFile(const CString& path) const;

    CBRSBidModule m_module;
    std::vector<QbChannelEntry> m_channels;
    bool m_isSnmpMode = false;
    Bytes m_status;
    CString m_alternateName;
    UniqueHandle m_runSection;
};

// String 1000 of a resource module as a number; 1 when it is missing or 0.
int GetModuleResourceNumber(HMODULE module);
// Whether it has string 1001.
bool HasModuleResourceText(HMODULE module);

} // namespace kelv
