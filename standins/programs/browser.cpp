#include "standins/programs/browser.h"

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/format.h"

#include <stdexcept>

namespace standin::browser {
namespace {

constexpr wchar_t kState[] = L"browser";
constexpr wchar_t kJournal[] = L"Opened";

} // namespace

void Register()
{
    const CString command = L"\"" + kelv::JoinPath(BinFolder(), L"browser.exe") + L"\" \"%1\"";
    const ByteSpan data = kelv::Utf16Bytes(command, kelv::Terminator::Included);
    RegSetKeyValueW(HKEY_CLASSES_ROOT, L".htm", nullptr, REG_SZ, L"htmlfile", sizeof(L"htmlfile"));
    for (const wchar_t* scheme : {L"http", L"https"}) {
        const CString verb = kelv::FormatText(L"%s\\shell\\open", scheme);
        RegDeleteTreeW(HKEY_CLASSES_ROOT, verb);
        if (RegSetKeyValueW(HKEY_CLASSES_ROOT, verb + L"\\command", nullptr, REG_SZ, data.data(),
                            static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
            throw std::runtime_error("cannot register the browser");
    }
    // The library takes this file type for the sign that there is a browser.
    kelv::UniqueKey fileType;
    RegCreateKeyW(HKEY_CLASSES_ROOT, L".htm", fileType.Put());
}

std::vector<CString> OpenedAddresses()
{
    return Store(kState).Lines(kJournal);
}

void NoteAddress(const CString& address)
{
    Store(kState).Record(kJournal, address);
}

} // namespace standin::browser
