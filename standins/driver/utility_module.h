#pragma once

#include "platform/format.h"
#include "standins/state/store.h"

// The driver's utility module, whose guides the status window's help button opens. This one shows nothing: it notes
// what it was asked.
namespace standin::utility {

inline constexpr wchar_t kModule[] = L"K_UTILITY.DLL";

enum class Guide { InkReplacement = 0, MaintenanceTank = 3, PaperJam = 4 };

inline Store State()
{
    return Store(L"Utility");
}

// At first the module says that it has every guide.
inline void SetSupported(Guide guide, bool supported)
{
    State().SetNumber(kelv::FormatText(L"Supports%d", guide), supported);
}

// Such as "WndMethodPaperJamW(printer, driver, port, model)".
inline std::vector<CString> Calls()
{
    return State().Lines(L"Calls");
}

} // namespace standin::utility
