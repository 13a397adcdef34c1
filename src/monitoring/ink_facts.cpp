/*
 * Answers the host's ink questions that need no status reply: model facts, ink slots, polling
 * period and colour names. Each export loads the model's data, passes its checks in a fixed order
 * and returns the first error, so that order decides which code a host sees. The size checks go
 * through HasRoom, and the two exports that return records write them with CopyOut. Registry
 * redirection, the busy marker and the resource module are scoped objects that have to outlive the
 * calls relying on them.
 */
#include "monitoring/ink_facts.h"

#include "app/ink_names.h"
#include "app/model_manager.h"
#include "app/resource_module.h"
#include "comm/model_check.h"
#include "comm/qb_channel.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "driverinfo/redirected_registry.h"
#include "kelv/ink.h"
#include "monitoring/ink_query.h"
#include "monitoring/prepare_model.h"
#include "platform/ini_file.h"
#include "platform/numbers.h"
#include "status/model_lookups.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr DWORD kSpecTimeOut = 20;

KelvSpecInfo ReadSpec(const CNestLog& log, const CString& profile, const CString& modelId)
{
    KelvSpecInfo spec{};
    spec.dwTimeOut = kSpecTimeOut;
    ReadIniString(profile, modelId, L"QOWVER").CopyTo(spec.QOWVER);
    ReadIniString(profile, modelId, L"DRVNAME").CopyTo(spec.DRVNAME);
    // This count comes from the CSIC section and not from the model's own, unlike the other values
    // here.
    const int chips = ReadIniInt(profile, L"CSIC", L"IInum");
    spec.byCsic = chips != 0;
    spec.IInum = static_cast<BYTE>(chips);
    spec.MaintenanceTankNum = static_cast<BYTE>(ReadIniInt(profile, modelId, L"MaintenanceTankNum"));

    log.Write(L"dwTimeOut = %d\n", spec.dwTimeOut);
    log.Write(L"Qowver = %s\n", spec.QOWVER);
    log.Write(L"Driver = %s\n", spec.DRVNAME);
    log.Write(L"IInum = %d\n", chips);
    log.Write(L"MainteTankNum = %d\n", spec.MaintenanceTankNum);
    return spec;
}

// Several rows of the colour table can belong to one slot: their flags are combined and their
// names joined.
StaticInkInfo DescribeSlot(const CNestLog& log, const CString& printerName, int slot)
{
    StaticInkInfo info{};
    CString names;
    for (const tNotifyCd& row : InkColorRows()) {
        if (row.iSlotNum != slot)
            continue;
        info.dwColorCode |= ColorFlagOf(row);
        const CString name = CPrnInkInfo::GetCartridgeTypeName(printerName, row.wInkCart, slot);
        // The separator goes in only between two names that are not empty, so rows giving "A", ""
        // and "B" produce "A/B".
        if (!name.IsEmpty() && !names.IsEmpty())
            names += L'/';
        names += name;
    }
    names.CopyTo(info.szName);
    log.Write(L"LeftIdx = %d, ColorCode = %#X, szName = %s\n", slot, info.dwColorCode, info.szName);
    return info;
}

// Opens the first status channel that also takes commands, to see what kind it is.
int ProbeConnection(const CNestLog& log, const CString& printerName, bool& isNetwork)
{
    log.Write(L"Printer = %s\n", printerName);
    CQbApiChannel channel(NameMode::Printer, printerName);
    if (!channel.IsEnabled()) {
        log.Write(L"error : channel is disable\n");
        return KELV_INK_E_NO_COMMUNICATION;
    }
    // The enumeration ends at channel number 0. Channels that refuse command mode are skipped, but
    // the first that accepts it decides the outcome: if it fails to open, no later channel is
    // tried.
    for (int index = 0; const std::uint32_t number = CQbApiChannel::EnumStatusChannel(index); ++index) {
        if (channel.SelectChannel(number, QBMODE_COMMAND) != ChannelResult::Yes)
            continue;
        log.Write(L"dwReadWriteChannelNo = 0x%x\n", number);
        if (channel.OpenChannel() <= 0) {
            log.Write(L"error : 0 >= ReadWriteChannelHandle\n");
            return KELV_INK_E_NO_CHANNEL;
        }
        // The kind of connection is read while the channel is still open. isNetwork is left
        // untouched on the error paths.
        isNetwork = channel.SelectedChannel().IsNetwork();
        channel.CloseChannel();
        return 0;
    }
    log.Write(L"error : 0 == dwReadWriteChannelNo\n");
    return KELV_INK_E_NO_CHANNEL;
}

