#pragma once

#include "platform/byte_reader.h"
#include "platform/cstring.h"

#include <optional>
#include <string>
#include <utility>

namespace kelv {

// Reads the driver's model data file line by line, for the section in which keys repeat. The text is ASCII, and a
// semicolon starts a comment even inside quotes.
class CDatTextFile
{
public:
    enum class ValueType { String = 1, Number = 4 }; // REG_SZ, REG_DWORD

    // False for an empty file.
    bool Load(ByteSpan contents);
    void Free();

    // The next line as it stands, with its line feed and without its comment. Empty at the end of the file.
    CString ReadLine();
    // The next line that is not blank, trimmed.
    std::optional<CString> NextLine();

    // Moves to just after the section's header.
    bool FindSection(const CString& name);
    // The value of the next line of that key before the next section.
    std::optional<CString> GetKeyValue(const CString& key);

    // The trimmed name and value of "name=value", when neither is empty.
    static std::optional<std::pair<CString, CString>> SplitKeyValue(const CString& line);
    // A field of a comma-separated list, with its quotes and blanks. Doubled quotes become single ones.
    static CString GetField(const CString& text, int index);
    // Empty for a text that is not in quotes.
    static CString Unquote(const CString& text);
    static CString Trimmed(const CString& text);
    static ValueType ClassifyValue(const CString& data);
    static bool ContainsAlnum(const CString& text);

private:
    std::string m_bytes;
    size_t m_position = 0;
};

// The macros that a string value may use.
inline constexpr wchar_t kDriverDirectoryMacro[] = L"DRIVERDIR";
inline constexpr wchar_t kSystemDirectoryMacro[] = L"SYSTEMDIR";

} // namespace kelv
