/*
 * Fills a pop-up record from lists of two-character codes and answers questions about its slots.
 * ReBuildOrderInfo stores the content and runs the setters, which spread it over arrays of kSlots
 * elements. The queries then find a slot by its kind and position and read those arrays. Counts
 * from the model are clamped to kSlots, which keeps the indexes within the arrays.
 */
#include "app/model_manager.h"
#include "ordering/order_info.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "status/printer_codes.h"

#include <algorithm>

namespace kelv {
namespace {

int CartridgeCount()
{
    return std::clamp(GetInkNumAlt4(), 0, CInkOrderInfo::kSlots);
}

// Levels have a count of their own, which may differ from CartridgeCount. It limits the remaining
// levels, while codes and numbers follow the cartridges.
int LevelCount()
{
    return std::clamp(GetInkNumAlt5(), 0, CInkOrderInfo::kSlots);
}

bool IsCartridgeSlot(int slot)
{
    return slot >= 0 && slot < CartridgeCount();
}

// The last may be a single character.
std::vector<CString> PairsOf(const CString& text, int most)
{
    std::vector<CString> pairs;
    // Stops at the end of the text or after `most` pairs, so callers can use the result's index
    // directly for an array of that size. "0A1" gives "0A" and "1".
    for (int at = 0; at < text.GetLength() && std::ssize(pairs) < most; at += 2)
        pairs.push_back(text.Mid(at, 2));
    return pairs;
}

// Two hexadecimal digits or a status word. "3C" gives 3 * 16 + 12 = 60.
DWORD LevelOfPair(CString pair)
{
    constexpr int kBase = 16;
    pair.MakeUpper();
    // The words must be tested before the digits: "CI" starts with a valid hexadecimal digit and
    // would otherwise be read as 12 * 16 = 192.
    if (pair == L"NA")
        return ink_level::kMissing;
    if (pair == L"RE" || pair == L"WE")
        return ink_level::kUnreadable;
    if (pair == L"CI")
        return ink_level::kUnrecognised;
    const int high = DigitValue(pair.GetAt(0), kBase);
    // A bad first digit makes the whole level 0, while a bad second one counts as 0: "4X" gives
    // 64.
    return high < 0 ? 0 : high * kBase + std::max(DigitValue(pair.GetAt(1), kBase), 0);
}

CInkOrderInfo::SlotKind KindOf(DWORD notifyCode)
{
    constexpr std::array<DWORD, 3> kFirstKind{1, 8, 12};
    // Every code outside the list is of the second kind, and so is the 0 of a slot that was given
    // no code.
    return std::ranges::count(kFirstKind, notifyCode) ? CInkOrderInfo::SlotKind::First
                                                      : CInkOrderInfo::SlotKind::Second;
}

} // namespace

void CInkOrderInfo::ReBuildOrderInfo(const OrderInfoParam& content)
{
    // Must come first: the later steps take the driver name, the levels and the notify codes from
    // m_content.
    m_content = content;
    GetBorderLine();
    LoadCustomTexts();
    SetInkCode(content.inkCodes);
    SetCartridgeNumbers();
    SetInkRemain();
    SetNotifyCodes();
}

void CInkOrderInfo::LoadCustomTexts()
{
    static constexpr std::array kNames{
        L"Custom_BtnWhereToBuy", L"Custom_BtnRemindMeLater",
        L"Custom_BtnCancel",     L"Custom_MsgMenu",
        L"Custom_Msg20",         L"Custom_Msg10",
        L"Custom_Msg05",         L"Custom_Msg00",
    };
    // Each text lands at the index of its name, so the order of kNames is the order that
    // CustomTexts promises.
    std::ranges::transform(kNames, m_customTexts.begin(), [&](const wchar_t* name) {
        return ReadOrderingText(m_content.printer.driverName, name, 0);
    });
}

void CInkOrderInfo::SetInkCode(const CString& pairs)
{
    // Starts at zero, so slots without a pair get the code 0. PairsOf stops at kSlots, which keeps
    // the transform inside the array.
    std::array<std::uint16_t, kSlots> codes{};
    std::ranges::transform(PairsOf(pairs, kSlots), codes.begin(),
                           [](const CString& pair) { return static_cast<std::uint16_t>(ParseInt(pair)); });
    SetInkCodes(codes);
}

void CInkOrderInfo::SetInkCodes(std::span<const std::uint16_t> codes)
{
    // Copies the smaller of the two counts. Codes beyond the model's cartridges are ignored, and
    // slots beyond the given codes keep their value.
    std::copy_n(codes.begin(), std::min<std::size_t>(codes.size(), CartridgeCount()), m_inkCodes.begin());
}

void CInkOrderInfo::SetInkRemain()
{
    m_remainingCount = 0;
    if (m_content.inkRemain.IsEmpty())
        m_remaining = {};
    for (const CString& pair : PairsOf(m_content.inkRemain, LevelCount())) {
        // The counter is both the write position and, after the loop, the number of levels read.
        m_remaining[m_remainingCount++] = LevelOfPair(pair);
        m_hasRemain = true;
    }
}

void CInkOrderInfo::SetNotifyCodes()
{
    int slot = 0;
    // The position of a pair in the list is its slot. Pairs beyond the cartridge count are
    // ignored.
    for (const CString& pair : PairsOf(m_content.notifyCodes, CartridgeCount()))
        m_slots[slot++].notifyCode = ParseInt(pair);
}

void CInkOrderInfo::SetCartridgeNumbers()
{
    // No table of the model has default numbers for this kind of pop-up, so the slots stay without any.
    const CartridgeNumbers defaults;
    for (int slot = 0; slot < CartridgeCount(); ++slot) {
        // With an empty first default the call for slot 0 already gives nothing, and the loop ends
        // there.
        const auto numbers = GetCartridgeNumber(slot, defaults);
        if (!numbers)
            return;
        m_slots[slot].numbers = *numbers;
    }
}

std::optional<CartridgeNumbers> CInkOrderInfo::GetCartridgeNumber(int slot, const CartridgeNumbers& defaults) const
{
    constexpr int kSlotsWithOneNumber = 2;
    if (slot < 0 || defaults.first.IsEmpty())
        return std::nullopt;
    const auto read = [&](const wchar_t* prefix) {
        // The names count slots from 1: slot 1 reads "002", slot 2 reads "013" and "113". Slots
        // from kTrackedSlots on read nothing and so fall back to the defaults.
        return slot < kTrackedSlots ? ReadModelKeyString(FormatText(L"%s%d", prefix, slot + 1)) : CString();
    };
    if (slot < kSlotsWithOneNumber) {
        const CString own = read(L"00");
        return CartridgeNumbers{.first = own.IsEmpty() ? defaults.first : own};
    }
    const CString own = read(L"01");
    // The driver's numbers are taken as a pair. Once it has a first number, its second one is used
    // even if empty, and the default second is not mixed in.
    return own.IsEmpty() ? defaults : CartridgeNumbers{own, read(L"11")};
}

CString CInkOrderInfo::ReadModelKeyString(const CString& name) const
{
    constexpr DWORD kLongestBytes = 260;
    return ReadOrderingText(m_content.printer.driverName, name, kLongestBytes);
}

DWORD CInkOrderInfo::GetNotifyCode(int slot) const
{
    return IsCartridgeSlot(slot) ? m_slots[slot].notifyCode : kNoNotifyCode;
}

std::optional<int> CInkOrderInfo::FindSlotByKind(SlotKind kind, int position) const
{
    for (int slot = 0; slot < CartridgeCount(); ++slot) {
        // The position counts down only on slots of the wanted kind, because && skips the
        // decrement for the others. With the notify codes 1, 5 and 8, position 1 of First is slot
        // 2, and position 0 of Second is slot 1. A negative position finds nothing.
        if ((kind == SlotKind::Any || KindOf(m_slots[slot].notifyCode) == kind) && position-- == 0)
            return slot;
    }
    return std::nullopt;
}

// Empty both when there is no such slot and when the slot has no number.
CString CInkOrderInfo::GetCartridgeText(SlotKind kind, int position, Number which) const
{
    const auto slot = FindSlotByKind(kind, position);
    if (!slot)
        return {};
    const CartridgeNumbers& numbers = m_slots[*slot].numbers;
    return which == Number::First ? numbers.first : numbers.second;
}

std::optional<DWORD> CInkOrderInfo::GetInkQuantity(int position, SlotKind kind) const
{
    // Without a kind the position is itself the index of a level and is checked against
    // LevelCount. With a kind it counts matching cartridge slots, and the level at the found slot
    // is returned.
    if (kind == SlotKind::Any)
        return position >= 0 && position < LevelCount() ? std::optional(m_remaining[position]) : std::nullopt;
    const auto slot = FindSlotByKind(kind, position);
    return slot ? std::optional(m_remaining[*slot]) : std::nullopt;
}

} // namespace kelv
