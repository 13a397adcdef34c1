#include "ui/png_loader.h"

#include "platform/file_trust.h"
#include "platform/files.h"

#include <png.h>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kelv {
namespace {

// A picture's header may claim any size, and a small file can unpack to gigabytes: a side beyond this, far beyond any
// picture of the windows, refuses the file before a row is made for it.
constexpr png_uint_32 kMaxSide = 4096;
constexpr double kScreenGamma = 2.2;
constexpr double kDefaultFileGamma = 0.45455;

[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The file's bytes that libpng has not taken yet.
struct PngSource
{
    const std::uint8_t* next;
    std::size_t left;
};

void ReadFromSource(png_structp png, png_bytep target, std::size_t size)
{
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    if (size > source.left)
        png_error(png, "The file ends early");
    std::memcpy(target, source.next, size);
    source.next += size;
    source.left -= size;
}

// libpng leaves by longjmp. Each step that can fail is therefore a function whose frame holds nothing to destroy.
class PngReader : Pinned
{
public:
    explicit PngReader(ByteSpan file)
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning)),
          m_info(png_create_info_struct(m_png)),
          m_source{file.data(), file.size()}
    {
        png_set_read_fn(m_png, &m_source, ReadFromSource);
    }
    ~PngReader() { png_destroy_read_struct(&m_png, &m_info, nullptr); }

    // Afterwards the rows will come as 8-bit BGR or BGRA.
    bool ReadHeader()
    {
        if (!m_info)
            return false;
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_set_user_limits(m_png, kMaxSide, kMaxSide);
        png_read_info(m_png, m_info);
        png_set_strip_16(m_png);
        png_set_gray_to_rgb(m_png);
        png_set_expand(m_png);
        png_set_bgr(m_png);
        png_set_packing(m_png);
        png_set_interlace_handling(m_png);
        double fileGamma = kDefaultFileGamma;
        png_get_gAMA(m_png, m_info, &fileGamma);
        png_set_gamma(m_png, kScreenGamma, fileGamma);
        png_read_update_info(m_png, m_info);
        return true;
    }

    bool ReadRows(png_bytepp rows)
    {
        if (setjmp(png_jmpbuf(m_png)))
            return false;
        png_read_image(m_png, rows);
        png_read_end(m_png, nullptr);
        return true;
    }

    BITMAPINFO Format() const
    {
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = static_cast<LONG>(png_get_image_width(m_png, m_info));
        format.bmiHeader.biHeight = static_cast<LONG>(png_get_image_height(m_png, m_info));
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = png_get_channels(m_png, m_info) * png_get_bit_depth(m_png, m_info);
        format.bmiHeader.biCompression = BI_RGB;
        return format;
    }

private:
    png_structp m_png;
    png_infop m_info;
    PngSource m_source;
};

// Where the image's rows, from the top, lie in a bottom-up DIB.
std::vector<png_bytep> RowsOf(const BITMAPINFOHEADER& header, void* bits)
{
    const size_t stride = (static_cast<size_t>(header.biBitCount) * header.biWidth + 31) / 32 * 4;
    std::vector<png_bytep> rows(header.biHeight);
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = static_cast<png_bytep>(bits) + (rows.size() - 1 - row) * stride;
    return rows;
}

} // namespace

UniqueBitmap LoadPngImage(const wchar_t* path)
{
    // Decoded from the bytes of the handle that was judged: a file judged and then opened again by its path could be
    // another by then.
    const TrustedBytes file = path ? ReadTrustedFile(path) : TrustedBytes{};
    if (file.verdict != Distrust::None)
        return {};
    PngReader reader(file.bytes);
    if (!reader.ReadHeader())
        return {};

    const BITMAPINFO format = reader.Format();
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !reader.ReadRows(RowsOf(format.bmiHeader, bits).data()))
        return {};
    return bitmap;
}

UniqueBitmap LoadPngBitmap(const wchar_t* path)
{
    if (!path || !FileExists(path))
        return {};
    return LoadPngImage(path);
}

} // namespace kelv
