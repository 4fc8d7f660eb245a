/*
 * Decodes a PNG held in memory through libpng, and holds the size check and the mask step that
 * other image code shares. DecodePng runs in two stages: ReadHeader reads the size and sets up the
 * conversion to four bytes per pixel, then, once the size is accepted, ReadRows writes straight
 * into image.Pixels. libpng reports errors by a long jump, so each stage sets its own return
 * point, and the message travels in TPngSource, which serves both as the read position and as the
 * error store.
 */
#include "engine/ImageDecoders.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

struct TPngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
    // libpng's message for the first error; a fixed buffer, as it is written just before a jump.
    char error[200];
};

void PngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<TPngSource*>(png_get_io_ptr(png));
    // position never passes size, so the subtraction cannot wrap, while position + count could.
    // png_error does not return.
    if (count > source->size - source->position)
        png_error(png, "Read past end of data");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

void PngError(png_structp png, png_const_charp message)
{
    if (auto* source = static_cast<TPngSource*>(png_get_error_ptr(png)); source && source->error[0] == '\0')
        std::snprintf(source->error, sizeof(source->error), "%s", message ? message : "error");
    // libpng requires that an error handler never returns; this lands at the setjmp of the stage
    // now running.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp)
{
}

// The steps that may jump back hold no object with a destructor.
bool ReadHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info);
    // The conversions must be set between png_read_info and png_read_update_info. Palette,
    // low-depth gray and transparency entries expand to full bytes, 16-bit channels drop to 8,
    // gray becomes three channels, and a pixel without alpha gets 255.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Each row must fill its TRGBQuads exactly: a width of 100 needs 400 bytes. Any other length
    // would make ReadRows write across row bounds.
    return png_get_rowbytes(png, info) == static_cast<png_size_t>(width) * 4;
}

void ReadRows(png_structp png, png_bytepp rows)
{
    // The jump buffer set in ReadHeader died with that call, so a new one is needed here. After a
    // jump the rows already written stay, and DecodePng still returns true with the message in
    // Error.
    if (setjmp(png_jmpbuf(png)))
        return;
    png_read_image(png, rows);
}

} // namespace

bool DecodePng(std::string_view data, TDecodedImage& image)
{
    image = TDecodedImage();
    TPngSource source{reinterpret_cast<const unsigned char*>(data.data()), data.size(), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngError, PngWarning);
    if (!png) {
        image.Error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        image.Error = "out of memory";
        return false;
    }
    png_set_read_fn(png, &source, PngRead);
    png_set_user_limits(png, ImageMaxSide, ImageMaxSide);
    png_set_chunk_malloc_max(png, 64u << 20);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool ok = ReadHeader(png, info, width, height);
    std::string refusal = ok ? ImageSizeRefusal(width, height) : std::string();
    ok = ok && refusal.empty();
    if (ok) {
        image.Width = static_cast<std::int32_t>(width);
        image.Height = static_cast<std::int32_t>(height);
        image.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), TRGBQuad());
        // Allocated here and not in ReadRows, because a long jump out of libpng would skip the
        // vector's destructor.
        std::vector<png_bytep> rows(height);
        for (std::size_t y = 0; y < rows.size(); ++y)
            rows[y] = reinterpret_cast<png_bytep>(image.Pixels.data() + y * width);
        ReadRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // The size refusal comes first, as libpng has no message for it; the last text covers a header
    // whose rows do not come to four bytes per pixel.
    if (!refusal.empty())
        image.Error = refusal;
    else if (source.error[0] != '\0')
        image.Error = source.error;
    else if (!ok)
        image.Error = "no usable image size";
    return ok;
}

std::string ImageSizeRefusal(std::uint32_t width, std::uint32_t height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0)
        return "no usable image size (" + size + ")";
    if (width > ImageMaxSide || height > ImageMaxSide)
        return size + " pixels is wider or taller than " + std::to_string(ImageMaxSide);
    // Both sides are at most 16384 here, so the product is at most 268435456. The message counts a
    // megapixel as 1048576 pixels.
    if (std::uint64_t{width} * height > static_cast<std::uint64_t>(SurfaceMaxPixels))
        return size + " pixels is beyond the limit of " + std::to_string(SurfaceMaxPixels >> 20) + " megapixels";
    return {};
}

void ApplyOpacityMask(const TDecodedImage& mask, TDecodedImage& color)
{
    std::size_t colorWidth = static_cast<std::size_t>(color.Width);
    std::size_t maskWidth = static_cast<std::size_t>(mask.Width);
    for (std::int32_t y = 0; y < color.Height; ++y) {
        TRGBQuad* row = color.Pixels.data() + static_cast<std::size_t>(y) * colorWidth;
        // A row below the mask's last one has no mask row and becomes opaque; parts of the mask
        // beyond the colour image are ignored.
        const TRGBQuad* maskRow =
            y < mask.Height ? mask.Pixels.data() + static_cast<std::size_t>(y) * maskWidth : nullptr;
        for (std::size_t x = 0; x < colorWidth; ++x)
            row[x].rgbAlpha = maskRow && x < maskWidth ? maskRow[x].rgbRed : 255;
    }
}
