#include "ordering/mainte_order.h"

#include "app/application.h"
#include "common/printer_object_name.h"
#include "common/trace_log.h"
#include "links/registered_links.h"
#include "ordering/order_program.h"
#include "ordering/order_settings.h"
#include "ordering/ordering_module.h"
#include "platform/files.h"
#include "platform/sync.h"
#include "status/printer_status.h"

namespace kelv {
namespace {

CString ByteToHexString(std::uint8_t value)
{
    return FormatText(L"%02X", value);
}

// The field of the reply, from its length on.
CString WastePadText(const QO_PRINTER_STATUS& record)
{
    CString text = ByteToHexString(record.boxCountersLength) + ByteToHexString(record.boxCounterSize);
    for (const BoxCounter& counter : record.boxCounters)
        text += ByteToHexString(counter.state) + ByteToHexString(counter.resettable);
    return text;
}

} // namespace

CMainteOrder::CMainteOrder() : m_strDepexe(FindOrderProgram()) {}

bool CMainteOrder::CallMainteOrder(const CPrinterStatus* status, MaintenancePart part) const
{
    const CNestLog log(L"CMainteOrder::CallMainteOrder");
    return GetInkPadURL(GetApp().baseInfo.driverName) && IsOrderingModuleInstalled() &&
           CallMainteOrderMain(status, part);
}

bool CMainteOrder::CallMainteOrderMain(const CPrinterStatus* status, MaintenancePart part) const
{
    if (m_strDepexe.IsEmpty())
        return true;
    const bool isPad = part == MaintenancePart::WastePad;
    OptionText options;
    AddPrinterOptions(options.Flag(isPad ? L" /WA" : L" /MA"));
    if (isPad && status)
        options.Value(L"/WPB", WastePadText(status->GetStatusRecord()));
    return StartOrderProgram(m_strDepexe, options);
}

DWORD CMainteOrder::GetDisableState(const CString& targetKey)
{
    return ReadOrderValue(targetKey, kMainteOrderDisableValue);
}

void CMainteOrder::SetMainteDisableState(const CString& targetKey, DWORD value)
{
    WriteOrderValue(targetKey, kMainteOrderDisableValue, value);
}

bool CMainteOrder::CheckMaintePopupState(const CString& targetKey) const
{
    const auto fits = [](const CString& path) { return FileNameOf(path).GetLength() <= MAX_PATH; };
    return !m_strDepexe.IsEmpty() && fits(targetKey) && fits(m_strDepexe) &&
           NamedMutexExists(BoxPopupMutexName(targetKey, m_strDepexe), MUTEX_ALL_ACCESS);
}

bool CMainteOrder::CheckPopupStateFY11(const CString& printerName)
{
    return NamedMutexExists(PrinterObjectName(L"WASTEPAD_FY11_", printerName), MUTEX_ALL_ACCESS);
}

CString BoxPopupMutexName(const CString& targetKey, const CString& program)
{
    return FormatText(L"/KEY %s/MOD %s", FileNameOf(targetKey), FileNameOf(program));
}

} // namespace kelv
