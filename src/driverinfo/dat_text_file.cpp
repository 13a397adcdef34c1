#include "driverinfo/dat_text_file.h"

#include <algorithm>
#include <cwctype>

namespace kelv {
namespace {

constexpr auto npos = std::wstring_view::npos;
constexpr wchar_t kQuote = L'"';

bool IsEnclosed(std::wstring_view text, wchar_t first, wchar_t last)
{
    return text.starts_with(first) && text.ends_with(last);
}

// Removes the first field, and its comma, from the list.
std::wstring_view TakeField(std::wstring_view& list)
{
    const size_t searchFrom = list.starts_with(kQuote) ? list.find(kQuote, 1) : 0;
    if (searchFrom == npos) {
        list.remove_prefix(1);
        return {};
    }
    const std::wstring_view field = list.substr(0, list.find(L',', searchFrom));
    list.remove_prefix(std::min(field.size() + 1, list.size()));
    return field;
}

} // namespace

bool CDatTextFile::Load(ByteSpan contents)
{
    Free();
    m_bytes = AsText(contents);
    return !m_bytes.empty();
}

void CDatTextFile::Free()
{
    *this = {};
}

CString CDatTextFile::ReadLine()
{
    std::wstring line;
    while (m_position < m_bytes.size() && !line.ends_with(L'\n')) {
        char next = m_bytes[m_position++];
        if (next == ';') {
            constexpr char kCommentEnds[] = {'\n', '\0'};
            const size_t end = m_bytes.find_first_of(kCommentEnds, m_position, std::size(kCommentEnds));
            m_position = end == npos ? m_bytes.size() : end + 1;
            next = '\n';
        }
        line += static_cast<wchar_t>(static_cast<signed char>(next));
    }
    return CString(line);
}

std::optional<CString> CDatTextFile::NextLine()
{
    while (m_position < m_bytes.size()) {
        if (CString line = Trimmed(ReadLine()); !line.IsEmpty())
            return line;
    }
    return std::nullopt;
}

bool CDatTextFile::FindSection(const CString& name)
{
    m_position = 0;
    if (name.IsEmpty())
        return false;
    const CString header = L"[" + name + L"]";
    while (const auto line = NextLine()) {
        if (line->EqualsNoCase(header))
            return true;
    }
    return false;
}

std::optional<CString> CDatTextFile::GetKeyValue(const CString& key)
{
    if (key.IsEmpty())
        return std::nullopt;
    while (const auto line = NextLine()) {
        if (IsEnclosed(line->View(), L'[', L']'))
            break;
        if (const auto entry = SplitKeyValue(*line); entry && entry->first.EqualsNoCase(key))
            return entry->second;
    }
    return std::nullopt;
}

std::optional<std::pair<CString, CString>> CDatTextFile::SplitKeyValue(const CString& line)
{
    const int equals = line.Find(L'=');
    if (equals < 0)
        return std::nullopt;
    std::pair entry(Trimmed(line.Left(equals)), Trimmed(line.Mid(equals + 1)));
    if (entry.first.IsEmpty() || entry.second.IsEmpty())
        return std::nullopt;
    return entry;
}

CString CDatTextFile::GetField(const CString& text, int index)
{
    std::wstring_view list = text.View();
    for (; index > 0 && !list.empty(); --index)
        TakeField(list);
    CString field(TakeField(list));
    field.Replace(L"\"\"", L"\"");
    return field;
}

CString CDatTextFile::Unquote(const CString& text)
{
    if (text.GetLength() < 2 || !IsEnclosed(text.View(), kQuote, kQuote))
        return {};
    return text.Mid(1, text.GetLength() - 2);
}

CString CDatTextFile::Trimmed(const CString& text)
{
    return CString(text).Trim();
}

CDatTextFile::ValueType CDatTextFile::ClassifyValue(const CString& data)
{
    CString upper = Trimmed(data);
    upper.MakeUpper();
    const bool hasMacro = upper.Contains(kDriverDirectoryMacro) || upper.Contains(kSystemDirectoryMacro);
    return hasMacro || IsEnclosed(upper.View(), kQuote, kQuote) ? ValueType::String : ValueType::Number;
}

bool CDatTextFile::ContainsAlnum(const CString& text)
{
    return std::ranges::any_of(text.View(), [](wchar_t c) { return std::iswalnum(c) != 0; });
}

} // namespace kelv
