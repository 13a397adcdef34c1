/*
 * Passes conversions on to the platform's encoding helpers and finds right-to-left text by asking
 * the system for character types.
 */
#include "common/text_conversion.h"

#include "platform/encoding.h"

#include <algorithm>
#include <vector>

namespace kelv {

std::string WideToMultiByte(std::wstring_view text)
{
    return ToNarrow(text);
}

CString MultiByteToWide(std::string_view text)
{
    return ToWide(text);
}

bool ContainsRightToLeftText(const CString& text)
{
    // One type word per UTF-16 unit; an empty text gives false before the system is asked.
    std::vector<WORD> types(text.GetLength());
    return !types.empty() && GetStringTypeExW(LOCALE_SYSTEM_DEFAULT, CT_CTYPE2, text, text.GetLength(), types.data()) &&
           std::ranges::find(types, C2_RIGHTTOLEFT) != types.end();
}

} // namespace kelv