// Both timers are read whichever applies, so the trace shows the two of them. An empty setting
// falls back to 10 for a local printer or 30 for a network one, while any other text is parsed as
// it stands.
DWORD ReadPollingPeriod(const CNestLog& log, const PrinterNames& names, bool isNetwork)
{
    constexpr int kLocalDefault = 10;
    constexpr int kNetworkDefault = 30;

    const CString key = KelvDriverKey(names.driverName);
    log.Write(L"G_csCommonKey = %s\n", key);
    const auto read = [&](const wchar_t* value, const wchar_t* traceName, int fallback) {
        const CString text = ReadDriverRegString(names.printerName, key, value);
        log.Write(L"cDatReader.GetPrivateRegString : %s : %s\n", traceName, text);
        return text.IsEmpty() ? fallback : ParseInt(text);
    };
    const int local = read(L"LocalMonitoringTimer", L"csLocal", kLocalDefault);
    const int network = read(L"NetworkMonitoringTimer", L"csNetWk", kNetworkDefault);
    log.Write(L"Local = %d, NetWk = %d\n", local, network);
    return static_cast<DWORD>(isNetwork ? network : local);
}

// The host's buffer need not be aligned.
int CopyOut(ByteSpan bytes, void* data)
{
    if (!data)
        return KELV_INK_E_NULL_ARGUMENT;
    std::ranges::copy(bytes, static_cast<std::uint8_t*>(data));
    return 0;
}

// Changes size only when it refuses: with size 10 and 24 needed, size becomes 24 and the result is
// false. The unit is the caller's, which is bytes for the records and characters for GetInkName.
bool HasRoom(DWORD& size, std::size_t needed)
{
    if (size >= needed)
        return true;
    size = static_cast<DWORD>(needed);
    return false;
}

} // namespace

int GetKelvSpec1(const CString& printerName, void* data, DWORD& size)
{
    const CNestLog log(L"GetKelvSpec1");
    PrepareInkQuery(printerName, READ_XML_NON_UI);
    // The size is checked before the printer is identified, so a host can learn the size even with
    // a name that would fail further down.
    if (!HasRoom(size, sizeof(KelvSpecInfo)))
        return KELV_INK_E_BUFFER_SIZE;
    // Stays in force until the function returns, and so covers both the identification and the
    // search for the profile.
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed())
        return KELV_INK_E_NO_DRIVER_SETTINGS;
    const auto names = IdentifyPrinter(log, printerName);
    if (!names)
        return KELV_INK_E_UNKNOWN_PRINTER;
    const CString profile = FindModelProfile(log, *names);
    if (profile.IsEmpty())
        return KELV_INK_E_NO_PROFILE;
    return CopyOut(BytesOf(ReadSpec(log, profile, names->modelId)), data);
}

