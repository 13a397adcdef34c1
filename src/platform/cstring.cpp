#include "platform/cstring.h"

#include <algorithm>

namespace kelv {
namespace {

constexpr wchar_t kCaseDistance = L'a' - L'A';

wchar_t ToLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + kCaseDistance) : c;
}

wchar_t ToUpper(wchar_t c)
{
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - kCaseDistance) : c;
}

std::size_t ToSize(int count)
{
    return static_cast<std::size_t>(std::max(count, 0));
}

int ToPosition(std::size_t found)
{
    return found == std::wstring::npos ? -1 : static_cast<int>(found);
}

} // namespace

CString::CString(const wchar_t* text, int length)
{
    if (text)
        m_text.assign(text, ToSize(length));
}

CString::CString(wchar_t character, int count) : m_text(ToSize(count), character) {}

CString CString::FromField(const wchar_t* field, std::size_t capacity)
{
    if (!field)
        return {};
    return std::wstring(field, std::find(field, field + capacity, L'\0'));
}

std::size_t CString::Clamp(int position) const
{
    return std::min(ToSize(position), m_text.size());
}

wchar_t CString::GetAt(int index) const
{
    return index >= 0 && index < GetLength() ? m_text[ToSize(index)] : L'\0';
}

CString CString::Left(int count) const
{
    return m_text.substr(0, Clamp(count));
}

CString CString::Right(int count) const
{
    return m_text.substr(m_text.size() - Clamp(count));
}

CString CString::Mid(int first) const
{
    return m_text.substr(Clamp(first));
}

CString CString::Mid(int first, int count) const
{
    return m_text.substr(Clamp(first), ToSize(count));
}

std::vector<CString> CString::Split(wchar_t separator) const
{
    std::vector<CString> pieces;
    int start = 0;
    for (int end; (end = Find(separator, start)) >= 0; start = end + 1)
        pieces.push_back(Mid(start, end - start));
    pieces.push_back(Mid(start));
    return pieces;
}

int CString::Find(wchar_t character, int start) const
{
    return ToPosition(m_text.find(character, ToSize(start)));
}

int CString::Find(const CString& text, int start) const
{
    return ToPosition(m_text.find(text.m_text, ToSize(start)));
}

int CString::FindOneOf(const CString& characters) const
{
    return ToPosition(m_text.find_first_of(characters.m_text));
}

int CString::ReverseFind(wchar_t character) const
{
    return ToPosition(m_text.rfind(character));
}

int CString::CompareNoCase(const CString& other) const
{
    const auto [mine, theirs] = std::ranges::mismatch(m_text, other.m_text, {}, ToLower, ToLower);
    if (mine == end() || theirs == other.end())
        return GetLength() - other.GetLength();
    return ToLower(*mine) < ToLower(*theirs) ? -1 : 1;
}

bool EqualsNoCase(std::wstring_view a, std::wstring_view b)
{
    return std::ranges::equal(a, b, {}, ToLower, ToLower);
}

int CString::Replace(const CString& from, const CString& to)
{
    if (from.IsEmpty())
        return 0;
    CString result;
    int count = 0;
    int start = 0;
    for (int found; (found = Find(from, start)) >= 0; start = found + from.GetLength(), ++count)
        result += Mid(start, found - start) + to;
    if (count > 0)
        *this = result + Mid(start);
    return count;
}

int CString::Replace(wchar_t from, wchar_t to)
{
    const auto count = std::ranges::count(m_text, from);
    std::ranges::replace(m_text, from, to);
    return static_cast<int>(count);
}

int CString::Remove(wchar_t character)
{
    return static_cast<int>(std::erase(m_text, character));
}

void CString::Insert(int index, const CString& text)
{
    m_text.insert(Clamp(index), text.m_text);
}

void CString::Delete(int index, int count)
{
    m_text.erase(Clamp(index), ToSize(count));
}

CString& CString::MakeUpper()
{
    std::ranges::transform(m_text, m_text.begin(), ToUpper);
    return *this;
}

CString& CString::MakeLower()
{
    std::ranges::transform(m_text, m_text.begin(), ToLower);
    return *this;
}

CString& CString::Trim(const wchar_t* characters)
{
    return TrimRight(characters).TrimLeft(characters);
}

CString& CString::TrimLeft(const wchar_t* characters)
{
    m_text.erase(0, m_text.find_first_not_of(characters));
    return *this;
}

CString& CString::TrimRight(const wchar_t* characters)
{
    const std::size_t last = m_text.find_last_not_of(characters);
    m_text.erase(last == std::wstring::npos ? 0 : last + 1);
    return *this;
}

wchar_t* CString::GetBuffer(int capacity)
{
    m_text.resize(std::max(m_text.size(), ToSize(capacity)));
    return m_text.data();
}

void CString::ReleaseBuffer()
{
    m_text.resize(std::min(m_text.find(L'\0'), m_text.size()));
}

bool CString::CopyTo(wchar_t* buffer, std::size_t capacity) const
{
    if (!buffer || capacity == 0)
        return false;
    buffer[m_text.copy(buffer, capacity - 1)] = L'\0';
    return m_text.size() < capacity;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(wchar_t character)
{
    m_text += character;
    return *this;
}

} // namespace kelv
