#pragma once

// Texts from the strings file that are used as formats.

#include "platform/format.h"

#include <cstddef>
#include <string_view>

namespace kelv {

// The length of the "%name%" that the text starts with, or 0. Such a placeholder is filled in by its name, never by
// an argument.
std::size_t PlaceholderLength(std::wstring_view text);

// The text with the percent signs of its placeholders doubled, so that formatting gives them back unchanged.
CString EscapePlaceholders(std::wstring_view format);

// Formats a text from a file, whose "%ink%" and the like take no argument and survive for whoever fills them in.
template <typename... Arguments>
CString FormatFileText(const CString& format, const Arguments&... arguments)
{
    return FormatText(EscapePlaceholders(format.View()), arguments...);
}

} // namespace kelv
