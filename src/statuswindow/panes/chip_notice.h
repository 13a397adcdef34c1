// Decides what the ink pane says and offers about the cartridges' chips.
#pragma once

#include "platform/cstring.h"

#include <optional>

namespace kelv {

inline constexpr wchar_t kNonGenuineKey[] = L"IDS_CSIC_NGENUINE";
inline constexpr wchar_t kNonGenuineKey2[] = L"IDS_CSIC_NGENUINE2";

// Whether the RID has two digits, of which this is the first.
bool IsRidOfFamily(const CString& rid, wchar_t family);

// The key of the text about a cartridge of another maker, by the profile's "NonGenuineMessageType"; empty for no text.
// Nothing when the type leaves it to the older rule. `modelKey` is what ErrorInfo.xml has for the RID.
std::optional<CString> ChooseNonGenuineKey(int messageType, const CString& rid, const CString& modelKey);

struct ChipButtonFacts
{
    bool hasStatus = true;
    bool hasLevels = true;
    bool printerReady = true;
    bool wrongPrinter = false;  // Another model answered.
    bool onlyWhenReady = false; // The model's ink display hides the button unless the printer is ready.
    bool notD4 = false;
    bool notD4Channel = false; // The channel through which such a printer tells its chip data is there.
    bool metersSwitchedOff = false;
};

enum class ChipButton {
    Hidden,
    ShownForNow, // Until the pane is next hidden; enabled as it was.
    Enabled,
    Disabled,
    HiddenUntilReady,
};

ChipButton ChooseChipButton(const ChipButtonFacts& facts);

} // namespace kelv
