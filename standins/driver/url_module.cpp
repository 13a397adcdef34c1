#include "standins/driver/url_module.h"

#include "platform/format.h"

using kelv::CString;
using standin::url_service::State;

namespace {

int Answer(unsigned kind, const wchar_t* parameter, CString name, const wchar_t* additional, wchar_t** result)
{
    name.Replace(L' ', L'+');
    CString url = kelv::FormatText(L"https://support.norvo.example/go?kind=%u&%s=%s", kind, parameter, name);
    if (additional)
        url += CString(L"&more=") + additional;
    url = State().Text(L"Answer", url);
    if (url.IsEmpty())
        return 0;

    const std::size_t size = url.View().size() + 1;
    *result = static_cast<wchar_t*>(GlobalAlloc(GPTR, size * sizeof(wchar_t)));
    return *result && url.CopyTo(*result, size) ? url.GetLength() : 0;
}

} // namespace

extern "C" {

int WINAPI GN_GetURL2W(unsigned kind, const wchar_t* printerName, const wchar_t* additional, wchar_t** url)
{
    return Answer(kind, L"printer", printerName, additional, url);
}

int WINAPI GN_GetURLW(unsigned kind, const wchar_t* modelName, const wchar_t* additional, wchar_t** url)
{
    return Answer(kind, L"model", modelName, additional, url);
}

void WINAPI GN_freeW(wchar_t* url)
{
    GlobalFree(url);
    State().Add(L"Freed");
}

} // extern "C"
