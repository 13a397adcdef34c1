#include "statuswindow/support_link.h"

#include "app/language_control.h"
#include "common/registry.h"
#include "common/trace_log.h"
#include "platform/files.h"

#include <functional>
#include <vector>

namespace kelv {
namespace {

constexpr wchar_t kAddressValue[] = L"TSupportURL";
constexpr DWORD kMaxValueBytes = MAX_PATH * sizeof(wchar_t);

// The installer may have been a 32-bit program.
bool OpenInEitherView(CRegistry& key, const CString& path)
{
    return key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) ||
           key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ | KEY_WOW64_32KEY);
}

CString ReadMachineValue(const CString& path, const wchar_t* name)
{
    CRegistry key;
    return OpenInEitherView(key, path) ? key.QueryStringValue(name, {}, kMaxValueBytes) : CString();
}

// The keys of a product of the driver, one for each language, English first. None when it is not installed.
std::vector<CString> LanguageKeys(const CString& driverName, const wchar_t* product)
{
    const CString path = L"software\\NORVO\\" + driverName + L' ' + product;
    CRegistry key;
    if (!OpenInEitherView(key, path))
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

CString FindProblemSolver(const CString& driverName)
{
    return FirstAnswer(LanguageKeys(driverName, L"Ravimo"), [](const CString& key) {
        const CString file = ReadMachineValue(key, L"KeyFile");
        return FileExists(file) ? file : CString();
    });
}

CString FindSupportPage(const PrinterNames& names)
{
    const std::vector<CString> keys = LanguageKeys(names.driverName, L"TS_URL");
    if (keys.empty())
        return {};
    const CMultiLangCtrl language(names);
    const CString localised =
        FirstAnswer(keys, [&](const CString& key) { return language.GetUrl(key, kAddressValue).value_or(CString()); });
    if (!localised.IsEmpty())
        return localised;
    return FirstAnswer(keys, [](const CString& key) { return ReadMachineValue(key, kAddressValue); });
}

} // namespace

SupportLink GetELinkURL(const PrinterNames& names)
{
    const CNestLog log(L"CDetail::GetELinkURL");
    SupportLink link;
    if (const CString keyFile = FindProblemSolver(names.driverName); !keyFile.IsEmpty())
        link = {keyFile, SupportLinkKind::ProblemSolver};
    else if (const CString page = FindSupportPage(names); !page.IsEmpty())
        link = {page, SupportLinkKind::WebAddress};
    log.Write(L"GetELinkURL Support Url : %s\n", link.url);
    return link;
}

bool IsBrowserAvailable()
{
    return CRegistry(HKEY_CLASSES_ROOT, L".HTM").IsOpen();
}

} // namespace kelv
