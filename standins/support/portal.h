#pragma once

// The maker's customer portal with its support-content module. The portal program only notes its runs, so a test holds
// kWorkingMutex in its place.

#include "standins/state/store.h"

namespace standin::portal {

inline constexpr wchar_t kProgram[] = L"mnp.exe";
inline constexpr wchar_t kWorkingMutex[] = L"Global\\MyNorvo Support Working";

// Into one of the two folders that it can have, and registered for the driver. Gives the folder.
CString Install(const CString& driverName, const wchar_t* folderName = L"MyNorvo Portal");

// The module has content only for what was added here.
void AddContent(const CString& driverName, unsigned status, unsigned error, unsigned warning);
bool HasContent(const CString& driverName, unsigned status, unsigned error, unsigned warning);

} // namespace standin::portal
