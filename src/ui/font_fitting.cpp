#include "ui/font_fitting.h"

#include "common/trace_log.h"

namespace kelv {
namespace {

constexpr int kLargestPoints = 12;
constexpr int kPointsPerInch = 72;
constexpr int kSmallestPixels = 11;

// Gives the control the font and returns the height that the text takes in it; 0 on failure.
int ApplyFont(HWND control, HDC dc, const LOGFONTW& description, const CString& text, RECT bounds, UniqueFont& font)
{
    UniqueFont made(CreateFontIndirectW(&description));
    if (!made)
        return 0;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(made.Get()), FALSE);
    font = std::move(made);
    const SelectedObject selected(dc, font.Get());
    return DrawTextW(dc, text, -1, &bounds, DT_CALCRECT | DT_EXTERNALLEADING | DT_WORDBREAK);
}

bool FitFont(HWND control, const CString& text, UniqueFont& font, const CNestLog& log)
{
    const ClientDC dc(control);
    RECT bounds{};
    GetWindowRect(control, &bounds);
    log.Write(L"Set String = %s\r\n", text);

    LOGFONTW description{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof description, &description);
    description.lfHeight = -MulDiv(kLargestPoints, GetDeviceCaps(dc.Get(), LOGPIXELSY), kPointsPerInch);
    int height = description.lfHeight < 0 ? ApplyFont(control, dc.Get(), description, text, bounds, font) : 0;
    if (height == 0)
        return false;
    log.Write(L"Height of Text = %d\r\n", height);

    while (height > bounds.bottom - bounds.top && -description.lfHeight > kSmallestPixels) {
        ++description.lfHeight;
        height = ApplyFont(control, dc.Get(), description, text, bounds, font);
        if (height == 0)
            return false;
    }
    log.Write(L"Height of AdjustedText() = %d\r\n", height);
    return true;
}

} // namespace

bool AdjustFontSizeInLine(HWND control, const CString& text, UniqueFont& font)
{
    CNestLog log(L"AdjustFontSizeInLine() start\r\n");
    const bool fitted = control && !text.IsEmpty() && FitFont(control, text, font, log);
    log.Write(fitted ? L"AdjustFontSizeInLine() end\r\n" : L"AdjustFontSizeInLine() error\r\n");
    return fitted;
}

} // namespace kelv
