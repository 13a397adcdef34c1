#include "standins/driver/ordering_module.h"

#include "platform/format.h"

using namespace standin;
using kelv::FormatText;

namespace {

using Text = const wchar_t*;

// The records are declared anew, so that a change of the library's layout shows.
struct Supply
{
    BYTE cartridgeCode, colourCode, zero, level, colourNumber, condition;
    Text text;
    UINT64 reserved;
};

struct Request
{
    Text mode;
    UINT32 viewType, count;
    const Supply* supplies;
    UINT32 isFlat;
};

CString Describe(const Request& request)
{
    CString text = FormatText(L"%s view=%02X flat=%d", request.mode, request.viewType, request.isFlat);
    for (const Supply& supply : std::span(request.supplies, request.count))
        text += FormatText(L"\ncode=%02X/%02X colour=%d level=%d condition=%d %s", supply.cartridgeCode,
                           supply.colourCode, supply.colourNumber, supply.level, supply.condition, supply.text);
    return text;
}

int ShowPopup(const CString& call, CString mutexName, Text images, Text resources, Text strings)
{
    constexpr DWORD kPollMs = 20;
    mutexName.Replace(L'\\', L'_');
    const kelv::InstanceMarker isOpen(mutexName);
    if (!isOpen.IsFirst())
        return 0;

    const Store state = ordering::State();
    state.SetText(L"Paths", FormatText(L"%s|%s|%s", images, resources, strings));
    state.Record(L"Calls", call);
    while (state.Number(L"KeepOpen") != 0)
        Sleep(kPollMs);
    return state.Number(L"Answer");
}

CString InkMutex(Text printer)
{
    return FormatText(L"K_R58GIW_%s", printer);
}

} // namespace

extern "C" DWORD FY08TremaxIsAllowInvitationW(Text printer, Text driver, Text model, BOOL nearEnd, BOOL hasRank,
                                              DWORD zero)
{
    const Store state = ordering::State();
    state.Record(L"Calls",
                 FormatText(L"Invitation(%s, %s, %s, %d, %d, %d)", printer, driver, model, nearEnd, hasRank, zero));
    return state.Number(L"Invitation");
}

extern "C" int FY09TremaxPopupW(Text printer, Text images, Text resources, const Request* request, const char* reply,
                                DWORD notGenuine, Text strings)
{
    constexpr std::size_t kHeaderSize = 8;
    const std::string_view header = reply ? std::string_view(reply, kHeaderSize) : "no reply";
    return ShowPopup(FormatText(L"Ink(%s, %s, %d) %s", printer, header, notGenuine, Describe(*request)),
                     InkMutex(printer), images, resources, strings);
}

extern "C" int FY07TremaxPopupW(Text printer, Text images, Text resources, const Request* request)
{
    return ShowPopup(FormatText(L"OldInk(%s) %s", printer, Describe(*request)), InkMutex(printer), images, resources,
                     L"");
}

// Keeping this pop-up single is the library's business, so each thread has a mutex of its own.
extern "C" int FY09TremaxMaintenancePopUpW(Text printer, Text images, Text resources, Text strings)
{
    return ShowPopup(FormatText(L"Box(%s)", printer), FormatText(L"KelvStandInBox%d", GetCurrentThreadId()), images,
                     resources, strings);
}

extern "C" int FY11TremaxMaintenancePopUpW(Text printer, Text images, Text resources, Text record, Text strings)
{
    return ShowPopup(FormatText(L"WastePad(%s, %s)", printer, record), FormatText(L"WASTEPAD_FY11_%s", printer), images,
                     resources, strings);
}
