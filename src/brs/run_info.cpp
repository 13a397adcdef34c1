#include "brs/run_info.h"

#include "brs/brs_string.h"
#include "brs/printer_info.h"
#include "brs/registry_calls.h"
#include "common/known_serial_ids.h"
#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "common/trace_log.h"
#include "platform/files.h"
#include "status/job_clog_tool.h"

namespace kelv {

bool MayTouchResultFile(const ActingAsUser& user)
{
    if (user.IsActing())
        return true;
    CNestLog(L"MayTouchResultFile").Write(L"The result file is left alone: %s\n", user.Refusal());
    return false;
}

bool CBRSRunInfo::Initialize(const BrsRunInputs& inputs)
{
    outcome = {};
    bytesWritten = 0;
    printerName = inputs.printerName;
    guardQualifier = inputs.guardQualifier;
    registrySubKey = inputs.registrySubKey;
    if (printerName.IsEmpty())
        return Fail(kBrsBadPrinter);
    return SetOutputFolder(inputs.outputFolder) && ReadDriverFolder() && ReadSystemDirectory() &&
           ReadSpoolerInfo(inputs.portName.IsEmpty());
}

bool CBRSRunInfo::SetOutputFolder(const CString& folder)
{
    CBRSString usable(folder);
    if (!IsNt5OrLater() && !usable.ToShortPath())
        usable.Empty();
    outputFolder = usable;
    return !outputFolder.IsEmpty() || Fail(kBrsNoOutputFolder);
}

bool CBRSRunInfo::ReadDriverFolder()
{
    driverFolder = CJobClogUtyTool::GetVifName(printerName).folder;
    return !driverFolder.IsEmpty() || Fail(kBrsNoSystemFolder);
}

bool CBRSRunInfo::ReadSystemDirectory()
{
    systemDirectory = CBRSPrinterInfo::GetSystemDirectory();
    return !systemDirectory.IsEmpty() || Fail(kBrsNoSystemFolder);
}

bool CBRSRunInfo::ReadSpoolerInfo(bool needsPort)
{
    const auto info = ReadPrinterInfo(OpenedPrinter(printerName, PRINTER_ACCESS_USE).Get());
    if (!info)
        return Fail(kBrsBadPrinter);
    driverName = info->pDriverName;
    if (driverName.IsEmpty())
        return Fail(kBrsNoDriverName);
    if (!needsPort)
        return true;
    portName = info->pPortName;
    return !portName.IsEmpty() || Fail(kBrsNoPortName);
}

bool CBRSRunInfo::SetSerial(ByteSpan field)
{
    if (field.empty())
        return false;
    RememberPrinterSerialId(printerName, field);
    serial = CBRSString::BytesToHex(field);
    return MakeResultPath() || Fail(kBrsNoFolderForPath);
}

CString CBRSRunInfo::GetSerial() const
{
    return CBRSString(serial).IsHexBytes() ? serial : CString();
}

bool CBRSRunInfo::MakeResultPath()
{
    resultPath = ResultPathOf(serial);
    return !resultPath.IsEmpty();
}

CString CBRSRunInfo::ResultPathOf(const CString& serialText) const
{
    if (outputFolder.IsEmpty() || !CBRSString(serialText).IsHexBytes())
        return {};
    // Other programs read the path that is stored, so a folder that ends in several backslashes keeps them all.
    const CString separator = outputFolder.EndsWith(L"\\") ? L"" : L"\\";
    return outputFolder + separator + FormatText(L"K_C%s.BR1", serialText);
}

bool CBRSRunInfo::SerialFileExists() const
{
    const ActingAsUser user;
    return MayTouchResultFile(user) && FileExists(ResultPathOf(serial));
}

void CBRSRunInfo::DeleteResultFile() const
{
    if (resultPath.IsEmpty())
        return;
    const ActingAsUser user;
    if (MayTouchResultFile(user) && FileExists(resultPath))
        DeleteFileW(resultPath);
}

bool CBRSRunInfo::Fail(std::int32_t error)
{
    outcome.error = error;
    return false;
}

bool CBRSRunInfo::Fail(BrsStage stage, std::uint32_t page, std::int32_t error)
{
    outcome = {.stage = stage, .page = page, .error = error};
    return false;
}

} // namespace kelv
