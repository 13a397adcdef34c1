#include "monitoring/app_info_store.h"

#include "comm/get_printer_model_id.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "printer/target_key.h"

#include <algorithm>
#include <ctime>

namespace kelv {
namespace {

using Item = ExportAppInfo::Item;

constexpr wchar_t kExtensionValue[] = L"ZAppletExtensionAvailable";
constexpr std::int64_t kFreshSeconds = 300;

struct ValueNames
{
    CString data;
    CString time;
};

std::optional<ValueNames> NamesOf(const CNestLog& log, Item item, int index)
{
    if (item == Item::Basic)
        return ValueNames{L"ZDataAppInfoBasic", L"ZTimeAppInfoBasic"};
    if (item == Item::Extended)
        return ValueNames{FormatText(L"ZDataAppInfoEx%04d", index), FormatText(L"ZTimeAppInfoEx%04d", index)};
    log.Write(L"nWhichData assumption error\r\n");
    return std::nullopt;
}

bool OpenPrinterKey(const CNestLog& log, CRegistry& key, const CString& printerName, REGSAM access)
{
    const CString path = ExportAppInfo::GetAccessKey(printerName);
    if (path.IsEmpty()) {
        log.Write(L"GetAccessKey() error\r\n");
        return false;
    }
    return key.Open(HKEY_CURRENT_USER, path, access);
}

bool IsFresh(const CRegistry& key, const CString& timeValue, std::int64_t now)
{
    std::int64_t stored = 0;
    return key.GetValueSize(timeValue) == sizeof(stored) && key.QueryValue(&stored, sizeof(stored), timeValue) &&
           stored <= now && stored >= now - kFreshSeconds;
}

} // namespace

CString ExportAppInfo::GetAccessKey(const CString& printerName)
{
    const CNestLog log(L"GetAccessKey()\r\n");
    return printerName.IsEmpty() ? CString() : GetTargetPrnKey(printerName).value_or(CString());
}

bool ExportAppInfo::StoreExtensionAvailabelToRegistry(const wchar_t* printerName)
{
    const CNestLog log(L"StoreExtensionAvailabelToRegistry()\r\n");
    if (!printerName) {
        log.Write(L"CheckCheckExtensionAvailable() assumption error\r\n");
        return false;
    }
    CRegistry key;
    if (!OpenPrinterKey(log, key, printerName, KEY_WRITE))
        return false;
    const bool written = key.SetDWORDValue(kExtensionValue, 1);
    if (!written)
        log.Write(L"SetNumeric() error\r\n");
    return written;
}

ExportAppInfo::Answer ExportAppInfo::CheckCheckExtensionAvailable(const wchar_t* printerName)
{
    const CNestLog log(L"CheckCheckExtensionAvailable()\r\n");
    if (!printerName) {
        log.Write(L"CheckCheckExtensionAvailable() assumption error\r\n");
        return Answer::CallerError;
    }
    CRegistry key;
    const bool isSet = OpenPrinterKey(log, key, printerName, KEY_READ) && key.QueryDWORDValue(kExtensionValue, 0) == 1;
    return isSet ? Answer::Yes : Answer::No;
}

bool ExportAppInfo::StoreDataToRegistry(Item nWhichData, const wchar_t* printerName, int index, ByteSpan data)
{
    const CNestLog log(L"StoreDataToRegistry()\r\n");
    const std::int64_t now = std::time(nullptr);
    if (data.empty() || !printerName) {
        log.Write(L"StoreDataToRegistry() assumption error\r\n");
        return false;
    }
    const auto names = NamesOf(log, nWhichData, index);
    CRegistry key;
    if (!names || !OpenPrinterKey(log, key, printerName, KEY_WRITE))
        return false;
    const bool written = key.SetBinaryValue(names->data, data) && key.SetBinaryValue(names->time, BytesOf(now));
    if (!written)
        log.Write(L"SetBinary() error\r\n");
    return written;
}

ExportAppInfo::Answer ExportAppInfo::CheckRegistryData(Item nWhichData, const wchar_t* printerName, int index,
                                                       std::span<std::uint8_t> buffer, std::size_t& size)
{
    const CNestLog log(L"CheckRegistryData()\r\n");
    const std::int64_t now = std::time(nullptr);
    if (!buffer.data() || !printerName) {
        log.Write(L"CheckRegistryData() assumption error\r\n");
        return Answer::CallerError;
    }
    const auto names = NamesOf(log, nWhichData, index);
    if (!names)
        return Answer::CallerError;
    CRegistry key;
    if (!OpenPrinterKey(log, key, printerName, KEY_READ) || !IsFresh(key, names->time, now))
        return Answer::No;

    const auto data = key.QueryBinaryValue(names->data);
    if (!data)
        return Answer::No;
    if (data->size() > buffer.size()) {
        log.Write(L"Buffer size shortage error\r\n");
        return Answer::CallerError;
    }
    std::ranges::copy(*data, buffer.begin());
    size = data->size();
    return Answer::Yes;
}

PrinterReply ExportAppInfo::AppInfoSendRecv(ByteSpan command, CGetPrinterModelID& reader, int channel)
{
    const CNestLog log(L"SendRecv");
    return reader.Exchange(channel, command);
}

} // namespace kelv
