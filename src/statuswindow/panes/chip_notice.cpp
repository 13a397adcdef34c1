/*
 * Chooses the text about a cartridge of another maker and the state of the chip button, purely
 * from the arguments. In both functions the order of the tests sets the priority.
 */
#include "statuswindow/panes/chip_notice.h"

namespace kelv {
namespace {

enum NonGenuineMessageType { kByRid = 1, kFromModel = 3, kAlways = 4, kByRid2 = 5, kByRidOrAlways = 6 };

} // namespace

bool IsRidOfFamily(const CString& rid, wchar_t family)
{
    return rid.GetLength() == 2 && rid.GetAt(0) == family;
}

std::optional<CString> ChooseNonGenuineKey(int messageType, const CString& rid, const CString& modelKey)
{
    switch (messageType) {
    case kByRid:
    case kByRid2:
    case kByRidOrAlways:
        if (rid.IsEmpty())
            return std::nullopt;
        // RID "12" gives the second key and "35" the first. "22" gives no text, except for
        // kByRidOrAlways, where it gives the first key.
        if (IsRidOfFamily(rid, L'1'))
            return kNonGenuineKey2;
        return messageType == kByRidOrAlways || IsRidOfFamily(rid, L'3') ? kNonGenuineKey : L"";
    case kAlways:
        return kNonGenuineKey;
    case kFromModel:
        // The model's own key wins; only RID "22" has a substitute.
        return modelKey.IsEmpty() && rid == L"22" ? CString(kNonGenuineKey) : modelKey;
    default:
        return std::nullopt;
    }
}

ChipButton ChooseChipButton(const ChipButtonFacts& facts)
{
    if (facts.notD4) {
        if (!facts.hasStatus || (facts.hasLevels && facts.metersSwitchedOff))
            return ChipButton::Hidden;
        // With this channel the answer is final, so wrongPrinter no longer counts.
        if (facts.notD4Channel)
            return facts.printerReady ? ChipButton::ShownForNow : ChipButton::Hidden;
    }
    if (facts.wrongPrinter)
        return ChipButton::Disabled;
    const bool waits = facts.hasLevels && facts.onlyWhenReady && !facts.printerReady;
    return waits ? ChipButton::HiddenUntilReady : ChipButton::Enabled;
}

} // namespace kelv
