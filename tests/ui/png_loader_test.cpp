#include "ui/png_loader.h"

#include "support/installation.h"
#include "support/library.h"
#include "support/resources.h"
#include "support/rig.h"

#include <png.h>

namespace kelv {
namespace {

using Rows = std::vector<Bytes>;

Bytes Encode(int width, int colorType, int depth, int interlace, Rows rows, bool transparentFirstColor = false)
{
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &file,
        [](png_structp writer, png_bytep data, size_t size) {
            auto& out = *static_cast<Bytes*>(png_get_io_ptr(writer));
            out.insert(out.end(), data, data + size);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(rows.size()), depth, colorType, interlace, 0, 0);
    const png_color palette[] = {{10, 20, 30}, {200, 100, 50}};
    const png_byte alpha = 7;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, palette, 2);
    if (transparentFirstColor)
        png_set_tRNS(png, info, &alpha, 1, nullptr);
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows)
        pointers.push_back(row.data());
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

UniqueBitmap Decode(const Bytes& file)
{
    const CString path = rig::InstalledScratchPath(L"picture.png");
    WriteFileBytes(path, file);
    return LoadPngBitmap(path);
}

TEST(PngLoader, EveryKindBecomesBottomUpBgr)
{
    const struct
    {
        const char* name;
        Bytes file;
        Rows expected; // from the bottom
    } cases[] = {
        {"rgb", Encode(1, PNG_COLOR_TYPE_RGB, 8, 0, {{1, 2, 3}, {4, 5, 6}}), {{6, 5, 4}, {3, 2, 1}}},
        {"16 bits", Encode(1, PNG_COLOR_TYPE_RGB, 16, 0, {{9, 9, 80, 80, 200, 200}}), {{200, 80, 9}}},
        {"alpha", Encode(1, PNG_COLOR_TYPE_RGBA, 8, 0, {{10, 20, 30, 128}}), {{30, 20, 10, 128}}},
        {"grey", Encode(2, PNG_COLOR_TYPE_GRAY, 2, 0, {{0b0111'0000}}), {{85, 85, 85, 255, 255, 255}}},
        {"grey and alpha", Encode(1, PNG_COLOR_TYPE_GA, 8, 0, {{90, 40}}), {{90, 90, 90, 40}}},
        {"palette", Encode(2, PNG_COLOR_TYPE_PALETTE, 1, 0, {{0b1000'0000}}), {{50, 100, 200, 30, 20, 10}}},
        {"clear palette", Encode(1, PNG_COLOR_TYPE_PALETTE, 8, 0, {{0}}, true), {{30, 20, 10, 7}}},
        {"interlaced",
         Encode(2, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_ADAM7, {{1, 2}, {3, 4}, {5, 6}}),
         {{5, 5, 5, 6, 6, 6}, {3, 3, 3, 4, 4, 4}, {1, 1, 1, 2, 2, 2}}},
    };
    for (const auto& [name, file, expected] : cases) {
        SCOPED_TRACE(name);
        const UniqueBitmap bitmap = Decode(file);
        BITMAP dib{};
        ASSERT_TRUE(GetObjectW(bitmap.Get(), sizeof dib, &dib));
        Rows rows;
        for (int y = 0; y < dib.bmHeight; ++y) {
            const BYTE* const row = static_cast<const BYTE*>(dib.bmBits) + y * dib.bmWidthBytes;
            rows.emplace_back(row, row + dib.bmWidth * dib.bmBitsPixel / 8);
        }
        EXPECT_EQ(rows, expected);
    }
}

// Each open of the picture's path is counted.
struct CountedOpens
{
    static inline CString path;
    static inline int opens = 0;
    static inline decltype(&CreateFileW) open = nullptr;

    static HANDLE WINAPI Open(const wchar_t* name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                              DWORD disposition, DWORD flags, HANDLE model)
    {
        if (_wcsicmp(name, path) == 0)
            ++opens;
        return open(name, access, share, security, disposition, flags, model);
    }
};

// The picture is decoded from the handle that was judged: a file judged by its path and then opened again could be
// another user's by then.
TEST(PngLoader, APictureIsOpenedOnce)
{
    CountedOpens::path = rig::InstalledScratchPath(L"picture.png");
    ASSERT_TRUE(WriteFileBytes(CountedOpens::path, Encode(1, PNG_COLOR_TYPE_RGB, 8, 0, {{1, 2, 3}})));
    CountedOpens::open = CreateFileW;
    const rig::ScopedImportPatch patch(GetModuleHandleW(nullptr), "CreateFileW",
                                       reinterpret_cast<void*>(CountedOpens::Open));
    ASSERT_TRUE(patch.Former());
    EXPECT_TRUE(LoadPngImage(CountedOpens::path));
    EXPECT_EQ(CountedOpens::opens, 1);
}

TEST(PngLoader, BadFilesGiveNoPictureAndLeakNothing)
{
    const Bytes good = Encode(2, PNG_COLOR_TYPE_GRAY, 8, 0, {{1, 2}, {3, 4}});
    ASSERT_TRUE(Decode(good));
    const int handles = rig::CountHandles();
    const int gdiObjects = rig::CountGdiObjects();

    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(Decode(Bytes(good.begin(), good.begin() + length))) << "cut at " << length;
        Bytes damaged = good;
        damaged[length] ^= 0x40;
        EXPECT_FALSE(Decode(damaged)) << "damaged at " << length;
    }
    EXPECT_FALSE(Decode(Encode(5000, PNG_COLOR_TYPE_GRAY, 8, 0, {Bytes(5000)})));
    EXPECT_FALSE(LoadPngBitmap(rig::ScratchPath(L"missing.png")));

    EXPECT_EQ(rig::CountHandles(), handles);
    EXPECT_EQ(rig::CountGdiObjects(), gdiObjects);
}

// Past 4096 pixels a side the header alone refuses the picture, however few bytes the rest of the file has.
TEST(PngLoader, ASideOfMoreThan4096PixelsIsRefused)
{
    EXPECT_TRUE(Decode(Encode(4096, PNG_COLOR_TYPE_GRAY, 8, 0, {Bytes(4096)})));
    EXPECT_FALSE(Decode(Encode(4097, PNG_COLOR_TYPE_GRAY, 8, 0, {Bytes(4097)})));
    EXPECT_TRUE(Decode(Encode(1, PNG_COLOR_TYPE_GRAY, 8, 0, Rows(4096, Bytes(1)))));
    EXPECT_FALSE(Decode(Encode(1, PNG_COLOR_TYPE_GRAY, 8, 0, Rows(4097, Bytes(1)))));
}

} // namespace
} // namespace kelv
