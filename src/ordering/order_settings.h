// What ink ordering finds in the driver's settings, and what it keeps in a printer's target key.
#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <array>

namespace kelv {

class CRegistry;

// The model's four thresholds in percent, highest first. The modes are named after these defaults.
using BorderLines = std::array<DWORD, 4>;
inline constexpr BorderLines kDefaultBorderLines{20, 10, 5, 0};
inline constexpr std::array<const wchar_t*, 4> kAutomaticModes{L"AUTO20", L"AUTO10", L"AUTO05", L"AUTO00"};
inline constexpr wchar_t kMenuMode[] = L"MENU";
inline constexpr wchar_t kInvitationMode[] = L"INVITE";

// Later slots have no stored levels.
inline constexpr int kTrackedSlots = 9;
inline constexpr DWORD kNoOrderLevel = 0xFFFFFFFF;

inline constexpr wchar_t kAlreadyPurchasedValue[] = L"SO_AlreadyPurchased";
inline constexpr wchar_t kInkReplacedValue[] = L"SO_INKREPLACED";
inline constexpr wchar_t kEnablePopupValue[] = L"IoEnablePopup";

// Slots count from 0 here, and from 1 in the names.
[[nodiscard]] CString OrderLevelValue(int slot);
[[nodiscard]] CString LastLevelValue(int slot);

// None of these makes a key, and an empty path is a key that does not exist.
bool OpenOrderState(CRegistry& key, const CString& targetKey, REGSAM access);
// 0 without the key.
[[nodiscard]] DWORD ReadOrderValue(const CString& targetKey, const wchar_t* name, DWORD whenMissing = 0);
void WriteOrderValue(const CString& targetKey, const wchar_t* name, DWORD value);
bool WriteOrderLevels(const CString& targetKey, int slotCount, DWORD level);

// A text of the driver's ordering key, from the redirected keys if the registry lacks the key. 0 is no limit.
[[nodiscard]] CString ReadOrderingText(const CString& driverName, const wchar_t* name, DWORD byteLimit);
// Changes nothing unless the driver states thresholds. Its last number also serves for those that it leaves out.
void ReadBorderLines(const CString& driverName, BorderLines& lines, DWORD byteLimit);
// The user's choice for the process's printer, or else the driver's.
[[nodiscard]] bool AreOrderPopupsEnabled(const CString& driverName);

// The maintenance boxes that are ordered like inks. They take the slots after the inks.
[[nodiscard]] int OrderedBoxCount();

// The program that shows the pop-ups, for the process's printer. It is a host of this library.
[[nodiscard]] CString FindOrderProgram();

} // namespace kelv
