#include "app/texts.h"

#include "app/application.h"
#include "platform/ini_file.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

namespace kelv {
namespace {

// A value of the strings file, its quotes and semicolon included, is read whole up to this length. The room for it
// grows no further: a longer value counts as missing, never as cut, so that no text shows with its end lost, and
// the file cannot make a lookup take any amount of memory.
constexpr int kLongestValue = 4094;
// Numbered strings are read with room for 512 characters. One that fills that room (511 and its terminator) may have
// lost its end, so it is not used: a control or an attribute then keeps what it had.
constexpr int kLongestModuleString = 510;
constexpr std::wstring_view kOpening = L"\"";
constexpr std::wstring_view kClosing = L"\";";

// In this order: a quote that results from one replacement takes part in the next.
constexpr std::pair<const wchar_t*, const wchar_t*> kEscapes[] = {
    {L"\\r", L"\r"},
    {L"\\n", L"\n"},
    {L"\\\"", L"\""},
    {L"\"\"", L"\""},
};

struct KeyAlternate
{
    const wchar_t* key;
    int loadingLanguage;
    const wchar_t* alternate;
};

constexpr KeyAlternate G_MessageKeyAlternates[] = {
    {.key = L"IDS_ER47_MSG", .loadingLanguage = 1, .alternate = L"IDS_ER47_VRU_MSG"},
};

// An export may choose the file again while another thread's window is reading texts.
std::mutex g_stringsFileLock;
wchar_t g_stringsFile[MAX_PATH];

CString StringsFile()
{
    const std::scoped_lock lock(g_stringsFileLock);
    return g_stringsFile;
}

} // namespace

std::optional<CString> CIniString::Get(const CString& key) const
{
    if (key.IsEmpty())
        return std::nullopt;
    const CString line = ReadIniString(m_file, L"UT", L"\"" + key + L"\"", {}, kLongestValue + 2);
    std::wstring_view value = line.View();
    if (value.size() > kLongestValue || !value.starts_with(kOpening))
        return std::nullopt;
    value.remove_prefix(kOpening.size());
    if (!value.ends_with(kClosing))
        return std::nullopt;
    value.remove_suffix(kClosing.size());

    CString text(value);
    for (const auto& [escape, meaning] : kEscapes)
        text.Replace(escape, meaning);
    return text;
}

void SetStringsFilePath(const CString& path)
{
    const std::scoped_lock lock(g_stringsFileLock);
    path.CopyTo(g_stringsFile);
}

CString GetLocalizedString(const CString& key)
{
    return CIniString(StringsFile()).Get(key).value_or(CString());
}

void SetDlgItemLocalizedText(HWND dialog, const CString& key, int controlId)
{
    if (const HWND control = GetDlgItem(dialog, controlId))
        SetWindowTextW(control, GetLocalizedString(key).GetString());
}

CString LoadResModuleString(UINT id, HINSTANCE module)
{
    // Given no room, LoadStringW points at the resource itself, which has no terminator.
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module ? module : GetApp().ResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && length <= kLongestModuleString ? CString(text, length) : CString();
}

CString LoadResModuleStringCut(UINT id, HINSTANCE module, int room)
{
    const wchar_t* text = nullptr;
    const int length = LoadStringW(module ? module : GetApp().ResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && room > 0 ? CString(text, std::min(length, room - 1)) : CString();
}

CString AlternateMessageKey(const CString& key, int loadingLanguage)
{
    for (const KeyAlternate& row : G_MessageKeyAlternates) {
        if (key == row.key && loadingLanguage == row.loadingLanguage)
            return row.alternate;
    }
    return key;
}

} // namespace kelv
