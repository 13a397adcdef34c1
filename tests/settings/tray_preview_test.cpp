// The picture of the tray icon in the preferences dialogs.
#include "platform/module.h"
#include "settings/resource_ids.h"
#include "settings/tray_preview_list.h"
#include "standins/driver/driver_package.h"
#include "support/rig.h"
#include "support/screenshot.h"
#include "ui/gdi.h"
#include "ui/resources.h"

#include <commctrl.h>

#include <cstdlib>

namespace kelv {
namespace {

constexpr int kIconSize = 32;
// Alpha blending may round a channel differently in the list and in a plain drawing.
constexpr int kRounding = 8;

// The icon as Windows draws it on the window colour.
rig::Picture DrawnAlone(HICON icon)
{
    const BITMAPINFO format{.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                                          .biWidth = kIconSize,
                                          .biHeight = -kIconSize,
                                          .biPlanes = 1,
                                          .biBitCount = 32,
                                          .biCompression = BI_RGB}};
    void* bits = nullptr;
    const UniqueBitmap bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    const BitmapDc dc(nullptr, bitmap.Get());
    FillSolid(dc, {0, 0, kIconSize, kIconSize}, GetSysColor(COLOR_WINDOW));
    DrawIconEx(dc, 0, 0, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    GdiFlush();

    rig::Picture picture{.width = kIconSize, .height = kIconSize};
    for (int pixel = 0; pixel < kIconSize * kIconSize; ++pixel) {
        const RGBQUAD quad = static_cast<const RGBQUAD*>(bits)[pixel];
        picture.pixels.push_back(RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue));
    }
    return picture;
}

bool IsNear(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= kRounding && std::abs(GetGValue(a) - GetGValue(b)) <= kRounding &&
           std::abs(GetBValue(a) - GetBValue(b)) <= kRounding;
}

// A list of the default depth has 16 colours: it would turn the blue drop teal, flatten the greys and lose the edges.
TEST(TrayPreview, ShowsTheIconInItsOwnColours)
{
    const auto driver = standin::InstallDriver();
    const UniqueModule images = LoadModule(driver.resourceModule);
    ASSERT_TRUE(images);
    const HWND window =
        CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VISIBLE, 40, 10, 120, 100, nullptr, nullptr, nullptr, nullptr);
    const HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_NOSCROLL, 20, 20,
                                      56, 56, window, reinterpret_cast<HMENU>(IDC_PREF_TRAY_LIST), nullptr, nullptr);
    CTrayIconPreviewList preview;
    preview.Initialize(list, images.Get());
    preview.ShowEnabled(0);

    const rig::Picture shown = rig::Capture(list);
    RECT place{};
    ASSERT_TRUE(ListView_GetItemRect(list, 0, &place, LVIR_ICON));
    const POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    POINT corner{centre.x - kIconSize / 2, centre.y - kIconSize / 2};
    MapWindowPoints(list, nullptr, &corner, 1);
    RECT frame{};
    GetWindowRect(list, &frame);
    corner.x -= frame.left;
    corner.y -= frame.top;

    const UniqueIcon icon = LoadIconResource(images.Get(), IDI_PREF_TRAY_ICON, {kIconSize, kIconSize});
    ASSERT_TRUE(icon);
    const rig::Picture alone = DrawnAlone(icon.Get());
    int unlike = 0;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x)
            unlike += IsNear(shown.At(corner.x + x, corner.y + y), alone.At(x, y)) ? 0 : 1;
    }
    EXPECT_EQ(unlike, 0);
    DestroyWindow(window);
}

} // namespace
} // namespace kelv
