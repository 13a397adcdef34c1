#include "alerts/composite_date.h"

#include "app/application.h"
#include "common/registry.h"
#include "common/trace_log.h"

namespace kelv {
namespace {

constexpr wchar_t kValue[] = L"DisableNotifyComposite";

CString PrinterKey()
{
    const CBaseInfo& printer = GetApp().baseInfo;
    return FormatText(L"SOFTWARE\\NORVO\\PRINTER\\%s\\%s", printer.driverName, printer.printerName);
}

SYSTEMTIME Now()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

} // namespace

void SetSelectiveCompositeTime()
{
    const CNestLog log(L"CDetail::SetSelectiveCompositeTime");
    CRegistry key(HKEY_CURRENT_USER, PrinterKey(), CRegistry::Mode::Create, KEY_WRITE);
    log.Write(L"Create registry key or open registry key %s.\r\n", key.IsOpen() ? L"success" : L"fail");
    const SYSTEMTIME now = Now();
    key.SetBinaryValue(kValue, {reinterpret_cast<const std::uint8_t*>(&now), sizeof now});
}

std::optional<SYSTEMTIME> GetDisableCompositeTime()
{
    SYSTEMTIME stored{};
    if (!CRegistry(HKEY_CURRENT_USER, PrinterKey()).QueryValue(&stored, sizeof stored, kValue))
        return std::nullopt;
    return stored;
}

bool IsNeedSelCompositeMessage()
{
    const CNestLog log(L"CDetail::IsNeedSelCompositeMessage");
    const auto stored = GetDisableCompositeTime();
    if (!stored) {
        log.Write(L"DisableCompositeTime is not exist\r\n");
        return true;
    }
    const SYSTEMTIME now = Now();
    log.Write(stored->wYear == now.wYear ? L"Same Year\r\n" : L"Different Year\r\n");
    return stored->wYear != now.wYear || stored->wMonth != now.wMonth || stored->wDay != now.wDay;
}

} // namespace kelv
