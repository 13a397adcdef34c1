/*
 * Turns the flag fields of a status reply into one bool for each ink slot or maintenance box. The
 * field's length selects the layout, the bytes are brought into an order where bit i belongs to
 * slot i, and FlagsOfBits spreads the bits over the array. Counts are clamped on the way, so
 * positions beyond the model's count stay false.
 */
#include "status/chip_flags.h"

#include "app/application.h"
#include "app/model_manager.h"
#include "common/trace_log.h"
#include "modeldata/load_depend_xml.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr std::uint32_t kLargestByte = 0xFF;
constexpr std::uint32_t kLargestWord = 0xFFFF;

// A negative count becomes 0, which leaves all flags false; a count above kMaxInkSlots is cut so
// that the loop in FlagsOfBits stays inside the array.
int ClampCount(int count)
{
    return std::clamp(count, 0, static_cast<int>(kMaxInkSlots));
}

ChipFlags FlagsOfBits(std::uint32_t bits, int count, const wchar_t* supply)
{
    const CNestLog log(L"ChipFlags");
    ChipFlags flags{};
    for (int i = 0; i < ClampCount(count); ++i) {
        flags[i] = (bits >> i & 1) != 0;
        log.Write(L"*** Bit %d  %s : %s ***\n", i, supply, flags[i] ? L"ERROR" : L"OK");
    }
    return flags;
}

// Swaps the two lower bytes and ignores the rest of the word: 0x1234 gives 0x3412. The traced
// names tell where a byte ends up, not where it came from.
std::uint32_t SwapAndTrace(const wchar_t* scope, const wchar_t* name, std::uint32_t word)
{
    const CNestLog log(scope);
    const std::uint32_t low = word >> 8 & kLargestByte;
    const std::uint32_t high = word & kLargestByte;
    const std::uint32_t swapped = high << 8 | low;
    log.Write(L"dwLowByte = %#x\n", low);
    log.Write(L"dwHighByte = %#x\n", high);
    log.Write(L"%s = %#x\n", name, swapped);
    return swapped;
}

} // namespace

int ChipSlotCount()
{
    return ClampCount(GetInkNum());
}

ChipFlags InkFlagsOfBits(std::uint32_t bits, int slotCount)
{
    return FlagsOfBits(bits, slotCount, L"ink");
}

ChipFlags CheckLOGOflagErr(FlagField field)
{
    return field.length <= 2 ? CheckLogoFlagErrorOfTwoParameter(field.value, GetInkNum())
                             : CheckLogoFlagErrorOfFourParameter(field.value, GetInkNum());
}

ChipFlags CheckLogoFlagErrorOfTwoParameter(std::uint32_t flagWord, int slotCount)
{
    // The two bytes are merged, so 0x0102 gives 0x03 and marks slots 0 and 1. A value that needs
    // more than two bytes marks nothing.
    return flagWord > kLargestWord ? ChipFlags{} : InkFlagsOfBits((flagWord | flagWord >> 8) & kLargestByte, slotCount);
}

ChipFlags CheckLogoFlagErrorOfFourParameter(std::uint32_t flagWord, int slotCount)
{
    // The upper half holds one kind of flag and the lower half the other, each with its bytes
    // swapped. For 0x01000200 they give 0x0001 and 0x0002, so slots 0 and 1 are marked.
    return InkFlagsOfBits(GetThirdPartyFlagOfFourParam(flagWord) | GetRefillFlagOfFourParam(flagWord), slotCount);
}

std::uint32_t GetThirdPartyFlagOfFourParam(std::uint32_t flagWord)
{
    return SwapAndTrace(L"CsicStatusCheck::GetThirdPartyFlagOfFourParam", L"dwThirdPartyFlag", flagWord >> 16);
}

std::uint32_t GetRefillFlagOfFourParam(std::uint32_t flagWord)
{
    return SwapAndTrace(L"CsicStatusCheck::GetRefillFlagOfFourParam", L"dwRefillFlag", flagWord);
}

std::uint32_t ConvertHighAndLowByte(std::uint32_t flagWord)
{
    return (flagWord & kLargestByte) << 8 | (flagWord >> 8 & kLargestByte);
}

std::optional<std::uint32_t> InvalidCartridgeBits(FlagField field)
{
    // The limit depends on the field's length and is tested before any conversion. A one-byte
    // field is used as it is; a longer one is swapped, so 0x0100 becomes 0x0001 and stands for
    // slot 0.
    if (field.value > (field.length <= 1 ? kLargestByte : kLargestWord))
        return std::nullopt;
    if (field.length <= 1)
        return field.value;

    const CNestLog log(L"CsicStatusCheck::ConvertHighAndLowByte");
    const std::uint32_t bits = ConvertHighAndLowByte(field.value);
    log.Write(L"CsicStatusCheck::ConvertHighAndLowByte() dwChangeInvalidICFlag = %d\n", bits);
    return bits;
}

int MaintenanceBoxCount()
{
    const CLoadDependXml* const xml = GetApp().XmlData();
    // The number of boxes is the one that the model's display group states, not the number of groups: a model has
    // one group however many boxes it has, and counting groups would leave every box but the first unchecked.
    return xml && !xml->commonInfo.m_MTankInfo.empty() ? ClampCount(xml->commonInfo.m_MTankInfo.front().MTankNum) : 0;
}

ChipFlags CheckLOGOflagErrMBox(FlagField field)
{
    // Boxes have a one-byte form only. A longer field or a larger value marks no box.
    if (field.length > 1 || field.value > kLargestByte)
        return {};
    return FlagsOfBits(field.value, MaintenanceBoxCount(), L"MB");
}

} // namespace kelv
