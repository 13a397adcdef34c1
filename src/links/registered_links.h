#pragma once

// The links that a driver's installation has registered for the machine.

#include "platform/cstring.h"

namespace kelv {

class CRegistry;
struct PrinterNames;

// Values of the ordering key.
inline constexpr wchar_t kOrderLinkValue[] = L"INK_OrderURL";
inline constexpr wchar_t kSmartLinkValue[] = L"INK_SmartURL";
inline constexpr wchar_t kPadLinkValue[] = L"INK_PadURL";
inline constexpr wchar_t kMailLinkValue[] = L"INK_MailURL";
inline constexpr wchar_t kIntroLinkValue[] = L"INK_IntroURL";

// Whether the driver has registered the link. For the first, a key among the redirected ones is enough.
[[nodiscard]] bool GetInkOrderURL(const CString& driverName);
[[nodiscard]] bool GetInkSmartURL(const CString& driverName);
[[nodiscard]] bool GetInkPadURL(const CString& driverName);

// A value of the ordering key, from the redirected keys if the registry lacks the key. Empty when there is none, or
// when it has more than 129 characters.
[[nodiscard]] CString GetNewInkOrderURL(const wchar_t* valueName, const CString& driverName);
// The link that introduces ordering, likewise, which may have 259.
[[nodiscard]] CString GetSmrtTremaxIntroURL(const CString& driverName);

// The driver's own caption for the button that leads to the shops; mostly empty.
[[nodiscard]] CString GetCustomBtnWhereToBuy(const CString& driverName);

// The file that starts the driver's problem solver; empty when it is not installed.
[[nodiscard]] CString FindProblemSolver(const CString& driverName);
// The support link, as the language module or else the registry has it; empty when there is none.
[[nodiscard]] CString FindSupportLink(const PrinterNames& names);

// Opens a key for reading, whether a 64-bit or a 32-bit installer wrote it.
bool OpenMachineKeyInEitherView(CRegistry& key, const CString& path);

} // namespace kelv