int GetStaticInkInfo1(const CString& printerName, void* data, DWORD& size)
{
    const CNestLog log(L"GetStaticInkInfo1");
    const CString driverName = PrepareModelData(printerName, READ_XML_INK_INFO);
    if (const int result = CreatePrinterDependInfoManager(printerName); result != 0)
        return result;
    // The manager serves the process's one model whatever printer a call names. Once it exists it would describe that
    // model's slots for a printer that the spooler does not know, and report success; such a name fails as it does
    // while the manager is still to be made, and before the size is looked at.
    if (driverName.IsEmpty())
        return KELV_INK_E_FAILED;
    if (GetPrinterDependInfoManager().inkColorTable.empty())
        return KELV_INK_E_FAILED;
    // On success size keeps the value the host passed, even when that is more than the records
    // take up.
    if (!HasRoom(size, HostSlotCount() * sizeof(StaticInkInfo)))
        return KELV_INK_E_BUFFER_SIZE;

    // The records are collected here and copied in one go, so the host's buffer is written only
    // once all slots have been described. A null buffer is reported by CopyOut, after the size has
    // been accepted.
    Bytes records;
    for (std::size_t slot = 0; slot < HostSlotCount(); ++slot)
        AppendBytes(records, BytesOf(DescribeSlot(log, printerName, static_cast<int>(slot))));
    return CopyOut(records, data);
}

// The two outputs are assigned only at the end, so an error leaves the caller's values as they
// were.
int GetKelvMonitorTimer(const CNestLog& log, const CString& printerName, DWORD& network, DWORD& period)
{
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed()) {
        log.Write(L"Error QOAUDFRegistry::Initialize\n");
        return KELV_INK_E_NO_DRIVER_SETTINGS;
    }
    PrepareInkQuery(printerName, READ_XML_NON_UI);
    const auto names = IdentifyPrinter(log, printerName);
    if (!names)
        return KELV_INK_E_UNKNOWN_PRINTER;
    log.Write(L"ModelID = %s\n", names->modelId);

    // Held until the function returns, so it covers the model check as well as the probe. A second
    // caller gets KELV_INK_E_BUSY at once.
    const BusyMarker marker(log);
    if (!marker.IsHeld())
        return KELV_INK_E_BUSY;
    const int model = CheckModelID(printerName, names->modelId);
    log.Write(L"iCheck = %d\n", model);
    // A negative result of the model check goes to the host unchanged.
    if (model < 0)
        return model;
    bool isNetwork = false;
    if (const int result = ProbeConnection(log, printerName, isNetwork); result != 0)
        return result;
    period = ReadPollingPeriod(log, *names, isNetwork);
    network = isNetwork;
    return 0;
}

int GetInkName(const CNestLog& log, const CString& printerName, DWORD colorCode, wchar_t* name, DWORD& size)
{
    const ScopedRedirection redirection(RedirectBy::PrinterName, printerName);
    if (redirection.Failed())
        return KELV_INK_E_NO_DRIVER_SETTINGS;
    PrepareInkQuery(printerName, READ_XML_NON_UI);
    const auto names = IdentifyPrinter(log, printerName);
    if (!names)
        return KELV_INK_E_UNKNOWN_PRINTER;
    // Must stay alive until ColorNames has fetched its localized strings, which is why it is a
    // named local and not a temporary.
    const ScopedResourceModule resources(FindResourceModule(log, *names));
    if (!resources)
        return KELV_INK_E_NO_RESOURCES;
    if (!SelectStringsFile(*names))
        return KELV_INK_E_FAILED;

    // Empty when colorCode has no bit that the colour table knows, which includes a code of 0.
    const CString text = ColorNames(colorCode);
    log.Write(L"InkName = %s\n", text);
    if (text.IsEmpty())
        return KELV_INK_E_UNKNOWN_COLOR;
    // Counts characters with the terminating null, so a text of 4 characters needs a size of 5.
    if (!HasRoom(size, text.View().size() + 1))
        return KELV_INK_E_BUFFER_SIZE;
    // Tested after the size, so a host can pass a null name with size 0 to ask how much room it
    // needs.
    if (!name)
        return KELV_INK_E_NULL_ARGUMENT;
    text.CopyTo(name, size);
    return 0;
}

} // namespace kelv
