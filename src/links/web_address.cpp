#include "links/web_address.h"

#include "platform/encoding.h"
#include "platform/format.h"
#include "platform/numbers.h"

namespace kelv {
namespace {

bool IsUnreserved(unsigned char byte)
{
    constexpr int kDigitsAndLetters = 36;
    return DigitValue(byte, kDigitsAndLetters) >= 0 || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

} // namespace

bool OpenWebAddress(HWND owner, const CString& address, const OpenOptions& options)
{
    // The shell would open the current folder.
    if (address.IsEmpty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = options.mask;
    request.hwnd = owner;
    request.lpVerb = options.verb;
    request.lpFile = address;
    request.nShow = options.show;
    return ShellExecuteExW(&request);
}

CString PercentEncode(const CString& text)
{
    CString encoded;
    for (const unsigned char byte : ToNarrow(text, CP_UTF8))
        encoded += FormatText(IsUnreserved(byte) ? L"%c" : L"%%%02X", byte);
    return encoded;
}

} // namespace kelv
