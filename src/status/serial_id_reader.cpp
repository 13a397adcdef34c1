#include "status/serial_id_reader.h"

#include "app/application.h"
#include "app/url_service.h"
#include "comm/command_bytes.h"
#include "comm/get_printer_model_id.h"
#include "common/known_serial_ids.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/printer_identity.h"
#include "driverinfo/redirected_registry.h"
#include "platform/thread.h"
#include "status/serial_id_reply.h"
#include "status/status_info.h"

#include <algorithm>
#include <cwctype>

namespace kelv {
namespace {

constexpr std::uint8_t kCommandNumber = 0;

} // namespace

CString MaskSerialId(const CString& id)
{
    // The bytes' rule says which characters stay.
    const Bytes masked = MaskSerialId(Bytes(id.View().size(), 0));
    std::wstring shown(id.View());
    for (std::size_t index = 0; index < shown.size(); ++index) {
        if (masked[index] == '*')
            shown[index] = L'*';
    }
    return shown;
}

CString MaskSerialParameters(const CString& link)
{
    constexpr std::wstring_view kNames[] = {L"psn", L"sn"};
    // A query nested in a parameter of another has its "=" and "&" encoded, once or twice.
    constexpr struct
    {
        std::wstring_view equals;
        std::wstring_view separators[3];
    } kForms[] = {
        {L"=", {L"&"}},
        {L"%3d", {L"&", L"%26"}},
        {L"%253d", {L"&", L"%26", L"%2526"}},
    };
    std::wstring shown(link.View());
    std::wstring lower = shown;
    std::ranges::transform(lower, lower.begin(), [](wchar_t character) { return std::towlower(character); });
    const auto startsParameter = [&](std::size_t at) {
        // The URL service may nest the query in a parameter of its own, as in "more=PSN=..." or "more%3DPSN%3D...".
        return at == 0 || !std::iswalnum(lower[at - 1]) || (at >= 3 && lower[at - 3] == L'%') ||
               (at >= 5 && lower.compare(at - 5, 3, L"%25") == 0);
    };
    for (const std::wstring_view name : kNames) {
        for (const auto& form : kForms) {
            const std::wstring parameter = std::wstring(name) + std::wstring(form.equals);
            for (std::size_t at = lower.find(parameter); at != std::wstring::npos; at = lower.find(parameter, at + 1)) {
                if (!startsParameter(at))
                    continue;
                const std::size_t first = at + parameter.size();
                std::size_t end = lower.size();
                for (const std::wstring_view separator : form.separators) {
                    if (!separator.empty())
                        end = std::min(end, lower.find(separator, first));
                }
                const CString masked = MaskSerialId(CString(shown.substr(first, end - first)));
                shown.replace(first, end - first, masked.View());
                lower.replace(first, end - first, masked.View());
            }
        }
    }
    return shown;
}

void CFY08Printer::Reset()
{
    *this = {};
}

int CFY08Printer::GetSerialID(const CString& printerName, std::uint8_t* buffer, std::uint32_t* size, std::uint8_t* kind)
{
    const CNestLog log(L"CFY08Printer::GetSerialID : Start");
    const ScopeExit end([&] { log.Write(L"CFY08Printer::GetSerialID : end\n"); });
    Reset();
    m_printerName = printerName;
    if (kind)
        *kind = kNoKind;
    if (printerName.IsEmpty() || !size) {
        log.Write(L"CFY08Printer::GetSerialID : ERR_NOT_PRINTERNAME\n");
        return one_shot::kNoPrinterName;
    }
    if (!buffer || *size < kBufferSize) {
        *size = kBufferSize;
        log.Write(L"CFY08Printer::GetSerialID : ERR_SIZE_OF_MEMORY (1)\n");
        return one_shot::kBufferTooSmall;
    }

    Thread worker;
    if (!worker.Start([this] { ThreadMain(); })) {
        log.Write(L"CFY08Printer::GetSerialID : ERR_THREAD_FAILED\n");
        return kThreadFailed;
    }
    worker.Join();
    // A run that ended before it asked the printer anything has no code of its own; a missing serial is then "not
    // available", never a length of 0 that a caller would take for a serial.
    if (m_serial.empty())
        return m_result < 0 ? m_result : one_shot::kNotAvailable;

    if (kind)
        *kind = m_kind;
    std::ranges::copy(m_serial, buffer);
    if (CNestLog::IsOn())
        TraceHexDump(log, MaskSerialId(m_serial), L"*** SERIAL ID ***\n");
    *size = static_cast<std::uint32_t>(m_serial.size()) + 1;
    return static_cast<int>(m_serial.size());
}

bool CFY08Printer::ReadModelSettings(const CNestLog& log) const
{
    const CString modelId = CGoNorvoUrl(m_printerName).GetModelName();
    log.Write(L"ModelID = %s\n", modelId);
    if (modelId.IsEmpty()) {
        log.Write(L"parameter error\n");
        return false;
    }
    const auto [driver, port] = GetPrinterDriverAndPort(m_printerName);
    log.Write(L"Driver = %s\n", driver);
    log.Write(L"Port = %s\n", port);
    const CString profile = GetProfileValue({driver, modelId, m_printerName});
    log.Write(L"DatPath = %s\n", profile);
    GetApp().ReadNotD4Value(modelId, profile);
    GetApp().ReadDisableCdCmdValue(modelId, profile);
    return true;
}

void CFY08Printer::ThreadMain()
{
    const CNestLog log(L"CFY08Printer::ThreadMain : enter");
    const ScopeExit leave([&] { log.Write(L"CFY08Printer::ThreadMain : leave\n"); });
    if (!ReadModelSettings(log))
        return;

    log.Write(L"LFP version start\n");
    CGetPrinterStatus reader;
    const PrinterReply reply = reader.ProcMain(m_printerName);
    if (reply.result <= 0) {
        m_result = reply.result;
        return;
    }
    const QbChannelEntry channel = reader.SelectedChannel();
    const auto status = CStatusInfo().CreateStatusObject(
        {.channel = channel.number, .reply = reply.bytes, .network = channel.IsNetwork()});

    const bool takesD4 = !GetApp().IsDeviceIDCmdNotD4();
    if (takesD4 && GetApp().profile.DisableCdCmd == 1)
        log.Write(L"Disable cd command.\n");
    else if (takesD4)
        SendCdCommand(log);
    if (!m_serial.empty())
        return;

    if (!status) {
        log.Write(L"com/status/out of memory error\n");
        m_result = one_shot::kOutOfMemory;
    } else if (const auto id =
                   takesD4 ? CStatusInfo::GetSerialIDFromStatus(reply.bytes, *status) : status->GetSerialNo()) {
        Keep(*id, kShortKind);
    } else {
        log.Write(L"com/status error\n");
        m_result = one_shot::kNotAvailable;
    }
}

void CFY08Printer::SendCdCommand(const CNestLog& log)
{
    const PrinterReply reply = CGetPrinterModelID().SendRecv(m_printerName, command::AppletData());
    m_result = std::min(reply.result, 0);
    const CdReplyData data = FindCdReplyData(reply.bytes, kCommandNumber);
    if (data.state == CdReplyData::State::Busy)
        m_result = one_shot::kPrinterBusy;
    else if (data.state == CdReplyData::State::NotAvailable)
        m_result = one_shot::kNotAvailable;

    const auto shortId = ExtractSerialFromCdReply(data, SerialForm::Short);
    const auto id = shortId ? shortId : ExtractSerialFromCdReply(data, SerialForm::Long);
    if (id && !Keep(*id, shortId ? kShortKind : kLongKind))
        log.Write(L"CFY08Printer::bSeitousei = FALSE\n");
}

bool CFY08Printer::Keep(ByteSpan id, std::uint8_t kind)
{
    if (!IsValidSerialId(id))
        return false;
    RememberPrinterSerialId(m_printerName, id);
    m_serial.assign(id.begin(), id.end());
    m_kind = kind;
    return true;
}

CString CFY08Printer::CacheKey(const CString& printerName, const CString& driverName)
{
    return MachineKey(driverName, printerName);
}

void CFY08Printer::SetSerialIDCache(const CString& printerName, const CString& driverName, ByteSpan id,
                                    std::uint8_t kind)
{
    const CNestLog log(L"CFY08Printer::SetSerialIDCache : enter");
    if (id.empty())
        return;
    RememberStoredSerialId(printerName, id);
    if (printerName.IsEmpty())
        return log.Write(L"ERROR : PrinterName is NULL\n");
    const CString driver = driverName.IsEmpty() ? GetPrinterDriverName(printerName) : driverName;
    if (driver.IsEmpty())
        return log.Write(L"ERROR : DriverName is empty\n");
    const CString path = CacheKey(printerName, driver);
    log.Write(L"strTargetRegKey=%s\n", path);

    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed())
        return log.Write(L"ERROR : QOAUDFRegistry::Initialize\n");
    // Only into a key that the driver made for the printer, which is no failure when it has none.
    if (QOAUDFRegistry key; key.Open(path, KEY_WRITE)) {
        key.SetBinaryValue(kCachedId, id);
        key.SetBinaryValue(kCachedKind, BytesOf(kind));
    }
}

} // namespace kelv
