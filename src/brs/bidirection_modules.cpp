// How a BRS run finds the driver's modules.
#include "brs/bidirection.h"
#include "brs/brs_string.h"
#include "brs/driver_info_reader.h"
#include "brs/printer_info.h"
#include "common/trace_log.h"
#include "driverinfo/driver_settings.h"
#include "platform/files.h"
#include "platform/guard.h"
#include "platform/module.h"

namespace kelv {
namespace {

constexpr UINT kModuleNumberString = 1000;
constexpr UINT kModuleTextString = 1001;

std::optional<CBRSDriverInfoReader> ReaderFor(const CBRSRunInfo& info)
{
    CBRSDriverInfoReader reader;
    if (!reader.Init(info.systemDirectory, info.driverFolder, CBRSPrinterInfo().GetVifFilePath(info.printerName)))
        return std::nullopt;
    return reader;
}

// The name of the communication module; nothing when the checker does not know the printer.
std::optional<CString> AskExistenceChecker(const CString& checkerPath, const CBRSRunInfo& info)
{
    constexpr DWORD kCommModuleName = 3;
    constexpr int kKnown = 1;
    constexpr DWORD kLargestAnswer = 0x10000;

    const UniqueModule checker = LoadModule(checkerPath);
    int(WINAPI * getInfo)(const wchar_t* printer, const wchar_t* driver, DWORD kind, void* buffer, DWORD* size) =
        nullptr;
    FindEntry(checker.Get(), "TDX_GetInfoW", getInfo);
    DWORD size = 0;
    const auto ask = [&](void* buffer) {
        return CallEntry(0, getInfo, info.printerName.GetString(), info.driverName.GetString(), kCommModuleName, buffer,
                         &size);
    };
    ask(nullptr);
    if (size == 0 || size > kLargestAnswer)
        return std::nullopt;
    // Room enough whether the checker counts bytes or characters.
    std::wstring name(size, L'\0');
    if (ask(name.data()) != kKnown)
        return std::nullopt;
    return CString(name.c_str());
}

} // namespace

bool CBRSBidirection::BIDLoading()
{
    const CNestLog log(L"CBRSBidirection::BIDLoading()\n");
    if (m_cBidModuleName.IsEmpty()) {
        log.Write(L"if (m_cBidModuleName.IsEmpty() == TRUE)\n");
        const CString file = ReadDriverRegString(info.printerName, KelvDriverKey(info.driverName), kQbModuleSetting);
        m_cBidModuleName = JoinPath(info.driverFolder, file);
        log.Write(L"cQbapiName=[%s]\n", m_cBidModuleName);
    }
    if (FileExists(m_cBidModuleName))
        return true;
    log.Write(m_cBidModuleName.IsEmpty() ? L"if (m_cBidModuleName.IsEmpty() == TRUE)\n"
                                         : L"if (CSF2.IsExistModule((LPCTSTR)(LPTSTR)m_cBidModuleName) == FALSE)\n");
    return info.Fail(kBrsNoCommunication);
}

bool CBRSBidirection::FindModuleByDriverInfo()
{
    if (m_cBidModuleName.IsEmpty()) {
        if (const auto reader = ReaderFor(info))
            m_cBidModuleName = reader->GetCommModulePath();
    }
    return !m_cBidModuleName.IsEmpty();
}

bool CBRSBidirection::FindExistChecker()
{
    const auto reader = ReaderFor(info);
    if (!reader)
        return false;
    FindModuleByDriverInfo();
    const auto name = AskExistenceChecker(reader->GetCheckModulePath(), info);
    if (!name)
        return info.Fail(kBrsNoCommunication);
    if (m_cBidModuleName.IsEmpty())
        m_cBidModuleName = name->Contains(L"\\") ? *name : reader->GetCommModulePath(*name);
    return true;
}

bool CBRSBidirection::SetModuleNames(const CString& alternateName, const CString& modulePath)
{
    m_alternateName = alternateName;
    m_cBidModuleName = modulePath;
    return !m_cBidModuleName.IsEmpty();
}

int CBRSBidirection::ReadModuleResourceNumbers()
{
    const auto reader = ReaderFor(info);
    const UniqueModule module = kelv::LoadModule(reader ? reader->GetResourcePath() : CString());
    hasModuleText = hasModuleText || HasModuleResourceText(module.Get());
    return GetModuleResourceNumber(module.Get());
}

int GetModuleResourceNumber(HMODULE module)
{
    CBRSString text({}, module);
    const int number = text.LoadString(kModuleNumberString) > 0 ? text.ToInt() : 0;
    return number == 0 ? 1 : number;
}

bool HasModuleResourceText(HMODULE module)
{
    return CBRSString::GetResourceStringSize(module, kModuleTextString) > 0;
}

} // namespace kelv
