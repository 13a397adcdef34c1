#include "status/connection_names.h"

#include "common/spooler_query.h"

namespace kelv {
namespace {

// With the zero characters between the texts of a multi-string, but none at the end.
std::optional<CString> ReadDirectoryText(HANDLE printer, const wchar_t* name)
{
    const auto data = ReadPrinterData(printer, name, L"DsSpooler");
    if (!data)
        return std::nullopt;
    std::wstring text;
    for (ByteReader reader(*data); const auto character = reader.LittleEndian16();)
        text += static_cast<wchar_t>(*character);
    while (text.ends_with(L'\0'))
        text.pop_back();
    return CString(std::move(text));
}

} // namespace

std::optional<CString> GetPrinterNameFromCsrPath(HANDLE printer, const CString& printerName)
{
    const CString prefix = L"\\\\CSR|";
    if (!printerName.StartsWith(prefix))
        return std::nullopt;
    const CString path = printerName.Mid(prefix.GetLength());
    const int serverLength = path.Find(L'\\');
    const auto name = serverLength < 0 ? std::nullopt : ReadDirectoryText(printer, L"printerName");
    if (!name)
        return std::nullopt;
    return CString(L"\\\\") + path.Left(serverLength) + L'\\' + CString(name->GetString());
}

std::optional<CString> GetConnectionPortNames(HANDLE printer)
{
    auto ports = ReadDirectoryText(printer, L"portName");
    if (ports)
        ports->Replace(L'\0', L',');
    return ports;
}

} // namespace kelv
