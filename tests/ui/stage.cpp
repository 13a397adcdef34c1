#include "stage.h"

#include "standins/state/store.h"
#include "ui/ctrl_font.h"
#include "ui/gdi.h"
#include "ui/ink_meter/ink_meter.h"

namespace kelv {

CString BuiltFile(const CString& name)
{
    return JoinPath(standin::BinFolder(), name);
}

Stage::Stage(SIZE size)
    : m_resources(BuiltFile(L"resources_en.dll")), m_font(CreateControlFont(nullptr, L"Segoe UI", 9, FW_NORMAL))
{
    RegisterInkMeterClass(GetModuleHandleW(nullptr));
    const WNDCLASSW windowClass{.lpfnWndProc = WindowProc,
                                .hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)),
                                .lpszClassName = L"Stage"};
    RegisterClassW(&windowClass);
    m_window = CreateWindowExW(0, L"Stage", L"Stage", WS_POPUP | WS_VISIBLE, 20, 20, size.cx, size.cy, nullptr, nullptr,
                               nullptr, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    rig::PumpMessages();
}

Stage::~Stage()
{
    DestroyWindow(m_window);
}

HWND Stage::Add(const wchar_t* windowClass, RECT place, DWORD style, const wchar_t* text)
{
    const HWND control =
        CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, place.left, place.top, Width(place),
                        Height(place), m_window, reinterpret_cast<HMENU>(INT_PTR{++m_lastId}), nullptr, nullptr);
    SetControlFont(control, m_font.Get());
    return control;
}

LRESULT CALLBACK Stage::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* const stage = reinterpret_cast<Stage*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COMMAND)
        stage->commands.push_back(wParam);
    if (message == WM_DRAWITEM && stage->onDrawItem)
        stage->onDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (message == WM_CTLCOLORSTATIC)
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    return DefWindowProcW(window, message, wParam, lParam);
}

COLORREF PixelOf(HWND control, int x, int y)
{
    RedrawWindow(GetParent(control), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return GetPixel(ClientDC(control).Get(), x, y);
}

} // namespace kelv
