#include "links/registered_links.h"

#include "app/language_control.h"
#include "common/trace_log.h"
#include "driverinfo/redirected_registry.h"

#include <algorithm>
#include <vector>

namespace kelv {
namespace {

constexpr DWORD kShortLinkBytes = MAX_PATH;
constexpr DWORD kLongLinkBytes = MAX_PATH * sizeof(wchar_t);
constexpr wchar_t kSupportLinkValue[] = L"TSupportURL";

bool Fits(const CString& keyPath)
{
    return keyPath.GetLength() < MAX_PATH;
}

bool HasLink(const CString& driverName, const wchar_t* valueName)
{
    const CString path = OrderingLinksKey(driverName);
    return Fits(path) && !CRegistry(HKEY_LOCAL_MACHINE, path).QueryStringValue(valueName, {}, kLongLinkBytes).IsEmpty();
}

CString ReadFromKey(const CNestLog& log, const CRegistry& key, const wchar_t* valueName, DWORD byteLimit)
{
    CString link = key.QueryStringValue(valueName, {}, byteLimit);
    if (link.IsEmpty()) {
        log.Write(L"error : %d\n", GetLastError());
        log.Write(L"can't query value resigtry. (%s)\n", valueName);
    }
    return link;
}

CString ReadOrderingLink(const CNestLog& log, const wchar_t* valueName, const CString& driverName, DWORD byteLimit)
{
    log.Write(L"PARAM_TYPE_DRIVERNAME\n");
    const CString path = OrderingLinksKey(driverName);
    if (!Fits(path))
        return {};
    if (const CRegistry key(HKEY_LOCAL_MACHINE, path); key.IsOpen())
        return ReadFromKey(log, key, valueName, byteLimit);
    if (const QOAUDFRegistry key(HKEY_LOCAL_MACHINE, path); key.IsOpen())
        return ReadFromKey(log, key, valueName, byteLimit);
    log.Write(L"error : %d\n", GetLastError());
    log.Write(L"can't open resigtry. (%s)\n", path);
    return {};
}

} // namespace

CString OrderingLinksKey(const CString& driverName)
{
    return FormatText(L"software\\NORVO\\%s IO_URL", driverName);
}

bool GetInkOrderURL(const CString& driverName)
{
    const CString path = OrderingLinksKey(driverName);
    if (CRegistry(HKEY_LOCAL_MACHINE, path).IsOpen())
        return HasLink(driverName, kOrderLinkValue);
    return Fits(path) && QOAUDFRegistry(HKEY_LOCAL_MACHINE, path).IsOpen();
}

bool GetInkSmartURL(const CString& driverName)
{
    return HasLink(driverName, kSmartLinkValue);
}

bool GetInkPadURL(const CString& driverName)
{
    return HasLink(driverName, kPadLinkValue);
}

CString GetNewInkOrderURL(const wchar_t* valueName, const CString& driverName)
{
    const CNestLog log(L"GetNewInkOrderURL() : start");
    return ReadOrderingLink(log, valueName, driverName, kShortLinkBytes);
}

CString GetSmrtTremaxIntroURL(const CString& driverName)
{
    const CNestLog log(L"GetSmrtTremaxIntroURL() : start");
    return ReadOrderingLink(log, kIntroLinkValue, driverName, kLongLinkBytes);
}

CString FindSupportLink(const PrinterNames& names)
{
    const CString root = FormatText(L"software\\NORVO\\%s TS_URL", names.driverName);
    CRegistry key;
    if (!OpenMachineKeyInEitherView(key, root))
        return {};

    // One subkey for each language; English comes first.
    std::vector<CString> paths{root + L"\\E"};
    for (DWORD index = 0;; ++index) {
        const CString name = key.EnumSubKeys(index);
        if (name.IsEmpty())
            break;
        paths.push_back(root + L"\\" + name);
    }

    const CMultiLangCtrl language(names);
    for (const CString& path : paths) {
        if (const auto link = language.GetUrl(path, kSupportLinkValue); link && !link->IsEmpty())
            return *link;
    }
    for (const CString& path : paths) {
        OpenMachineKeyInEitherView(key, path);
        if (CString link = key.QueryStringValue(kSupportLinkValue, {}, kLongLinkBytes); !link.IsEmpty())
            return link;
    }
    return {};
}

bool OpenMachineKeyInEitherView(CRegistry& key, const CString& path)
{
    return key.Open(HKEY_LOCAL_MACHINE, path) || key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WOW64_32KEY);
}

} // namespace kelv
