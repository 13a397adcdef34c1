#include "comm/mib_control.h"

#include "app/application.h"
#include "comm/command_bytes.h"
#include "comm/snmp_get.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"

#include <cstdlib>

namespace kelv {

struct CMIBControl::SlotCounter
{
    const char* oidPrefix; // the slot's number, from 1, follows
    const wchar_t* operation;
    const wchar_t* oidName;
    const wchar_t* countName;
};

namespace {

constexpr char kMonochromeTotalOid[] = "1.3.6.1.4.1.5927.1.2.2.27.1.1.3.1.1";
constexpr char kColourTotalOid[] = "1.3.6.1.4.1.5927.1.2.2.27.1.1.4.1.1";
constexpr char kFirstPrintDateOid[] = "1.3.6.1.4.1.5927.1.8.2.12.1.1.2.2";
constexpr char kFirstPrintDateOidVersion2[] = "1.3.6.1.4.1.5927.1.2.2.27.1.1.13.1.1";
constexpr std::size_t kTotalSize = 8;
constexpr int kRequestIds = 128;

// The date as the number yyyymmdd.
std::optional<DWORD> ParseDate(ByteSpan value)
{
    ByteReader reader(value);
    const int year = reader.BigEndian16().value_or(0);
    const int month = reader.Byte().value_or(0);
    const int day = reader.Byte().value_or(0);
    if (value.size() < 4 || year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return year * 10000 + month * 100 + day;
}

void StoreFirstPrintDate(const CString& printerName, const CString& serialId, DWORD date)
{
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed())
        return;
    QOAUDFRegistry key;
    key.Create(HKEY_LOCAL_MACHINE, L"SOFTWARE\\NORVO\\KELV3\\PRINTER\\" + serialId);
    key.SetDWORDValue(L"FirstPrintDate", date);
}

void TraceEach(const CNestLog& log, const wchar_t* format, ByteSpan bytes)
{
    for (const std::uint8_t byte : bytes)
        log.Write(format, byte);
}

void TraceValue(const CNestLog& log, const std::optional<Bytes>& value)
{
    log.Write(L"$$$ *pdwResonseDataSize=(%d)\n", value ? value->size() : 0);
    if (!value || !CNestLog::IsOn())
        return;
    TraceEach(log, L"$$$ *(pdwResonseData+i)=(%02X)\n", *value);
    Bytes first = *value;
    first.resize(sizeof(DWORD));
    // `first` has just been given the four bytes.
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
    log.Write(L"$$$ dwTmp=(%d)\n", *ByteReader(first).LittleEndian32());
}

} // namespace

CMIBControl::CMIBControl(std::string community) : m_community(std::move(community)) {}

bool CMIBControl::GetPrinterDataFromMib(const CString& printerName)
{
    const CNestLog log(L"CMIBControl::GetPrinterDataFromMib : Start");
    m_printerName = printerName;
    m_channel = 0;
    if (m_session.emplace(m_reader, printerName, nullptr, CGetPrinterStatus::Session::OnFailure::Release).Failed())
        return false;
    m_channel = m_session->Own(m_reader.SelectCommandChannel(printerName));
    const std::uint32_t number = m_reader.SelectedChannel().number;
    if (number == QBCH_NONE) {
        log.Write(L"GetChannelNo error\n");
        return false;
    }
    log.Write(L"GetChannelNo = [%d] \n", number);
    return true;
}

std::optional<Bytes> CMIBControl::SendRecieveDataForMib(std::string_view oid)
{
    CNestLog log(L"SendRecieveDataForMib : Start");
    const ScopeExit traceEnd([&] { log.Write(L"SendRecieveDataForMib : End"); });
    std::uint32_t requestId = std::rand() % kRequestIds;
    const auto pdu = SnmpBuildGetRequest(requestId, oid);
    if (!pdu || m_channel <= 0)
        return std::nullopt;
    if (CNestLog::IsOn())
        // The request has been built, so the identifier encodes.
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
        TraceEach(log, L"test[%02X]()\n", *EncodeObjectIdentifier(oid));
    TraceEach(log, L"pbySendPDU[%02X]()\n", *pdu);

    const bool network = m_reader.SelectedChannel().number == QBCH_NETWORK;
    // A network message, and its answer, hold the community.
    const auto dump = network ? CGetPrinterModelID::Dump::No : CGetPrinterModelID::Dump::Yes;
    const Bytes request = network ? SnmpAddMessageHeader(*pdu, m_community) : D4Command("mb", *pdu);
    const int sent = m_reader.Send(m_channel, request, dump);
    if (sent < 0) {
        log.Write(L"$$$ m_pQBSend Error(%d)\n", sent);
        return std::nullopt;
    }
    log.Write(L"$$$ m_pQBReceive IN [%d]\n", m_channel);
    const PrinterReply reply = m_reader.Recv(m_channel, dump);
    log.Write(L"$$$ m_pQBReceive OUT\n");
    if (reply.result <= 0) {
        log.Write(L"$$$ m_pQBReceive Error(%d)\n", reply.result);
        return std::nullopt;
    }
    auto value = network ? SnmpParseResponse(requestId, reply.bytes, SnmpFraming::WithMessageHeader)
                         : ParseLocalMibReply(requestId, reply.bytes);
    TraceValue(log, value);
    return value;
}

std::optional<std::uint32_t> CMIBControl::ReadSlotCount(const SlotCounter& counter, std::uint32_t slot)
{
    const CNestLog log(CString(counter.operation) + L" : Start");
    const std::string oid = counter.oidPrefix + std::to_string(slot + 1);
    log.Write(L"nIndex = %d\n", slot);
    log.Write(L"%s = %S\n", counter.oidName, oid.c_str());
    std::optional<std::uint32_t> count;
    if (const auto value = SendRecieveDataForMib(oid)) {
        count = value->empty() ? 0 : value->front();
        log.Write(L"%s = %d\n", counter.countName, *count);
    }
    log.Write(L"%s : bRet = %d\n", counter.operation, count.has_value());
    return count;
}

std::optional<std::uint32_t> CMIBControl::GetInkChgCountFromMib(std::uint32_t slot)
{
    return ReadSlotCount(
        {"1.3.6.1.4.1.5927.1.2.2.28.1.1.3.1.", L"GetInkChgCountFromMib", L"OID_INKCHANGE_NUM", L"dwChgNum"}, slot);
}

std::optional<std::uint32_t> CMIBControl::GetInkResetCountFromMib(std::uint32_t slot)
{
    return ReadSlotCount(
        {"1.3.6.1.4.1.5927.1.2.2.30.1.1.21.1.", L"GetInkResetCountFromMib", L"OID_INKRESET_NUM", L"dwResetNum"}, slot);
}

CString CMIBControl::GetTotalPrintFromMib(Pages pages)
{
    const CNestLog log(L"GetTotalPrintFromMib : Start");
    const bool colour = pages == Pages::Colour;
    log.Write(L"GetTotalPrintFromMib : %s\n", colour ? L"Color" : L"BW");
    CString text = colour ? L"CTTP=" : L"MTTP=";
    Bytes value = SendRecieveDataForMib(colour ? kColourTotalOid : kMonochromeTotalOid).value_or(Bytes{});
    if (value.empty() || value.size() > kTotalSize) {
        text += L"NA";
    } else {
        text += L"0x";
        value.insert(value.begin(), kTotalSize - value.size(), 0);
        for (const std::uint8_t byte : value)
            text += FormatText(L"%02X", byte);
        log.Write(L"dwTotalPrintCount = %s", text);
    }
    log.Write(L"GetTotalPrintFromMib : bRet = 1\n");
    return text;
}

std::optional<CString> CMIBControl::GetFirstPrintDateFromMib(const CString& serialId)
{
    const CNestLog log(L"GetFirstPrintDateFromMib : Start");
    if (serialId.IsEmpty())
        return std::nullopt;
    const bool version2 = GetApp().profile.FirstPrintDateOIDVer == 2;
    const auto value = SendRecieveDataForMib(version2 ? kFirstPrintDateOidVersion2 : kFirstPrintDateOid);
    if (!value)
        return std::nullopt;
    const auto date = ParseDate(*value);
    if (!date)
        return CString();
    log.Write(L"csFirstPrintDate = %d", *date);
    StoreFirstPrintDate(m_printerName, serialId, *date);
    log.Write(L"GetFirstPrintDateFromMib : bRet = 1\n");
    return FormatText(L"FPD=%d", *date);
}

} // namespace kelv
