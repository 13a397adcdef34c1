#pragma once

#include "platform/byte_reader.h"
#include "platform/format.h"

#include <windows.h>

namespace kelv {

// A CString with the further operations that the BRS code has for its texts.
class CBRSString : public CString
{
public:
    // Resource strings come from `resources`; without a module there are none.
    CBRSString(CString text = {}, HINSTANCE resources = nullptr) : CString(std::move(text)), m_resources(resources) {}

    // Upper case, two digits a byte.
    static CString BytesToHex(ByteSpan bytes);
    // In bytes, with the terminator; 0 when there is no such string.
    static int GetResourceStringSize(HINSTANCE module, UINT id);

    // Replaces the text, and gives its length.
    int LoadString(UINT id);

    template <typename... Arguments>
    void FormatResource(UINT id, const Arguments&... arguments)
    {
        LoadString(id);
        Assign(FormatText(GetString(), arguments...));
    }

    // Takes the text for a format, and fills its "%s" with "#1", "#1 and #2" or "#1 through #5", or else its "%d" with
    // the count. Empty for a list of none or of more than 15, and for a text of 16 or more characters beyond the
    // format's own length (4 or more for a count).
    CString FormatNumberList(int count, UINT andId, UINT throughId, bool isZeroBased) const;

    // Both compare the first `count` characters; -1 when that, or this text, is nothing.
    int CompareN(const CString& other, int count) const;
    int CompareNoCaseN(const CString& other, int count) const;

    // A text that starts with white space stays as it is.
    void CutAtSpace();
    // Keeps the first word, up to any "#".
    void StripComment();
    void SetUnderscoreAt(int index);
    bool ToShortPath();

    // -1 for no text, and for a number at or beyond the limits of 32 bits.
    int ToInt() const;
    // Whether there is a text, and its first `count` characters (0: all) are hexadecimal digits.
    bool IsHexBytes(int count = 0) const;

private:
    void Assign(CString text) { CString::operator=(std::move(text)); }

    HINSTANCE m_resources;
};

// "  7 " and "#7"; empty for a number of more than three, or two, characters.
CString FormatSpacedNumber(int number);
CString FormatHashNumber(int number);

} // namespace kelv
