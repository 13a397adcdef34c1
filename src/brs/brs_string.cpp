#include "brs/brs_string.h"

#include "app/texts.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <algorithm>
#include <climits>

namespace kelv {
namespace {

CString ResourceText(HINSTANCE module, UINT id)
{
    return module ? LoadResModuleString(id, module) : CString();
}

CString FormatWithin(int longest, const wchar_t* format, int number)
{
    const CString text = FormatText(format, number);
    return text.GetLength() <= longest ? text : CString();
}

} // namespace

CString CBRSString::BytesToHex(ByteSpan bytes)
{
    CString digits;
    for (const std::uint8_t byte : bytes)
        digits += FormatText(L"%02X", byte);
    return digits;
}

int CBRSString::GetResourceStringSize(HINSTANCE module, UINT id)
{
    const CString text = ResourceText(module, id);
    return text.IsEmpty() ? 0 : (text.GetLength() + 1) * static_cast<int>(sizeof(wchar_t));
}

int CBRSString::LoadString(UINT id)
{
    Assign(ResourceText(m_resources, id));
    return GetLength();
}

CString CBRSString::FormatNumberList(int count, UINT andId, UINT throughId, bool isZeroBased) const
{
    constexpr int kLongestList = 15;
    // Room for the text and its terminating zero, beyond the format's own length.
    constexpr int kRoomForNumber = 4;
    constexpr int kRoomForList = 16;
    const auto fitting = [room = GetLength()](const CString& text, int extra) {
        return text.GetLength() < room + extra ? text : CString();
    };
    if (!Contains(L"%s"))
        return Contains(L"%d") ? fitting(FormatText(GetString(), count), kRoomForNumber) : CString(View());
    if (count < 1 || count > kLongestList)
        return {};

    const bool isRange = count > 2;
    CString word = ResourceText(m_resources, isRange ? throughId : andId);
    if (word.IsEmpty())
        word = isRange ? L"through" : L"and";
    const int first = isRange && isZeroBased ? 0 : 1;
    CString list = FormatHashNumber(first);
    if (count > 1)
        list += FormatText(L" %s #%d", word, first + count - 1);
    return fitting(FormatText(GetString(), list), kRoomForList);
}

int CBRSString::CompareN(const CString& other, int count) const
{
    return IsEmpty() || count <= 0 ? -1 : Left(count).Compare(other.Left(count));
}

int CBRSString::CompareNoCaseN(const CString& other, int count) const
{
    return IsEmpty() || count <= 0 ? -1 : Left(count).CompareNoCase(other.Left(count));
}

void CBRSString::CutAtSpace()
{
    if (const int space = FindOneOf(L" \t\r\n\v\f"); space > 0)
        Assign(Left(space));
}

void CBRSString::StripComment()
{
    TrimLeft();
    CutAtSpace();
    if (const int comment = Find(L'#'); comment >= 0)
        Assign(Left(comment));
}

void CBRSString::SetUnderscoreAt(int index)
{
    if (index >= 0 && index < GetLength())
        Assign(Left(index) + L'_' + Mid(index + 1));
}

bool CBRSString::ToShortPath()
{
    const CString path =
        ReadSizedText([this](wchar_t* buffer, DWORD size) { return GetShortPathNameW(GetString(), buffer, size); });
    if (!path.IsEmpty())
        Assign(path);
    return !path.IsEmpty();
}

int CBRSString::ToInt() const
{
    const int number = ParseInt(*this);
    return IsEmpty() || number == INT_MAX || number == INT_MIN ? -1 : number;
}

bool CBRSString::IsHexBytes(int count) const
{
    const CString digits = Left(count > 0 ? count : GetLength());
    return !IsEmpty() && std::ranges::all_of(digits, [](wchar_t digit) { return DigitValue(digit, 16) >= 0; });
}

CString FormatSpacedNumber(int number)
{
    return FormatWithin(6, L"  %d ", number);
}

CString FormatHashNumber(int number)
{
    return FormatWithin(3, L"#%d", number);
}

} // namespace kelv
