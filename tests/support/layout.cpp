#include "support/layout.h"

#include "platform/handles.h"
#include "support/rig.h"
#include "support/screenshot.h"
#include "support/window.h"

#include <algorithm>
#include <optional>

namespace rig {
namespace {

using kelv::FormatText;

constexpr int kCheckBoxWidth = 17;
constexpr int kButtonPadding = 6;
constexpr int kGroupTitleIndent = 14;

// How a control sets its text.
struct TextLayout
{
    UINT format;
    int reservedWidth = 0;
};

struct Child
{
    HWND window;
    int id;
    RECT place;
    bool surrounds = false;
    std::optional<TextLayout> text = {};
};

void ClassifyStatic(Child& child, LONG style)
{
    const UINT prefix = style & SS_NOPREFIX ? DT_NOPREFIX : 0;
    switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
        child.text = {prefix | DT_EXPANDTABS | (style & SS_CENTERIMAGE ? DT_SINGLELINE : DT_WORDBREAK)};
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        child.text = {prefix | DT_EXPANDTABS};
        break;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
        child.surrounds = true;
        break;
    }
}

void ClassifyButton(Child& child, LONG style)
{
    if (style & (BS_ICON | BS_BITMAP))
        return;
    const UINT lines = style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE;
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        child.surrounds = true;
        child.text = {DT_SINGLELINE, kGroupTitleIndent};
        break;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_OWNERDRAW:
        child.text = {lines, kButtonPadding};
        break;
    default:
        child.text = {lines, kCheckBoxWidth};
    }
}

std::vector<Child> VisibleChildren(HWND dialog)
{
    std::vector<Child> children;
    for (HWND window = GetWindow(dialog, GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        if (!IsWindowVisible(window))
            continue;
        Child child{window, GetDlgCtrlID(window), {}};
        GetWindowRect(window, &child.place);
        MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&child.place), 2);
        const LONG style = GetWindowLongW(window, GWL_STYLE);
        if (lstrcmpiW(ClassOf(window), L"Static") == 0)
            ClassifyStatic(child, style);
        else if (lstrcmpiW(ClassOf(window), L"Button") == 0)
            ClassifyButton(child, style);
        children.push_back(child);
    }
    return children;
}

bool Encloses(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

bool Collide(const Child& a, const Child& b)
{
    RECT shared{};
    return IntersectRect(&shared, &a.place, &b.place) && !(a.surrounds && Encloses(a.place, b.place)) &&
           !(b.surrounds && Encloses(b.place, a.place));
}

// The control's font, which it gave, or the sample dialogs' when it belongs to another process.
kelv::UniqueFont CopyFontOf(HWND control, HFONT given)
{
    LOGFONTW font{};
    DWORD process = 0;
    GetWindowThreadProcessId(control, &process);
    if (process != GetCurrentProcessId() || !GetObjectW(given, sizeof font, &font)) {
        font.lfHeight = -12;
        lstrcpyW(font.lfFaceName, L"Segoe UI");
    }
    return kelv::UniqueFont(CreateFontIndirectW(&font));
}

std::optional<CString> TextFault(const Child& child, bool mayBeEmpty)
{
    const CString text = TextOf(child.window);
    if (text.IsEmpty())
        return mayBeEmpty || child.surrounds ? std::nullopt : std::optional<CString>(L"is empty");
    if (text.Contains(L"IDS_"))
        return FormatText(L"shows a text key: \"%s\"", text);

    // A link keeps its font to itself, and sizes itself to its text. Asked once: each question to a window of another
    // thread waits until that thread looks at its messages.
    const auto given = reinterpret_cast<HFONT>(SendMessageW(child.window, WM_GETFONT, 0, 0));
    if (!given)
        return std::nullopt;

    RECT room{};
    GetClientRect(child.window, &room);
    room.right -= child.text->reservedWidth;
    RECT needed = room;
    const kelv::UniqueFont font = CopyFontOf(child.window, given);
    const kelv::ClientDC screen(nullptr);
    const kelv::SelectedObject selection(screen.Get(), font.Get());
    DrawTextW(screen.Get(), text, -1, &needed, child.text->format | DT_CALCRECT);
    if (Encloses(room, needed))
        return std::nullopt;
    return FormatText(L"is clipped: \"%s\" needs %d x %d pixels and has %d x %d", text, needed.right, needed.bottom,
                      room.right, room.bottom);
}

bool Lists(const std::vector<int>& ids, const Child& child)
{
    return std::ranges::find(ids, child.id) != ids.end();
}

} // namespace

std::vector<CString> LayoutFaults(HWND dialog, const LayoutExceptions& exceptions)
{
    if (!IsWindowVisible(dialog))
        return {L"the dialog is not visible"};
    // Lets the dialog finish what it is doing, and its pictures take their size.
    Capture(dialog);

    RECT client{};
    GetClientRect(dialog, &client);
    const std::vector<Child> children = VisibleChildren(dialog);
    std::vector<CString> faults;
    for (auto child = children.begin(); child != children.end(); ++child) {
        if (!Encloses(client, child->place))
            faults.push_back(FormatText(L"control %d is outside the client area", child->id));
        if (const auto fault = child->text ? TextFault(*child, Lists(exceptions.mayBeEmpty, *child)) : std::nullopt)
            faults.push_back(FormatText(L"control %d %s", child->id, *fault));
        for (auto other = child + 1; other != children.end(); ++other) {
            if (Collide(*child, *other) && !Lists(exceptions.mayOverlap, *child) &&
                !Lists(exceptions.mayOverlap, *other))
                faults.push_back(FormatText(L"control %d overlaps control %d", child->id, other->id));
        }
    }
    return faults;
}

void Review(HWND dialog, const CString& name, const LayoutExceptions& exceptions)
{
    for (const CString& fault : LayoutFaults(dialog, exceptions))
        ADD_FAILURE() << name << ": " << fault;
    Screenshot(dialog, name);
}

} // namespace rig
