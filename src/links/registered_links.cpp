#include "links/registered_links.h"

#include "app/language_control.h"
#include "common/trace_log.h"
#include "driverinfo/machine_keys.h"
#include "driverinfo/redirected_registry.h"
#include "platform/files.h"

#include <functional>
#include <vector>

namespace kelv {
namespace {

constexpr DWORD kAnyLength = 0;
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

CString ReadMachineValue(const CString& path, const wchar_t* name)
{
    CRegistry key;
    return OpenMachineKeyInEitherView(key, path) ? key.QueryStringValue(name, {}, kLongLinkBytes) : CString();
}

// The keys of a product of the driver, one for each language, English first. None when it is not installed.
std::vector<CString> LanguageKeys(const CString& driverName, const wchar_t* product)
{
    const CString path = L"software\\NORVO\\" + driverName + L' ' + product;
    CRegistry key;
    if (!OpenMachineKeyInEitherView(key, path))
        return {};
    std::vector<CString> keys{path + L"\\E"};
    for (DWORD index = 0;; ++index) {
        const CString language = key.EnumSubKeys(index);
        if (language.IsEmpty())
            return keys;
        keys.push_back(path + L'\\' + language);
    }
}

CString FirstAnswer(const std::vector<CString>& keys, const std::function<CString(const CString& key)>& ask)
{
    for (const CString& key : keys) {
        if (CString answer = ask(key); !answer.IsEmpty())
            return answer;
    }
    return {};
}

} // namespace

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

CString GetCustomBtnWhereToBuy(const CString& driverName)
{
    const CNestLog log(L"CInkOrder::GetCustomBtnWhereToBuy");
    return ReadOrderingLink(log, L"Custom_BtnWhereToBuy", driverName, kAnyLength);
}

CString FindProblemSolver(const CString& driverName)
{
    return FirstAnswer(LanguageKeys(driverName, L"Ravimo"), [](const CString& key) {
        // The installer's key may name a folder; only a path that is not there at all is passed over.
        const CString file = ReadMachineValue(key, L"KeyFile");
        return !file.IsEmpty() && PathIsListed(file) ? file : CString();
    });
}

CString FindSupportLink(const PrinterNames& names)
{
    const std::vector<CString> keys = LanguageKeys(names.driverName, L"TS_URL");
    if (keys.empty())
        return {};
    const CMultiLangCtrl language(names);
    const CString localised = FirstAnswer(
        keys, [&](const CString& key) { return language.GetUrl(key, kSupportLinkValue).value_or(CString()); });
    if (!localised.IsEmpty())
        return localised;
    return FirstAnswer(keys, [](const CString& key) { return ReadMachineValue(key, kSupportLinkValue); });
}

bool OpenMachineKeyInEitherView(CRegistry& key, const CString& path)
{
    return key.Open(HKEY_LOCAL_MACHINE, path) || key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WOW64_32KEY);
}

} // namespace kelv
