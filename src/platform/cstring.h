#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelv {

// The library's wide string. No position or count is ever out of range: each is clamped to the text. A null pointer is
// the empty text, and "no case" means the ASCII letters, as in the C locale.
class CString
{
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    CString(const wchar_t* text, int length);
    CString(std::wstring text) : m_text(std::move(text)) {}
    CString(std::wstring_view text) : m_text(text) {}
    CString(wchar_t character, int count);

    // The text in a fixed-size field, which need not be terminated.
    static CString FromField(const wchar_t* field, std::size_t capacity);

    const wchar_t* GetString() const { return m_text.c_str(); }
    std::wstring_view View() const { return m_text; }
    operator const wchar_t*() const { return m_text.c_str(); }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    // 0 outside the text.
    wchar_t GetAt(int index) const;
    auto begin() const { return m_text.begin(); }
    auto end() const { return m_text.end(); }

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    // The pieces between the separators, empty ones included.
    std::vector<CString> Split(wchar_t separator) const;

    // Each gives a position, or -1.
    int Find(wchar_t character, int start = 0) const;
    int Find(const CString& text, int start = 0) const;
    int FindOneOf(const CString& characters) const;
    int ReverseFind(wchar_t character) const;

    bool Contains(const CString& text) const { return Find(text) >= 0; }
    bool StartsWith(const CString& text) const { return m_text.starts_with(text.m_text); }
    bool EndsWith(const CString& text) const { return m_text.ends_with(text.m_text); }
    int Compare(const CString& other) const { return m_text.compare(other.m_text); }
    int CompareNoCase(const CString& other) const;
    bool EqualsNoCase(const CString& other) const { return CompareNoCase(other) == 0; }

    // Each gives the number of changes. Text that was put in is not searched again.
    int Replace(const CString& from, const CString& to);
    int Replace(wchar_t from, wchar_t to);
    int Remove(wchar_t character);

    void Insert(int index, const CString& text);
    void Delete(int index, int count = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim(const wchar_t* characters = kBlanks);
    CString& TrimLeft(const wchar_t* characters = kBlanks);
    CString& TrimRight(const wchar_t* characters = kBlanks);

    // Room for a system call to write `capacity` characters and a terminator; ReleaseBuffer cuts at the terminator.
    wchar_t* GetBuffer(int capacity);
    void ReleaseBuffer();

    // Copies as much as fits, always terminated. False when the text was cut.
    bool CopyTo(wchar_t* buffer, std::size_t capacity) const;
    template <std::size_t Capacity>
    bool CopyTo(wchar_t (&buffer)[Capacity]) const
    {
        return CopyTo(buffer, Capacity);
    }

    CString& operator+=(const CString& text);
    CString& operator+=(wchar_t character);

    // The pointer forms keep the compiler from comparing addresses.
    friend bool operator==(const CString&, const CString&) = default;
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_text <=> b.m_text; }
    friend CString operator+(CString a, const CString& b) { return std::move(a += b); }
    friend CString operator+(CString a, std::same_as<wchar_t> auto b) { return std::move(a += b); }

private:
    static constexpr const wchar_t* kBlanks = L" \t\r\n\v\f";

    std::size_t Clamp(int position) const;

    std::wstring m_text;
};

// The same text but for the case of ASCII letters, as CString::EqualsNoCase compares, without making a CString.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

} // namespace kelv
