#include "platform/ini_file.h"

namespace kelv {

CString ReadIniString(const CString& file, const CString& section, const CString& key, const CString& fallback,
                      int size)
{
    if (file.IsEmpty())
        return fallback;
    CString text;
    GetPrivateProfileStringW(section, key, fallback, text.GetBuffer(size), static_cast<DWORD>(size), file);
    text.ReleaseBuffer();
    return text;
}

int ReadIniInt(const CString& file, const CString& section, const CString& key, int fallback)
{
    return file.IsEmpty() ? fallback : static_cast<int>(GetPrivateProfileIntW(section, key, fallback, file));
}

CString ReadFirstIniString(const CString& file, std::initializer_list<IniKey> keys)
{
    for (const auto& [section, key] : keys) {
        if (CString text = ReadIniString(file, section, key); !text.IsEmpty())
            return text;
    }
    return {};
}

} // namespace kelv
