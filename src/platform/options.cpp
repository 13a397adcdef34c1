#include "platform/options.h"

#include "platform/format.h"

namespace kelv {

OptionText& OptionText::Flag(const wchar_t* name)
{
    m_options.emplace_back(name);
    return *this;
}

OptionText& OptionText::Value(const wchar_t* name, const CString& value)
{
    return value.Find(L'"') >= 0 ? CountedValue(name, value) : Add(CString(name) + L' ', value);
}

OptionText& OptionText::AttachedValue(const wchar_t* name, const CString& value)
{
    return value.Find(L'"') >= 0 ? CountedValue(name, value) : Add(name, value);
}

OptionText& OptionText::CountedValue(const wchar_t* name, const CString& value)
{
    return Add(FormatText(L"%s%d ", CString(name).TrimRight(), value.GetLength()), value);
}

OptionText& OptionText::Add(const CString& head, const CString& value)
{
    if (value.FindOneOf(CString(L"\r\n\0", 3)) >= 0)
        m_isValid = false;
    m_options.push_back(FormatText(L"%s\"%s\"", head, value));
    return *this;
}

CString OptionText::Join(const CString& separator) const
{
    if (!m_isValid)
        return {};
    CString text;
    for (const CString& option : m_options)
        text += text.IsEmpty() ? option : separator + option;
    return text;
}

CString OptionText::Lines() const
{
    const CString text = Join(L"\n");
    return text.IsEmpty() ? text : text + L'\n';
}

} // namespace kelv
