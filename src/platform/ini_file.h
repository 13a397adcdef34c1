#pragma once

#include "platform/cstring.h"

#include <windows.h>

#include <initializer_list>

// Keys of INI-style files, by Windows' rules. An empty file name gives the fallback.
namespace kelv {

struct IniKey
{
    const wchar_t* section;
    const wchar_t* key;
};

// The text is cut to `size` - 1 characters.
CString ReadIniString(const CString& file, const CString& section, const CString& key, const CString& fallback = {},
                      int size = MAX_PATH);
int ReadIniInt(const CString& file, const CString& section, const CString& key, int fallback = 0);

// The first of the keys' texts that is not empty.
CString ReadFirstIniString(const CString& file, std::initializer_list<IniKey> keys);

} // namespace kelv
