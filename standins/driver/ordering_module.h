// The driver's online-ordering module. This one shows nothing: it notes what it was told, and answers for the user.
#pragma once

#include "standins/driver/web_links.h"
#include "standins/state/store.h"

namespace standin::ordering {

inline constexpr wchar_t kModule[] = L"K_ORDERING.DLL";
inline constexpr wchar_t kOrderProgram[] = L"K_ORDER.EXE";
// A build that has only the first generation's ink pop-up, for InstallFile.
inline constexpr wchar_t kOldBuild[] = L"ordering_module_old.dll";

// Answers of the ink pop-up. At first every entry point answers 0.
inline constexpr int kRemindMeLater = 17553;
inline constexpr int kAlreadyPurchased = 17554;

inline Store State()
{
    return Store(L"Ordering");
}

// Adds online ordering to a package, with its pop-ups switched on. The order program is a copy of the monitor program,
// which goes on to call the library, unless another build is named.
inline void Install(const DriverPackage& driver, const std::wstring& programBuild = L"monitor_program.exe")
{
    driver.InstallFile(programBuild, kOrderProgram);
    driver.InstallFile(L"ordering_module.dll", kModule);
    driver.SetDriverSetting(L"SMRT_TREMAX", driver.PathOf(kModule));
    driver.SetDriverSetting(L"DepExe", driver.PathOf(kOrderProgram));
    driver.SetImageValue(driver.driverKey + L"\\InkOrder", L"InkTankType", L"1");
    SetOrderingLink(driver, L"INK_OrderURL", L"https://shop.norvo.example/ink");
    SetOrderingLink(driver, L"INK_PadURL", L"https://shop.norvo.example/pad");
    const DWORD on = 1;
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, OrderingKeyOf(driver), L"EnablePopup", REG_DWORD, &on, sizeof on);
}

inline void SetAnswer(int answer)
{
    State().SetNumber(L"Answer", answer);
}

inline void SetInvitationLevel(int level)
{
    State().SetNumber(L"Invitation", level);
}

// While this is on, a pop-up stays open and holds its mutex.
inline void KeepOpen(bool keep)
{
    State().SetNumber(L"KeepOpen", keep);
}

// Oldest first, each as lines: the entry point with its plain arguments, then for an ink pop-up one line for each
// entry.
inline std::vector<CString> Calls()
{
    return State().Lines(L"Calls");
}

// The image module, the resource module and the strings file of the last pop-up, with "|" between them.
inline CString LastPaths()
{
    return State().Text(L"Paths");
}

} // namespace standin::ordering
