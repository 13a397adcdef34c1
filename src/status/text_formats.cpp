/*
 * Finds named placeholders such as "%ink%" in a format and doubles their percent signs, leaving
 * other format specifiers as they are.
 */
#include "status/text_formats.h"

namespace kelv {

std::size_t PlaceholderLength(std::wstring_view text)
{
    constexpr std::wstring_view kLetters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr std::size_t kShortestName = 3;
    if (!text.starts_with(L'%'))
        return 0;
    const std::size_t end = text.find_first_not_of(kLetters, 1);
    // The closing sign's index must exceed 3, so names have at least three letters: "%ink%" gives
    // 5, "%ab%" gives 0.
    return end != text.npos && end > kShortestName && text[end] == L'%' ? end + 1 : 0;
}

CString EscapePlaceholders(std::wstring_view format)
{
    CString text;
    while (!format.empty()) {
        std::size_t used = 1;
        if (const std::size_t length = PlaceholderLength(format)) {
            used = length;
            text += L'%';
            text += CString(format.substr(0, length));
            text += L'%';
        } else if (format.starts_with(L"%%")) {
            // Taken as a pair, lest the second sign be read as a placeholder's start.
            used = 2;
            text += L"%%";
        } else {
            text += format.front();
        }
        format.remove_prefix(used);
    }
    return text;
}

} // namespace kelv
