#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <optional>

// The texts that users see. They come from the strings file of the user's
// language, by key, and a few from the resource module, by number.
namespace kelv {

// Reads the texts of one strings file, whose section "UT" has lines such as:
// "IDS_TITLE" = "Say ""hello""\n";
class CIniString
{
public:
    explicit CIniString(const CString& file) : m_file(file) {}

    // Nothing when the key is missing, or its line is malformed or too long.
    [[nodiscard]] std::optional<CString> Get(const CString& key) const;

private:
    CString m_file;
};

// Chooses the strings file for the whole process.
void SetStringsFilePath(const CString& path);

// Empty when the key has no text.
[[nodiscard]] CString GetLocalizedString(const CString& key);

// A key without a text empties the control; a control that the dialog lacks is
// skipped.
void SetDlgItemLocalizedText(HWND dialog, const CString& key, int controlId);

// A numbered string of the current resource module, or of `module`; empty when
// there is none or it is 511 characters or longer.
[[nodiscard]] CString LoadResModuleString(UINT id, HINSTANCE module = nullptr);
// The same read into room for `room` characters, the terminator included: a longer string is cut to fit.
[[nodiscard]] CString LoadResModuleStringCut(UINT id, HINSTANCE module, int room);

// The key to use for a status message on a model whose profile has this
// "LoadingLanguage".
[[nodiscard]] CString AlternateMessageKey(const CString& key, int loadingLanguage);

} // namespace kelv
