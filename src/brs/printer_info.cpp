#include "brs/printer_info.h"

#include "common/open_printer.h"
#include "common/spooler_query.h"
#include "driverinfo/driver_record.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "status/connection_names.h"
#include "status/job_clog_tool.h"

namespace kelv {
namespace {

CString ReadPrinterText(const CString& printerName, wchar_t* PRINTER_INFO_2W::* text)
{
    const auto info = ReadPrinterInfo(OpenedPrinter(printerName, PRINTER_ACCESS_USE).Get());
    return info ? info.Get()->*text : nullptr;
}

} // namespace

void CBRSPrinterInfo::SetPrinterName(const CString& printerName)
{
    if (!printerName.IsEmpty())
        m_printerName = printerName;
}

CString CBRSPrinterInfo::GetSystemDirectory()
{
    return ReadSizedText(::GetSystemDirectoryW);
}

CString CBRSPrinterInfo::GetDriverFolder() const
{
    return CJobClogUtyTool::GetVifName(m_printerName).folder;
}

CString CBRSPrinterInfo::GetVifFilePath(const CString& printerName)
{
    SetPrinterName(printerName);
    return printerName.IsEmpty() ? CString() : GetVifFilePath();
}

CString CBRSPrinterInfo::GetVifFilePath() const
{
    const CString file = GetDriverDataFileCopy(m_printerName).MakeUpper();
    if (!file.Contains(L".VIF"))
        return {};
    const CString folder = GetDriverFolder();
    return folder.IsEmpty() ? file : PlaceInFolder(folder, file);
}

CString CBRSPrinterInfo::GetDriverName(const CString& given) const
{
    return given.IsEmpty() ? GetPrinterDriverNameCopy(m_printerName) : given;
}

CString CBRSPrinterInfo::GetPortName(const CString& given) const
{
    return given.IsEmpty() ? ReadPrinterText(m_printerName, &PRINTER_INFO_2W::pPortName) : given;
}

CString CBRSPrinterInfo::GetCommModulePath(const CString& name) const
{
    return name.IsEmpty() ? Reader().GetCommModulePath() : Reader().GetCommModulePath(name);
}

CBRSPrinterInfo::ResourceModule CBRSPrinterInfo::GetResourceModule(LANGID userLanguage) const
{
    const CBRSDriverInfoReader reader = Reader();
    const CString first = reader.GetResourceName();
    const CString second = reader.GetResourceName2();
    if (second.IsEmpty() || (!first.IsEmpty() && PRIMARYLANGID(userLanguage) == LANG_JAPANESE))
        return {.path = first};
    return {.path = second, .isSecond = true};
}

// One that knows nothing, unless all that it needs is known.
CBRSDriverInfoReader CBRSPrinterInfo::Reader() const
{
    CBRSDriverInfoReader reader;
    if (!reader.Init(GetSystemDirectory(), GetDriverFolder(), GetVifFilePath()))
        return {};
    reader.SetPrinterName(m_printerName);
    return reader;
}

CString GetPrinterDriverNameCopy(const CString& printerName)
{
    return ReadPrinterText(printerName, &PRINTER_INFO_2W::pDriverName);
}

CString GetDriverDataFileCopy(const CString& printerName)
{
    const OpenedPrinter printer(printerName, PRINTER_ACCESS_USE);
    const auto driver = printer ? ReadDriverRecord(printer.Get()) : std::nullopt;
    return driver ? driver->dataFile : CString();
}

CString GetSpoolerPrinterName(HANDLE printer, const CString& name)
{
    return GetPrinterNameFromCsrPath(printer, name).value_or(name);
}

DWORD GetCsrPrinterName(HANDLE printer, const CString& path, CString& name)
{
    const CString prefix = L"\\\\CSR|";
    if (!printer || printer == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_PARAMETER;
    if (!path.StartsWith(prefix))
        return ERROR_INVALID_DATA;
    const CString rest = path.Mid(prefix.GetLength());
    const int serverLength = rest.Find(L'\\');
    if (serverLength <= 0)
        return ERROR_INVALID_PARAMETER;
    DWORD size = 0;
    DWORD result = GetPrinterDataExW(printer, L"DsSpooler", L"printerName", nullptr, nullptr, 0, &size);
    if (result != ERROR_MORE_DATA)
        return result;
    Bytes value(size);
    result = GetPrinterDataExW(printer, L"DsSpooler", L"printerName", nullptr, value.data(), size, &size);
    if (result == ERROR_SUCCESS) {
        value.resize(size);
        name = L"\\\\" + rest.Left(serverLength) + L"\\" + CString(FromUtf16Bytes(value).GetString());
    }
    return result;
}

} // namespace kelv
