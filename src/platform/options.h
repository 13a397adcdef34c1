#pragma once

#include "platform/cstring.h"

namespace kelv {

// Options for the monitor family's programs, in their own language: /NAME, /NAME "value", or /NAME7 "a "b" c" with the
// value's length after the name. Whatever a value holds, it stays one value: one with a quote is written with its
// length, and one with a line end, which the language cannot carry, spoils the whole text.
class OptionText
{
public:
    // Names are the library's own literals, such as L"/P". Blanks around a name are written as given.
    OptionText& Flag(const wchar_t* name);
    OptionText& Value(const wchar_t* name, const CString& value);
    // /NAME"value", without the blank.
    OptionText& AttachedValue(const wchar_t* name, const CString& value);
    OptionText& CountedValue(const wchar_t* name, const CString& value);

    bool IsValid() const { return m_isValid; }
    // The options with `separator` between them; empty when the text is not valid.
    CString Join(const CString& separator) const;
    // As an option file holds them: each followed by LF.
    CString Lines() const;

private:
    OptionText& Add(const CString& head, const CString& value);

    std::vector<CString> m_options;
    bool m_isValid = true;
};

} // namespace kelv
