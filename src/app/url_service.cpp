#include "app/url_service.h"

#include "common/open_printer.h"
#include "common/trace_log.h"
#include "driverinfo/driver_record.h"
#include "driverinfo/vif_file.h"
#include "platform/guard.h"
#include "platform/ini_file.h"
#include "platform/module.h"
#include "status/serial_id_reader.h"

#include <algorithm>

namespace kelv {
namespace {

using GetUrlFunction = int WINAPI(unsigned kind, const wchar_t* name, const wchar_t* additional, wchar_t** url);
using FreeFunction = void WINAPI(wchar_t* url);

void ReleaseUrl(HMODULE module, wchar_t* url)
{
    if (FreeFunction* release = nullptr; FindEntry(module, "GN_freeW", release))
        TryForeignCall([&] { release(url); });
    else
        GlobalFree(url);
}

} // namespace

CGoNorvoUrl::CGoNorvoUrl(const CString& printerName)
{
    SetPrinterName(printerName);
}

// A model name of the former printer is not kept for one that has none: the address would be that of another model.
void CGoNorvoUrl::SetPrinterName(const CString& printerName)
{
    m_printerName = printerName;
    m_dataFile.Empty();
    m_vifPath.Empty();
    m_modelName.Empty();
    const auto driver = ReadDriverRecord(OpenedPrinter(printerName).Get(), DriverInfoLevel::Two);
    if (!driver)
        return;
    m_dataFile = driver->dataFile;
    m_vifPath = GetVifFileName(driver->name, driver->dataFile);
    m_modelName = ReadFirstIniString(m_vifPath, {{kVifCommonSection, L"ModelName"},
                                                 {kVifUserModeSection, L"ModelNameI"},
                                                 {driver->name.GetString(), L"DeviceName"}});
}

CString CGoNorvoUrl::GetGoNorvoModulePath() const
{
    const CString file = ReadFirstIniString(m_dataFile, {{kVifUserModeSection, L"GoNorvoModuleI32"},
                                                         {kVifCommonSection, L"GoNorvoModule"},
                                                         {kVifUserModeSection, L"GoNorvoModuleI"}});
    return file.IsEmpty() ? CString() : m_dataFile.Left(m_dataFile.ReverseFind(L'\\') + 1) + file;
}

std::optional<CString> CGoNorvoUrl::GetGoNorvoUrl2(const wchar_t* additional, unsigned kind) const
{
    CNestLog log(L"CGoNorvoUrl::GetGoNorvoUrl2");
    return AskModule(log, additional, kind);
}

CGoNorvoUrl::CopyResult CGoNorvoUrl::GetGoNorvoUrl(wchar_t* buffer, const wchar_t* additional, unsigned kind,
                                                   int& bytes) const
{
    CNestLog log(L"CGoNorvoUrl::GetGoNorvoUrl");
    const auto url = AskModule(log, additional, kind);
    if (!url)
        return CopyResult::Failed;

    const int characters = url->GetLength() + 1;
    const int needed = characters * static_cast<int>(sizeof(wchar_t));
    const bool fits = buffer && bytes >= needed;
    if (fits)
        std::copy_n(url->GetString(), characters, buffer);
    bytes = needed;
    log.Write(L"nSize = %d\n", bytes);
    return fits ? CopyResult::Copied : CopyResult::TooSmall;
}

std::optional<CString> CGoNorvoUrl::AskModule(CNestLog& log, const wchar_t* additional, unsigned kind) const
{
    const CString path = GetGoNorvoModulePath();
    if (m_modelName.IsEmpty() || path.IsEmpty())
        return std::nullopt;
    log.Write(L"csGoNorvoDll = %s\n", path);
    const UniqueModule module = LoadModule(path);
    if (!module)
        return std::nullopt;

    GetUrlFunction* getUrl = nullptr;
    const bool byPrinter = FindEntry(module.Get(), "GN_GetURL2W", getUrl);
    if (!byPrinter && !FindEntry(module.Get(), "GN_GetURLW", getUrl))
        return std::nullopt;
    log.Write(L"%s", byPrinter ? L"Call GN_GetURL2\n" : L"Call GN_GetURL\n");
    const CString& name = byPrinter ? m_printerName : m_modelName;
    wchar_t* answer = nullptr;
    const int length = GuardForeignCall(0, [&] { return getUrl(kind, name.GetString(), additional, &answer); });

    std::optional<CString> url;
    if (answer && length > 0) {
        url = CString::FromField(answer, static_cast<std::size_t>(length));
        ReleaseUrl(module.Get(), answer);
    }
    log.Write(L"lpURLPtr = %s\n", MaskSerialParameters(url.value_or(CString())));
    log.Write(L"nUrlSize = %d\n", length);
    return url;
}

} // namespace kelv
