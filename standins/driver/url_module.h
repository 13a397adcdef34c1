#pragma once

#include "standins/state/store.h"

// Steers the driver's URL-service module. Its addresses show what it was asked:
// https://support.norvo.example/go?kind=3&printer=Norvo+Jet+400&more=<additional text>
namespace standin::url_service {

inline constexpr wchar_t kModule[] = L"K_GOURL.DLL";
// Built but not installed: an older module, which takes the model's name ("&model=") and has no GN_freeW.
inline constexpr wchar_t kOldModule[] = L"url_module_old.dll";

inline Store State()
{
    return Store(L"url_service");
}

// Replaces every address; with an empty text the module has none.
inline void SetAnswer(const CString& url)
{
    State().SetText(L"Answer", url);
}

// How many addresses have come back through GN_freeW.
inline int Freed()
{
    return State().Number(L"Freed");
}

} // namespace standin::url_service
