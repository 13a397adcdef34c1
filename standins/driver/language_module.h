#pragma once

#include "app/language_module_interface.h"
#include "standins/state/store.h"

// Steers the driver's language module. It finds a file as a key of the driver information file, and an ink code in
// that file's section "InkCodes".
namespace standin::language {

inline constexpr wchar_t kModule[] = L"K_LANG.DLL";

inline Store State()
{
    return Store(L"language");
}

// From now on a section "<section>:<language>" of the information file comes before the plain one.
inline void SetLanguage(const CString& language)
{
    State().SetText(L"Language", language);
}

// What the module calls its language; at first 0. It chooses no files.
inline void SetLanguageId(LANGID language)
{
    State().SetNumber(L"LanguageId", language);
}

// At first "03" and "A". With an empty text, the module fails the question.
inline void SetRid(const CString& rid)
{
    State().SetText(L"RID", rid);
}

inline void SetRegion(const CString& region)
{
    State().SetText(L"Region", region);
}

// At first the module knows no address.
inline void SetUrl(const CString& keyPath, const CString& valueName, const CString& url)
{
    State().Child(keyPath).SetText(valueName, url);
}

inline const wchar_t* RefusalOf(kelv::lmw::Mode mode)
{
    return mode == kelv::lmw::Mode::Printer ? L"RefusesPrinterMode" : L"RefusesDriverMode";
}

inline void RefuseMode(kelv::lmw::Mode mode)
{
    State().SetNumber(RefusalOf(mode), 1);
}

// Makes every question end in an access violation.
inline void CrashOnQuestions()
{
    State().SetNumber(L"Crashes", 1);
}

inline int OpenSessions()
{
    return State().Number(L"Sessions");
}

} // namespace standin::language
