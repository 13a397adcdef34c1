#include "links/web_address.h"

#include "common/trace_log.h"
#include "platform/encoding.h"
#include "platform/format.h"
#include "platform/numbers.h"
#include "platform/programs.h"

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
    const DocumentOpening opening = OpenDocument(
        {.owner = owner, .file = address, .verb = options.verb, .mask = options.mask, .show = options.show});
    if (opening.missingShellStep) {
        {
            const CNestLog log(L"OpenWebAddress");
            // Not the address, which may carry the printer's serial number.
            log.Write(L"No desktop shell of the user's to open the address: %s answered 0x%08X\n",
                      opening.missingShellStep, static_cast<unsigned>(opening.answer));
        }
        SetLastError(ERROR_NOT_SUPPORTED);
    }
    return opening.isOpened;
}

CString PercentEncode(const CString& text)
{
    CString encoded;
    for (const unsigned char byte : ToNarrow(text, CP_UTF8))
        encoded += FormatText(IsUnreserved(byte) ? L"%c" : L"%%%02X", byte);
    return encoded;
}

} // namespace kelv
